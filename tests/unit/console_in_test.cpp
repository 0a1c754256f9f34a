// ConsoleIn against the recording stand-in: separators, tokens and lines, the
// end-of-input latch, and reads that fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"
#include "extended_bits.h"

namespace vektor {
namespace {

using console::IoError;
using number::Extended;
using testing::BitsOf;
using testing::Bytes;

class ConsoleInTest : public testing::ConsoleTest {};

// Everything that is still unread, up to the end of input.
std::string Rest() {
    std::string rest;
    for (int c = console::ReadByte(); c != console::kEndOfInput; c = console::ReadByte()) rest += static_cast<char>(c);
    return rest;
}

enum class Op { Integer, Real, Line };

struct Step {
    Op op;
    double result = 0;  // ReadInteger's or ReadReal's (compared bit for bit)
};

struct ReadCase {
    const char* name;
    std::string input;
    std::vector<Step> steps;
    std::string rest;    // what the steps leave unread
    std::int32_t error;  // the code they store; 0: the pending code stays
};

const std::string k32Zeros(32, '0');

// Laid out by hand, a few related cases to a line.
// clang-format off
const ReadCase kReadCases[] = {
    {"empty lines and a tab before a number", Bytes("\n\n\t12\nnext"), {{Op::Integer, 12}}, "\nnext", 0},
    {"the line end after a number is all that ReadLine takes", Bytes("\n\n\t12\nnext"),
     {{Op::Integer, 12}, {Op::Line}}, "next", 0},
    {"the blank after a number stays unread", "3 7\nnext", {{Op::Integer, 3}}, " 7\nnext", 0},
    {"ReadLine drops the rest of the line", "3 7\nnext", {{Op::Integer, 3}, {Op::Line}}, "next", 0},
    {"32 zeros form the whole integer token", k32Zeros + "7\nnext", {{Op::Integer, 0}}, "7\nnext", 0},
    {"the digit behind 32 zeros is dropped with its line", k32Zeros + "7\nnext", {{Op::Integer, 0}, {Op::Line}},
     "next", 0},
    {"40 ones: the first 32 overflow, 8 stay", std::string(40, '1'), {{Op::Integer}}, std::string(8, '1'), 106},
    {"70 digits: ReadReal takes 64", std::string(63, '0') + "1" + "234567", {{Op::Real, 1}}, "234567", 0},
    {"a real token ends at its separator", "-2.25\t7\n", {{Op::Real, -2.25}}, "\t7\n", 0},
    {"a number at the end of input without a line end", "12", {{Op::Integer, 12}, {Op::Line}}, "", 0},
    {"empty input", "", {{Op::Integer, 0}, {Op::Real, 0.0}, {Op::Line}, {Op::Integer, 0}}, "", 0},
    {"only separators", " \t\r\n\n", {{Op::Real, 0.0}, {Op::Integer, 0}}, "", 0},
    {"a byte 26 ends the input", Bytes("5\x1a" "7\n"), {{Op::Integer, 5}, {Op::Line}, {Op::Integer, 0}, {Op::Real, 0.0}},
     "", 0},
    {"a byte 26 ends a token", Bytes("5\x1a" "7\n"), {{Op::Integer, 5}}, "", 0},
    {"a byte 26 before any token", Bytes("\x1a" "9\n"), {{Op::Integer, 0}, {Op::Line}}, "", 0},
    {"CR LF ends a line at its LF", "abc\r\ndef\n", {{Op::Line}}, "def\n", 0},
    {"a lone CR does not end a line", "abc\rdef\nxyz", {{Op::Line}}, "xyz", 0},
    {"a CR separates numbers", "1\r2\n", {{Op::Integer, 1}, {Op::Integer, 2}}, "\n", 0},
    {"NUL and form feed separate numbers", Bytes("1\0" "2\f3\n"),
     {{Op::Integer, 1}, {Op::Integer, 2}, {Op::Integer, 3}}, "\n", 0},
    {"control bytes separate numbers", Bytes("\x01\x1f" "8\x1b" "9\n"), {{Op::Integer, 8}, {Op::Integer, 9}}, "\n", 0},
    {"DEL is a token byte", Bytes("8\x7f 9\n"), {{Op::Integer}}, " 9\n", 106},
    {"a malformed integer and the rest of its line", "12abc rest of line\nnext", {{Op::Integer}, {Op::Line}}, "next",
     106},
    {"a malformed real yields its mantissa so far", "-1.5x 2\nnext", {{Op::Real, 15}, {Op::Line}}, "next", 106},
    {"a byte above 127 in a token", Bytes("\xe9" "5\n"), {{Op::Integer}}, "\n", 106},
    {"a later valid number does not clear 106", "x 4\n", {{Op::Integer}, {Op::Integer, 4}}, "\n", 106},
};
// clang-format on

// Each case as one request, in single bytes and in small pieces, with and
// without a code already pending.
TEST_F(ConsoleInTest, SeparatorsTokensAndLines) {
    for (const ReadCase& c : kReadCases) {
        for (std::size_t chunk : {std::size_t{128}, std::size_t{1}, std::size_t{3}}) {
            for (std::int32_t pending : {0, 2}) {
                SCOPED_TRACE(::testing::Message()
                             << c.name << ", " << chunk << " bytes per request, pending " << pending);
                SetUp();
                fake().input = c.input;
                fake().readChunk = chunk;
                IoError = pending;
                for (const Step& step : c.steps) {
                    switch (step.op) {
                        case Op::Integer: {
                            std::int32_t value = console::ReadInteger();
                            if (c.error == 0) {
                                EXPECT_EQ(value, static_cast<std::int32_t>(step.result));
                            }
                            break;
                        }
                        case Op::Real: {
                            Extended value = console::ReadReal();
                            EXPECT_EQ(BitsOf(value), BitsOf(step.result));
                            break;
                        }
                        case Op::Line:
                            console::ReadLine();
                            break;
                    }
                }
                EXPECT_EQ(IoError, c.error != 0 ? c.error : pending);
                EXPECT_EQ(Rest(), c.rest);
            }
        }
    }
}

// Once the input has ended, standard input is never asked again: not after a
// byte 26, and not after a request that delivered nothing.
TEST_F(ConsoleInTest, EndOfInputLatches) {
    fake().input = Bytes(
        "5\x1a"
        "7\n");
    fake().readChunk = 1;
    EXPECT_EQ(console::ReadInteger(), 5);
    const int requests = fake().readRequests;
    console::ReadLine();
    EXPECT_EQ(console::ReadInteger(), 0);
    EXPECT_EQ(BitsOf(console::ReadReal()), BitsOf(0.0));
    console::ReadLine();
    EXPECT_EQ(fake().readRequests, requests);
    EXPECT_EQ(fake().input, "7\n");  // never read

    SetUp();
    fake().input = "4\n";
    EXPECT_EQ(console::ReadInteger(), 4);
    console::ReadLine();
    console::ReadLine();  // the request that delivers nothing
    const int atEnd = fake().readRequests;
    fake().input = "9\n";  // arrives too late
    EXPECT_EQ(console::ReadInteger(), 0);
    console::ReadLine();
    EXPECT_EQ(BitsOf(console::ReadReal()), BitsOf(0.0));
    EXPECT_EQ(fake().readRequests, atEnd);
    EXPECT_EQ(IoError, 0);
}

// A failed request stores its code and meets end of input, but does not
// latch: the next read asks again and finds the data.
TEST_F(ConsoleInTest, FailedRefillDoesNotLatch) {
    fake().input = "8\n";
    fake().readErrors = {5};
    EXPECT_EQ(console::ReadInteger(), 0);
    EXPECT_EQ(IoError, 5);
    EXPECT_EQ(fake().readRequests, 1);
    IoError = 0;
    EXPECT_EQ(console::ReadInteger(), 8);
    EXPECT_EQ(IoError, 0);
    EXPECT_EQ(fake().readRequests, 2);

    SetUp();
    fake().input = "1\n2\n";
    fake().readErrors = {0, 13};
    fake().readChunk = 2;
    EXPECT_EQ(console::ReadInteger(), 1);
    console::ReadLine();
    console::ReadLine();  // fails instead of reading "2\n"
    EXPECT_EQ(IoError, 13);
    EXPECT_EQ(console::ReadInteger(), 2);
}

// A request that fails inside a token ends the token and stores its code; a
// malformed token then stores 106 over it.
TEST_F(ConsoleInTest, RefillFailingInsideToken) {
    struct Case {
        const char* input;
        std::int32_t value;
        std::int32_t error;
    };
    for (const Case& c : {Case{"1234\n", 12, 7}, Case{"1x34\n", 0, 106}}) {
        SCOPED_TRACE(c.input);
        SetUp();
        fake().input = c.input;
        fake().readChunk = 2;
        fake().readErrors = {0, 7};
        std::int32_t value = console::ReadInteger();
        if (c.error != 106) {
            EXPECT_EQ(value, c.value);
        }
        EXPECT_EQ(IoError, c.error);
        // Nothing was lost: the next read asks again and goes on behind the token.
        EXPECT_EQ(console::ReadInteger(), 34);
    }
}

// Without a standard input every read stores 104 and meets end of input, and
// each later read tries to open the stream again.
TEST_F(ConsoleInTest, StandardInputNotAvailable) {
    fake().inputAvailable = false;
    fake().input = "6\n";
    EXPECT_EQ(console::ReadInteger(), 0);
    EXPECT_EQ(IoError, 104);
    IoError = 0;
    console::ReadLine();
    EXPECT_EQ(IoError, 104);
    IoError = 0;
    EXPECT_EQ(BitsOf(console::ReadReal()), BitsOf(0.0));
    EXPECT_EQ(IoError, 104);
    EXPECT_EQ(fake().inputHandleRequests, 3);
    EXPECT_EQ(fake().readRequests, 0);

    IoError = 0;
    fake().inputAvailable = true;
    EXPECT_EQ(console::ReadInteger(), 6);
    EXPECT_EQ(IoError, 0);
}

// A scaling overflow leaves ReadReal at once: the token is consumed, the
// separator behind it is not, and no code is stored.
TEST_F(ConsoleInTest, OverflowConsumesTokenOnly) {
    fake().input = "1e5119 7\n";
    EXPECT_THROW(console::ReadReal(), failure::EOverflow);
    EXPECT_EQ(IoError, 0);
    EXPECT_EQ(Rest(), " 7\n");
}

}  // namespace
}  // namespace vektor
