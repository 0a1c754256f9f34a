// What the tests of the console streams, the I/O check, the failure report
// and the dialogue share: a fixture that starts every test from a fresh
// stand-in with both streams closed and nothing pending, and a way to run the
// program from start-up to its exit inside a test.
#pragma once

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <csetjmp>
#include <cstddef>
#include <exception>
#include <functional>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#define VEKTOR_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VEKTOR_LEAK_CHECKS 1
#endif
#endif
#ifdef VEKTOR_LEAK_CHECKS
#include <sanitizer/lsan_interface.h>
#endif

#include "console/check_io.h"
#include "console/console_in.h"
#include "console/console_out.h"
#include "failure/failures.h"
#include "failure/run.h"
#include "fake_platform.h"

namespace vektor::testing {

// Bytes of a literal, embedded NULs included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// A UTF-16 message as bytes, for comparisons and failure output (the
// program's messages are ASCII).
inline std::string Narrow(const char16_t* units, std::size_t length) {
    std::string s;
    for (std::size_t i = 0; i < length; ++i) s += units[i] < 128 ? static_cast<char>(units[i]) : '?';
    return s;
}

inline std::string MessageOf(const failure::Exception& failure) {
    return Narrow(failure.message.units, failure.message.length);
}

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFake();
        console::InitConsoleIn();
        console::InitConsoleOut();
        console::IoError = 0;
    }

    static FakePlatform& fake() { return Fake(); }

    // Runs code that may end the process and gives the exit status, -1 when
    // it returned instead.  The exit sequence takes the failure layer down;
    // it is set up again for the tests that follow.  The jump out of the exit
    // skips the handler that held the failure being reported, so that object
    // is never released: a leak checker reports one per failed run.
    static int ExitStatusOf(const std::function<void()>& run) {
        std::jmp_buf exit;
        Fake().exitJump = &exit;
#ifdef VEKTOR_LEAK_CHECKS
        // What the abandoned frames own is never released; it is no leak of
        // the program, whose real exit ends the process there.
        __lsan_disable();
#endif
        if (setjmp(exit) == 0) run();
        // Close the catch blocks the jump left open.
        while (std::current_exception()) abi::__cxa_end_catch();
#ifdef VEKTOR_LEAK_CHECKS
        __lsan_enable();
#endif
        Fake().exitJump = nullptr;
        failure::SetUpFailureLayer();
        return Fake().exitStatus;
    }

    // The program with the dialogue, from start-up to its exit.
    static int RunToExit(void (*dialogue)()) {
        return ExitStatusOf([dialogue] { failure::RunProgram(dialogue); });
    }
};

}  // namespace vektor::testing
