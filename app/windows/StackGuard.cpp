// SPDX-License-Identifier: GPL-3.0-or-later
// The stack protector's canary and its failure, for the static Qt's code
// (compiled with -fstack-protector-strong), in place of the runtime's.
//
// Built against mingw-w64 before 11, the static Qt takes them from GCC's
// libssp, whose set-up asks the CryptoAPI for the canary: under Wine that
// loaded the crypto provider, crypt32 and user32 before main, some 15 ms of
// the start. The canary comes from RtlGenRandom here, as mingw-w64 11 and
// later take it (through rand_s), and it is set when the image is attached,
// after the DLL search is limited (SystemDllSearch.cpp, .CRT$XLB) and before
// any code that checks it runs.
#include <windows.h>

#include <ntsecapi.h>

#include <cstdint>

extern "C" {

// The value until it is seeded, and should RtlGenRandom fail.
std::uintptr_t __stack_chk_guard = 0x2B992DDFA232;

[[noreturn]] void __stack_chk_fail() {
    // The stack is not to be trusted any more: end at once, with the status
    // Windows gives an overrun it detects itself.
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(STATUS_STACK_BUFFER_OVERRUN));
    __builtin_unreachable();
}
}

namespace {

// Unprotected itself: it changes the canary it would check on return.
__attribute__((no_stack_protector)) void NTAPI SeedStackGuard(PVOID, DWORD reason, PVOID) {
    std::uintptr_t seed = 0;
    if (reason == DLL_PROCESS_ATTACH && RtlGenRandom(&seed, sizeof seed) && seed != 0)
        __stack_chk_guard = seed;
}

} // namespace

// After SystemDllSearch.cpp's callback: the linker orders the .CRT$XL*
// sections by name.
extern "C" {
extern const PIMAGE_TLS_CALLBACK petcalc_seed_stack_guard;
__attribute__((section(".CRT$XLB1"), used)) const PIMAGE_TLS_CALLBACK petcalc_seed_stack_guard =
    SeedStackGuard;
}
