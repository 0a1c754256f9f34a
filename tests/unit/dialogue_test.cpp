// The dialogue run whole, from start-up to the exit, against the recording
// stand-in; and the exchange sort on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/dialogue.h"
#include "app/exchange_sort.h"
#include "console_fixture.h"
#include "extended_bits.h"
#include "number/bit_cast.h"
#include "report_check.h"

namespace vektor {
namespace {

using platform::FileType;
using platform::StdStream;

class DialogueTest : public testing::ConsoleTest {};

// The report on standard error: its two lines in one request, then the empty
// one.  message null: any message.
void ExpectReport(const char* className, const char* message) {
    const std::vector<std::string>& requests = testing::Fake().errorRequests;
    ASSERT_EQ(requests.size(), 2u) << testing::Fake().Error();
    EXPECT_EQ(requests[1], "\r\n");
    EXPECT_TRUE(testing::IsReport(testing::Fake().Error(), className, "vektor",
                                  message != nullptr ? std::optional<std::string_view>(message) : std::nullopt));
}

const char* const kEmptyRun = "Zadej rozmer: Vektor A\r\n\r\nVektor A\r\n\r\n";

struct RunCase {
    const char* name;
    std::string input;
    std::string output;
    int status;
    const char* failureClass;  // null: nothing on standard error
    const char* message;       // the report's message; null: any
};

const RunCase kRunCases[] = {
    {"size 3", "3\n3\n1\n2\n\n",
     "Zadej rozmer: A[1]:=A[2]:=A[3]:="
     "Vektor A\r\n    3.00    1.00    2.00\r\nVektor A\r\n    1.00    2.00    3.00\r\n",
     0, nullptr, nullptr},
    {"size 0", "0\n\n", kEmptyRun, 0, nullptr, nullptr},
    {"negative size", "-5\n\n", kEmptyRun, 0, nullptr, nullptr},
    {"most negative size", "-2147483648\n\n", kEmptyRun, 0, nullptr, nullptr},
    {"empty input", "", kEmptyRun, 0, nullptr, nullptr},
    {"a size of 32 bytes that ends the input", std::string(31, '0') + "0", kEmptyRun, 0, nullptr, nullptr},
    {"input that ends early", "3\n1\n",
     "Zadej rozmer: A[1]:=A[2]:=A[3]:="
     "Vektor A\r\n    1.00    0.00    0.00\r\nVektor A\r\n    0.00    0.00    1.00\r\n",
     0, nullptr, nullptr},
    {"more than the number on the size line", "3 7\n3\n2\n1\n\n",
     "Zadej rozmer: A[1]:=A[2]:=A[3]:="
     "Vektor A\r\n    3.00    2.00    1.00\r\nVektor A\r\n    1.00    2.00    3.00\r\n",
     0, nullptr, nullptr},
    {"repeated values", "3\n2\n1\n2\n\n",
     "Zadej rozmer: A[1]:=A[2]:=A[3]:="
     "Vektor A\r\n    2.00    1.00    2.00\r\nVektor A\r\n    1.00    2.00    2.00\r\n",
     0, nullptr, nullptr},
    {"a form of 8 characters", "2\n1\n12345.67\n\n",
     "Zadej rozmer: A[1]:=A[2]:=Vektor A\r\n    1.0012345.67\r\nVektor A\r\n    1.0012345.67\r\n", 0, nullptr, nullptr},
    {"size 1", "1\n-0\n\n", "Zadej rozmer: A[1]:=Vektor A\r\n   -0.00\r\nVektor A\r\n   -0.00\r\n", 0, nullptr,
     nullptr},
    {"values beyond the double range", "3\n1E6000\n1E-400\n-1E6000\n\n",
     "Zadej rozmer: A[1]:=A[2]:=A[3]:="
     "Vektor A\r\n    +Inf    0.00    -Inf\r\nVektor A\r\n    -Inf    0.00    +Inf\r\n",
     0, nullptr, nullptr},
    {"abc at the size prompt", "abc\n", "Zadej rozmer: ", 1, "EInOutError", "Invalid numeric input"},
    {"a decimal comma", "2\n1,5\n3\n", "Zadej rozmer: A[1]:=", 1, "EInOutError", "Invalid numeric input"},
    {"1E309 for an element", "2\n1E309\n3\n", "Zadej rozmer: A[1]:=", 1, "EOverflow", "Floating point overflow"},
    {"-1E309 for an element", "2\n-1E309\n3\n", "Zadej rozmer: A[1]:=", 1, "EOverflow", "Floating point overflow"},
    {"1E5000 for an element", "2\n5\n1E5000\n", "Zadej rozmer: A[1]:=A[2]:=", 1, "EOverflow",
     "Floating point overflow"},
    {"size 101", "101\n1\n", "Zadej rozmer: ", 1, "ERangeError", nullptr},
    {"size 150", "150\n1\n2\n", "Zadej rozmer: ", 1, "ERangeError", nullptr},
    {"largest size", "2147483647\n", "Zadej rozmer: ", 1, "ERangeError", nullptr},
};

TEST_F(DialogueTest, WholeRuns) {
    for (FileType type : {FileType::Char, FileType::Other}) {
        for (const RunCase& c : kRunCases) {
            SCOPED_TRACE(::testing::Message() << c.name << (type == FileType::Char ? ", console" : ", pipe"));
            SetUp();
            fake().outputType = type;
            fake().input = c.input;
            EXPECT_EQ(RunToExit(app::RunDialogue), c.status);
            EXPECT_EQ(fake().Output(), c.output);
            if (c.failureClass == nullptr) {
                EXPECT_TRUE(fake().errorRequests.empty()) << fake().Error();
            } else {
                ExpectReport(c.failureClass, c.message);
            }
        }
    }
}

// On a console every statement is one request; on a pipe the whole output of
// a short run is one request at its end.  Elements above the size are never
// touched.
TEST_F(DialogueTest, RequestsOfTheSize3Run) {
    const std::vector<std::string> statements = {
        "Zadej rozmer: ", "A[1]:=", "A[2]:=",       "A[3]:=",   "Vektor A\r\n", "    3.00", "    1.00",
        "    2.00",       "\r\n",   "Vektor A\r\n", "    1.00", "    2.00",     "    3.00", "\r\n",
    };
    std::string all;
    for (const std::string& s : statements) all += s;

    for (FileType type : {FileType::Char, FileType::Other}) {
        SCOPED_TRACE(type == FileType::Char ? "console" : "pipe");
        SetUp();
        for (double& element : app::Vector) element = 99;
        fake().outputType = type;
        fake().input = "3\n3\n1\n2\n\n";
        EXPECT_EQ(RunToExit(app::RunDialogue), 0);
        EXPECT_EQ(fake().outputRequests, type == FileType::Char ? statements : std::vector<std::string>{all});
        EXPECT_EQ(app::Size, 3);
        for (int i = 3; i < app::VectorCapacity; ++i) ASSERT_EQ(app::Vector[i], 99) << "element " << i + 1;
    }
}

// The largest size the vector holds: every prompt, all forms on one line.
TEST_F(DialogueTest, Size100) {
    std::string input = "100\n";
    std::string prompts, entered, sorted;
    char form[16];
    for (int i = 1; i <= 100; ++i) {
        input += std::to_string(101 - i) + "\n";
        prompts += "A[" + std::to_string(i) + "]:=";
        std::snprintf(form, sizeof form, "%8.2f", static_cast<double>(101 - i));
        entered += form;
        std::snprintf(form, sizeof form, "%8.2f", static_cast<double>(i));
        sorted += form;
    }
    fake().outputType = FileType::Other;
    fake().input = input + "\n";
    EXPECT_EQ(RunToExit(app::RunDialogue), 0);
    EXPECT_EQ(fake().Output(),
              "Zadej rozmer: " + prompts + "Vektor A\r\n" + entered + "\r\nVektor A\r\n" + sorted + "\r\n");
    // A pipe gets whole buffers only, and what is left at the end.
    for (std::size_t i = 0; i + 1 < fake().outputRequests.size(); ++i) EXPECT_EQ(fake().outputRequests[i].size(), 128u);
}

// A write error while the report writes out the console output replaces the
// failure being reported; only one report is written.
TEST_F(DialogueTest, WriteErrorDuringReportFlush) {
    fake().outputType = FileType::Other;
    fake().input = "abc\n";
    fake().writeErrors = {5};
    EXPECT_EQ(RunToExit(app::RunDialogue), 1);
    ExpectReport("EInOutError", "File access denied");
    EXPECT_TRUE(fake().outputRequests.empty());
    ASSERT_FALSE(fake().writeLog.empty());
    EXPECT_EQ(fake().writeLog[0].bytes, "Zadej rozmer: ");
    EXPECT_FALSE(fake().writeLog[0].ok);
}

// Failures of the standard streams, each ending the run with status 1.
TEST_F(DialogueTest, StreamFailuresEndRun) {
    struct Case {
        const char* name;
        void (*arrange)(testing::FakePlatform&);
        std::string output;
        const char* message;
    };
    const Case cases[] = {
        {"the prompt cannot be written", [](testing::FakePlatform& f) { f.writeErrors = {32}; }, "", "I/O error 32"},
        // Checked before the size is read, as below for an element.
        {"the prompt cannot be written and the size is malformed",
         [](testing::FakePlatform& f) {
             f.writeErrors = {32};
             f.input = "abc\n";
         },
         "", "I/O error 32"},
        // Checked before the element is read: the malformed element's own
        // error would otherwise take the place of the write's.
        {"an element prompt cannot be written",
         [](testing::FakePlatform& f) {
             f.writeErrors = {0, 32};
             f.input = "2\nabc\n";
         },
         "Zadej rozmer: ", "I/O error 32"},
        {"no standard output", [](testing::FakePlatform& f) { f.outputAvailable = false; }, "", "I/O error 105"},
        {"no standard input", [](testing::FakePlatform& f) { f.inputAvailable = false; },
         "Zadej rozmer: ", "I/O error 104"},
        {"the size cannot be read", [](testing::FakePlatform& f) { f.readErrors = {5}; },
         "Zadej rozmer: ", "File access denied"},
        {"an element cannot be read",
         [](testing::FakePlatform& f) {
             f.readChunk = 2;
             f.readErrors = {0, 0, 100};
         },
         "Zadej rozmer: A[1]:=A[2]:=", "Read beyond end of file"},
        // On a pipe the 7th element of the listing meets a buffer with 2
        // bytes free: its blanks fill it and the request fails, which drops
        // the rest of the blanks; the text that follows, an operation of its
        // own, lands in the emptied buffer and goes out with the report.
        {"the request of a full buffer fails amid an element's blanks",
         [](testing::FakePlatform& f) {
             f.outputType = FileType::Other;
             f.writeErrors = {101};
             f.input = "9\n0\n0\n0\n0\n0\n0\n0\n0\n0\n\n";
         },
         "0.00", "Disk full"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake().outputType = FileType::Char;
        fake().input = "2\n3\n4\n\n";
        c.arrange(fake());
        EXPECT_EQ(RunToExit(app::RunDialogue), 1);
        EXPECT_EQ(fake().Output(), c.output);
        ExpectReport("EInOutError", c.message);
    }
}

// The report comes after the console output, and a lost report changes
// nothing else.
TEST_F(DialogueTest, ReportAfterOutputAndLostReport) {
    fake().outputType = FileType::Other;
    fake().input = "abc\n";
    EXPECT_EQ(RunToExit(app::RunDialogue), 1);
    ASSERT_EQ(fake().writeLog.size(), 3u);
    EXPECT_EQ(fake().writeLog[0].stream, StdStream::Output);
    EXPECT_EQ(fake().writeLog[1].stream, StdStream::Error);
    EXPECT_EQ(fake().writeLog[2].stream, StdStream::Error);

    SetUp();
    fake().errorAvailable = false;
    fake().input = "abc\n";
    EXPECT_EQ(RunToExit(app::RunDialogue), 1);
    EXPECT_TRUE(fake().errorRequests.empty());
    EXPECT_EQ(fake().Output(), "Zadej rozmer: ");
}

// The last write-out at the end of a normal run may fail: the output is lost,
// so the run ends with the report of that write error, not with success.
TEST_F(DialogueTest, FailedWriteOutAtNormalEnd) {
    fake().outputType = FileType::Other;
    fake().input = "0\n\n";
    fake().writeErrors = {5};
    EXPECT_EQ(RunToExit(app::RunDialogue), 1);
    EXPECT_TRUE(fake().outputRequests.empty());
    ASSERT_EQ(fake().writeLog.size(), 3u);  // the failed write-out, then the report in two writes
    EXPECT_EQ(fake().writeLog[0].bytes, kEmptyRun);
    ExpectReport("EInOutError", "File access denied");
}

// A write that fails in the middle of a listing ends the run at that
// element's statement: nothing more is written, and the report gives the
// place of the element's check, the same for every element and another than
// that of the heading or of the line end after the elements.
TEST_F(DialogueTest, WriteFailsInTheMiddleOfAListing) {
    // On a console every statement is one request: the size prompt, three
    // element prompts, then the listing's heading (4), its elements (5 to 7)
    // and its line end (8).
    struct Case {
        const char* name;
        std::size_t failing;  // the output request that fails
    };
    const Case cases[] = {
        {"heading", 4}, {"first element", 5}, {"second element", 6}, {"third element", 7}, {"line end", 8},
    };
    std::vector<std::string> offsets;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake().outputType = FileType::Char;
        fake().input = "3\n3\n1\n2\n\n";
        fake().writeErrors.assign(c.failing, 0);
        fake().writeErrors.push_back(32);
        EXPECT_EQ(RunToExit(app::RunDialogue), 1);
        std::vector<bool> outputOk;
        for (const testing::FakePlatform::WriteRequest& request : fake().writeLog) {
            if (request.stream == StdStream::Output) outputOk.push_back(request.ok);
        }
        std::vector<bool> expected(c.failing + 1, true);
        expected.back() = false;
        EXPECT_EQ(outputOk, expected) << "the failed request is the last one";
        std::string offset;
        EXPECT_TRUE(testing::IsReport(fake().Error(), "EInOutError", "vektor", "I/O error 32", &offset));
        offsets.push_back(offset);
    }
    ASSERT_EQ(offsets.size(), 5u);
    EXPECT_NE(offsets[0], offsets[1]) << "heading and element";
    EXPECT_EQ(offsets[1], offsets[2]) << "every element at the same statement";
    EXPECT_EQ(offsets[2], offsets[3]) << "every element at the same statement";
    EXPECT_NE(offsets[3], offsets[4]) << "element and line end";
}

// How far each read statement reads: through the end of its line even when
// its number is malformed, but not past a value that overflows at its store;
// the final wait takes one more line.  The input arrives a byte at a time, so
// what was never asked for stays with the stand-in.
TEST_F(DialogueTest, WhatEachStatementReads) {
    struct Case {
        const char* name;
        const char* input;
        int status;
        const char* unread;
    };
    const Case cases[] = {
        {"malformed size", "abc def\nnext\n", 1, "next\n"},
        {"malformed element", "2\n1,5 x\nnext\n", 1, "next\n"},
        {"element beyond the double range", "2\n1E309 rest\nnext\n", 1, "rest\nnext\n"},
        {"final wait", "0\n\nafter\n", 0, "after\n"},
        {"final wait after elements", "1\n4 5\nwait\nafter\n", 0, "after\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake().input = c.input;
        fake().readChunk = 1;
        EXPECT_EQ(RunToExit(app::RunDialogue), c.status);
        EXPECT_EQ(fake().input, c.unread);
    }
}

// Once the input has ended, the final wait returns without asking again.
TEST_F(DialogueTest, FinalWaitAfterEndOfInput) {
    fake().input = "1\n4";
    EXPECT_EQ(RunToExit(app::RunDialogue), 0);
    EXPECT_EQ(fake().readRequests, 2);  // the data, then the request that found none
}

// The doubles' own bit patterns: a zero's sign and a NaN's payload count.
std::vector<std::uint64_t> PatternsOf(const std::vector<double>& values) {
    std::vector<std::uint64_t> patterns;
    for (double x : values) patterns.push_back(BitCast<std::uint64_t>(x));
    return patterns;
}

using testing::kInf;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct SortCase {
    const char* name;
    std::vector<double> values;
    std::int32_t count;
    std::vector<double> sorted;  // the first values.size() elements afterwards
};

const SortCase kSortCases[] = {
    {"three in reverse", {3, 2, 1}, 3, {1, 2, 3}},
    {"already ascending", {1, 2, 3}, 3, {1, 2, 3}},
    {"equal values", {2, 1, 2}, 3, {1, 2, 2}},
    {"positive zero before negative zero", {0.0, -0.0}, 2, {0.0, -0.0}},
    {"negative zero before positive zero", {-0.0, 0.0}, 2, {-0.0, 0.0}},
    {"zeros keep their order while others move", {1, -0.0, 0.0, -1}, 4, {-1, -0.0, 0.0, 1}},
    {"zeros in the other order", {0.0, 5, -0.0, -5}, 4, {-5, 0.0, -0.0, 5}},
    {"infinities", {kInf, 1, -kInf, -1e308}, 4, {-kInf, -1e308, 1, kInf}},
    {"subnormal and zero", {5e-324, -0.0, -5e-324}, 3, {-5e-324, -0.0, 5e-324}},
    {"only the first count elements", {3, 2, 1}, 2, {2, 3, 1}},
    {"count 1", {2, 1}, 1, {2, 1}},
    {"count 0", {2, 1}, 0, {2, 1}},
    {"negative count", {2, 1}, -1, {2, 1}},
    {"most negative count", {2, 1}, std::numeric_limits<std::int32_t>::min(), {2, 1}},
    // No NaN can be read, but the comparison is the strict one all the same.
    {"NaN is never greater", {kNaN, 1, 0}, 3, {kNaN, 0, 1}},
    {"nothing is greater than NaN", {1, kNaN, 0}, 3, {1, kNaN, 0}},
};

TEST(SortVector, AscendingAndStable) {
    for (const SortCase& c : kSortCases) {
        SCOPED_TRACE(c.name);
        app::TVector vector;
        for (double& element : vector) element = 42;
        for (std::size_t i = 0; i < c.values.size(); ++i) vector[i] = c.values[i];
        app::SortVector(vector, c.count);
        std::vector<double> result(vector, vector + c.sorted.size());
        EXPECT_EQ(PatternsOf(result), PatternsOf(c.sorted));
        for (std::size_t i = c.values.size(); i < app::VectorCapacity; ++i) ASSERT_EQ(vector[i], 42);
    }
}

// The plain exchange sort: every pass over all count - 1 pairs, until a pass
// exchanges nothing.  Yields the left index of each exchange, in order.
std::vector<std::int32_t> PlainExchanges(std::vector<double> values) {
    std::vector<std::int32_t> exchanges;
    const std::size_t count = values.size();
    bool exchanged;
    do {
        exchanged = false;
        for (std::size_t i = 1; i < count; ++i) {
            if (values[i - 1] > values[i]) {
                std::swap(values[i - 1], values[i]);
                exchanges.push_back(static_cast<std::int32_t>(i - 1));
                exchanged = true;
            }
        }
    } while (exchanged);
    return exchanges;
}

// Passes that end at the previous pass's last exchange make the same
// exchanges in the same order as passes over every pair.
TEST(SortVector, SameExchangesAsFullPasses) {
    std::vector<std::vector<double>> inputs;
    for (const SortCase& c : kSortCases) {
        if (c.count == static_cast<std::int32_t>(c.values.size())) inputs.push_back(c.values);
    }
    std::vector<double> descending, sawtooth, shuffled;
    for (int i = 0; i < app::VectorCapacity; ++i) {
        descending.push_back(app::VectorCapacity - i);
        sawtooth.push_back(i % 7 == 0 && i % 2 == 1 ? -0.0 : i % 7);
    }
    std::uint32_t seed = 12345;
    for (int i = 0; i < app::VectorCapacity; ++i) {
        seed = seed * 1664525u + 1013904223u;
        shuffled.push_back(static_cast<double>(seed >> 20) - 2048.0);
    }
    shuffled[17] = kNaN;
    shuffled[60] = kInf;
    inputs.insert(inputs.end(), {descending, sawtooth, shuffled, {1, 2, 3, 5, 4}, {2, 3, 4, 5, 1}, {5, 1, 2, 3, 4}});

    for (const std::vector<double>& input : inputs) {
        SCOPED_TRACE(::testing::PrintToString(input));
        std::vector<double> values = input;
        std::vector<std::int32_t> exchanges;
        app::ExchangeSort(values.data(), static_cast<std::int32_t>(values.size()), [&](double& a, double& b) {
            exchanges.push_back(static_cast<std::int32_t>(&a - values.data()));
            EXPECT_EQ(&b, &a + 1);
            app::SwapReals(a, b);
        });
        EXPECT_EQ(exchanges, PlainExchanges(input));
    }
}

// The exchange moves bit patterns: a NaN's payload and a zero's sign survive.
// The test moves the patterns into and out of the elements as bytes: on i386
// a double that passes through the x87 unit has its signalling NaN quieted.
TEST(SortVector, SwapMovesBitPatterns) {
    const std::uint64_t nanBits = 0x7FF4000000000ABCull;  // a signalling NaN with a payload
    const std::uint64_t negativeZeroBits = 0x8000000000000000ull;
    double elements[2];
    std::memcpy(&elements[0], &nanBits, sizeof nanBits);
    std::memcpy(&elements[1], &negativeZeroBits, sizeof negativeZeroBits);
    app::SwapReals(elements[0], elements[1]);
    std::uint64_t after[2];
    std::memcpy(after, elements, sizeof after);
    EXPECT_EQ(after[0], negativeZeroBits);
    EXPECT_EQ(after[1], nanBits);
}

}  // namespace
}  // namespace vektor
