// SPDX-License-Identifier: GPL-3.0-or-later
// The model's error type: every step that can fail answers a Result, which
// holds either its value or the exact message the error box shows. Nothing in
// the model throws.
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <utility>

namespace levelling {

// Either a value or the message of the error that refused it. The value of a
// failure does not exist: asking for it stops builds with assertions.
template <class T> class Result {
  public:
    Result(T value) : m_value(std::move(value)) {}
    static Result failure(std::string message) { return Result(std::move(message), 0); }

    bool ok() const { return m_value.has_value(); }
    const T &value() const {
        assert(ok() && "the value of a failed Result");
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
template <> class Result<void> {
  public:
    static Result success() { return Result(); }
    static Result failure(std::string message) {
        Result result;
        result.m_error = std::move(message);
        return result;
    }

    bool ok() const { return !m_error.has_value(); }
    const std::string &error() const {
        assert(!ok() && "the error of a completed step");
        return *m_error;
    }

  private:
    Result() = default;
    std::optional<std::string> m_error;
};

} // namespace levelling
