// What the tests of the console streams, the I/O check, the failure report
// and the dialogue share: a fixture that starts every test from a fresh
// stand-in with both streams closed and nothing pending, and a way to run the
// program from start-up to its exit status inside a test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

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

    // The program with the dialogue, from start-up to the exit sequence
    // (without the end of the process, which main adds): gives the exit
    // status.  The exit sequence takes the failure layer down; it is set up
    // again for the tests that follow.
    static int RunToExit(void (*dialogue)()) {
        int status = failure::RunProgram(dialogue);
        failure::CloseRun();
        failure::SetUpFailureLayer();
        return status;
    }
};

}  // namespace vektor::testing
