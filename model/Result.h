// SPDX-License-Identifier: GPL-3.0-or-later
// The model's error type: every step that can fail answers a Result, which
// holds either its value or the exact message the error box shows. Nothing in
// the model throws. A Result cannot be dropped unread (the compiler warns),
// and asking it for what it does not hold stops the program in every build,
// the shipped one too, rather than reading garbage.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace levelling {

// Says which misuse it was, then aborts.
[[noreturn]] inline void StopOnMisusedResult(const char *misuse) {
    std::fprintf(stderr, "%s\n", misuse);
    std::abort();
}

// Either a value or the message of the error that refused it. The value of a
// failure does not exist.
template <class T> class [[nodiscard]] Result {
  public:
    Result(T value) : m_value(std::move(value)) {}
    [[nodiscard]] static Result failure(std::string message) {
        return Result(std::move(message), 0);
    }

    bool ok() const { return m_value.has_value(); }
    const T &value() const {
        if (!ok())
            StopOnMisusedResult("the value of a failed Result");
        return *m_value;
    }
    const std::string &error() const { return m_error; }

  private:
    Result(std::string message, int) : m_error(std::move(message)) {}
    std::optional<T> m_value;
    std::string m_error;
};

// A step that answers nothing but whether it completed, or else the message
// of the error it stopped on.
template <> class [[nodiscard]] Result<void> {
  public:
    [[nodiscard]] static Result success() { return Result(); }
    [[nodiscard]] static Result failure(std::string message) {
        Result result;
        result.m_error = std::move(message);
        return result;
    }

    bool ok() const { return !m_error.has_value(); }
    const std::string &error() const {
        if (ok())
            StopOnMisusedResult("the error of a completed step");
        return *m_error;
    }

  private:
    Result() = default;
    std::optional<std::string> m_error;
};

} // namespace levelling
