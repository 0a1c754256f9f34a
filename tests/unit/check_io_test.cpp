// CheckIo: a pending code becomes EInOutError with its message and code, and
// nothing stays pending.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "console_fixture.h"

namespace vektor {
namespace {

using console::IoError;
using testing::MessageOf;

class CheckIoTest : public testing::ConsoleTest {};

struct CodeCase {
    std::int32_t code;
    const char* message;
};

const CodeCase kCodeCases[] = {
    {2, "File not found"},
    // Code 3 names a file that the console streams do not have.
    {3, "Invalid file name"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {100, "Read beyond end of file"},
    {101, "Disk full"},
    {106, "Invalid numeric input"},
    {104, "I/O error 104"},
    {105, "I/O error 105"},
    {6, "I/O error 6"},
    {1, "I/O error 1"},
    {102, "I/O error 102"},
    {109, "I/O error 109"},
    {-1, "I/O error -1"},
    {-106, "I/O error -106"},
    {std::numeric_limits<std::int32_t>::max(), "I/O error 2147483647"},
    {std::numeric_limits<std::int32_t>::min(), "I/O error -2147483648"},
};

TEST_F(CheckIoTest, CheckIoRaisesMessageOfCode) {
    for (const CodeCase& c : kCodeCases) {
        SCOPED_TRACE(c.code);
        IoError = c.code;
        try {
            console::CheckIo();
            ADD_FAILURE() << "nothing raised";
        } catch (const failure::EInOutError& raised) {
            EXPECT_EQ(MessageOf(raised), c.message);
            EXPECT_EQ(raised.IoCode, c.code);
            EXPECT_EQ(std::u16string(raised.ClassName()), u"EInOutError");
        }
        EXPECT_EQ(IoError, 0);
    }
}

TEST_F(CheckIoTest, CheckIoWithNothingPending) {
    EXPECT_NO_THROW(console::CheckIo());
    EXPECT_EQ(IoError, 0);
}

// A statement of the dialogue: its check, and the code that follows it.
__attribute__((noinline)) void CloseStatement() {
    console::CheckIo();
    asm volatile("" ::: "memory");
}

// The failure points at the statement that the check closes: just after the
// call, inside the caller.
TEST_F(CheckIoTest, CheckIoAddressIsInCaller) {
    IoError = 106;
    try {
        CloseStatement();
        ADD_FAILURE() << "nothing raised";
    } catch (const failure::EInOutError& raised) {
        const auto caller = testing::CodeAddressOf(&CloseStatement);
        const auto address = reinterpret_cast<std::uintptr_t>(raised.address);
        EXPECT_GT(address, caller);
        EXPECT_LT(address, caller + 256);
    }
}

}  // namespace
}  // namespace vektor
