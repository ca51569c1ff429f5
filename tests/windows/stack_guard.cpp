// SPDX-License-Identifier: GPL-3.0-or-later
// Built like the program's code that the stack protector covers: without an
// argument it prints the canary; with one it overruns a buffer on its stack.
#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" std::uintptr_t __stack_chk_guard;

namespace {

__attribute__((noinline)) void Overrun(const char *text, std::size_t length) {
    char buffer[8];
    std::memcpy(buffer, text, length);
    std::puts(buffer);
}

} // namespace

int main(int argc, char **) {
    if (argc > 1) {
        static const char kLong[64] = "a text far longer than the buffer it is copied into";
        // Read at run time, so the compiler cannot see the overrun coming.
        volatile std::size_t length = sizeof kLong;
        Overrun(kLong, length);
        return 0;
    }
    std::printf("%llx\n", static_cast<unsigned long long>(__stack_chk_guard));
    return 0;
}
