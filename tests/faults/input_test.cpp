// Standard input far beyond any buffer or token, and binary noise.  The
// program reads 128 bytes at a time and keeps at most 32 or 64 bytes of a
// token, so none of this may cost it more than time: every run ends with 0
// or 1, with exactly the dialogue's output, and a report only when it fails.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "transcript.h"

namespace {

using e2e::Describe;
using e2e::EndedWith;
using e2e::Escape;
using e2e::Form;
using e2e::Prompts;
using e2e::Transcript;
using faults::IsReport;

constexpr std::size_t kMegabyte = 1 << 20;
constexpr std::size_t kTenMegabytes = 10 * kMegabyte;

// The output of the size-2 dialogue with the values 5 and -1.5.
const std::string kSize2Output = Transcript(2, {Form(5), Form(-1.5)}, {Form(-1.5), Form(5)});
const std::string kEmptyRun = Transcript(0, {}, {});

struct HugeInput {
    const char* name;
    // Made when the test runs: every test process instantiates all cases.
    std::function<std::string()> input;
    int status;
    std::string out;
    const char* cls = nullptr;  // the report on standard error, when status is 1
    const char* message = nullptr;
};

void PrintTo(const HugeInput& c, std::ostream* os) {
    *os << c.name;
}

// The pieces one after the other.
std::string Concat(std::initializer_list<std::string_view> pieces) {
    std::string s;
    for (std::string_view piece : pieces) s += piece;
    return s;
}

std::string Repeat(const std::string& piece, std::size_t bytes) {
    std::string s;
    s.reserve(bytes + piece.size());
    while (s.size() < bytes) s += piece;
    return s;
}

std::vector<HugeInput> HugeInputs() {
    return {
        // ReadLine drops the rest of the size line, 10 MB of it.
        {"TenMegabyteSizeLine",
         [] {
             return Concat({"2", Repeat(" 7", kTenMegabytes), "\n5\n-1.5\n\n"});
         },
         0, kSize2Output},
        // The separators before the first token are skipped, 10 MB of them.
        {"TenMegabytesOfBlanksBeforeTheSize",
         [] {
             return Concat({std::string(kTenMegabytes, ' '), "2\n5\n-1.5\n\n"});
         },
         0, kSize2Output},
        {"TenMegabytesOfTabsAndEmptyLines",
         [] {
             return Concat({Repeat("\t\r\n", kTenMegabytes), "2\n5\n-1.5\n\n"});
         },
         0, kSize2Output},
        // One line of 10 MB with no line end at all: the size is read, the
        // rest of the input is the rest of that line, and the element meets
        // the end of input.
        {"TenMegabyteLineWithoutLineEnd",
         [] {
             return Concat({"1 ", std::string(kTenMegabytes, 'x')});
         },
         0, Transcript(1, {Form(0)}, {Form(0)})},
        // A number of 10 MB for the size: its first 32 digits are the token,
        // too large; the rest of the line is dropped before the check.
        {"TenMegabyteNumberForTheSize",
         [] {
             return Concat({std::string(kTenMegabytes, '9'), "\n"});
         },
         1, Prompts(0), "EInOutError", "Invalid numeric input"},
        // A token of 1 MB of zeros for the size: 32 zeros make 0, the rest of
        // the line is dropped, and the size is 0.
        {"MegabyteOfZerosForTheSize",
         [] {
             return Concat({std::string(kMegabyte, '0'), "\n\n"});
         },
         0, kEmptyRun},
        // A token of 1 MB for an element: its first 64 bytes, a 1 and 63
        // zeros, are the value 10^63.
        {"MegabyteNumberForAnElement",
         [] {
             return Concat({"1\n1", std::string(kMegabyte - 1, '0'), "\n\n"});
         },
         0, Transcript(1, {" 1.0E+0063"}, {" 1.0E+0063"})},
        {"MegabyteOfLettersForAnElement",
         [] {
             return Concat({"2\n1\n", std::string(kMegabyte, 'a'), "\n2\n\n"});
         },
         1, Prompts(2), "EInOutError", "Invalid numeric input"},
        // 1 MB of digits and then an exponent: the token is the first 64
        // digits, and the exponent goes with the rest of the line.
        {"MegabyteTokenWithExponentBeyondItsFirst64Bytes",
         [] {
             return Concat({"1\n", std::string(kMegabyte, '1'), "e5000\n\n"});
         },
         0, Transcript(1, {" 1.1E+0063"}, {" 1.1E+0063"})},
        // A 1 MB element line whose number comes last.
        {"MegabyteOfBlanksBeforeAnElement",
         [] {
             return Concat({"1\n", std::string(kMegabyte, ' '), "1E309\n\n"});
         },
         1, Prompts(1), "EOverflow", "Floating point overflow"},
    };
}

class Huge : public ::testing::TestWithParam<HugeInput> {};

TEST_P(Huge, EndsWithTheDialoguesOutput) {
    const HugeInput& c = GetParam();
    e2e::Outcome outcome = e2e::RunProgram(faults::Pipes(), c.input());
    ASSERT_TRUE(EndedWith(outcome, c.status));
    EXPECT_EQ(Escape(outcome.out), Escape(c.out));
    if (c.cls != nullptr) {
        EXPECT_TRUE(IsReport(outcome.err, c.cls, c.message));
    } else {
        EXPECT_EQ(Escape(outcome.err), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Pipes, Huge, ::testing::ValuesIn(HugeInputs()),
                         [](const ::testing::TestParamInfo<HugeInput>& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------
// Noise.  Nothing is known of its outcome but its shape: a dialogue cut off
// after a prompt and a report, or a whole dialogue and no report.

struct Noise {
    const char* name;
    std::uint32_t seed;
    std::string prefix;    // put before the noise
    std::string alphabet;  // empty: all 256 byte values
    std::size_t bytes;
};

void PrintTo(const Noise& c, std::ostream* os) {
    *os << c.name;
}

std::string NoiseOf(const Noise& c) {
    std::mt19937 random(c.seed);
    std::string noise = c.prefix;
    noise.reserve(c.prefix.size() + c.bytes);
    for (std::size_t i = 0; i < c.bytes; ++i) {
        auto r = static_cast<std::uint32_t>(random());
        noise += c.alphabet.empty() ? static_cast<char>(r & 0xFF) : c.alphabet[r % c.alphabet.size()];
    }
    return noise;
}

// Bytes that the number syntax and the line handling give a meaning to,
// end of input (26) included, and a few that they refuse.
constexpr char kNumberishBytes[] = "0123456789+-.eE$xX \t\r\n\n\n\n\x1a\x00\x0c,a\xe9";
const std::string kNumberish(kNumberishBytes, sizeof kNumberishBytes - 1);
// Short numbers on short lines, which mostly make whole dialogues.
const std::string kDigitLines = "0123456789\n\n\n ";
const std::string kDigitLinesWithExponents = "0123456789\n\n\n e-";

std::vector<Noise> NoiseCases() {
    return {
        {"Bytes1", 1, "", "", 256 * 1024},
        {"Bytes2", 2, "", "", 256 * 1024},
        {"Bytes3", 3, "", "", 256 * 1024},
        {"BytesAfterTheSize1", 4, "5\n", "", 256 * 1024},
        {"BytesAfterTheSize2", 5, "100\n", "", 256 * 1024},
        {"Numberish1", 6, "", kNumberish, 64 * 1024},
        {"Numberish2", 7, "", kNumberish, 64 * 1024},
        {"NumberishAfterTheSize1", 8, "30\n", kNumberish, 64 * 1024},
        {"NumberishAfterTheSize2", 9, "100\n", kNumberish, 64 * 1024},
        {"DigitLines1", 10, "100\n", kDigitLines, 64 * 1024},
        {"DigitLines2", 11, "100\n", kDigitLines, 64 * 1024},
        {"DigitLines3", 12, "", kDigitLines, 64 * 1024},
        {"DigitLinesWithExponents1", 13, "100\n", kDigitLinesWithExponents, 64 * 1024},
        {"DigitLinesWithExponents2", 14, "100\n", kDigitLinesWithExponents, 64 * 1024},
    };
}

class Noisy : public ::testing::TestWithParam<Noise> {};

TEST_P(Noisy, EndsWithADialogueAndAtMostOneReport) {
    e2e::Outcome outcome = e2e::RunProgram(faults::Pipes(), NoiseOf(GetParam()));
    ASSERT_TRUE(outcome.exited && (outcome.status == 0 || outcome.status == 1)) << Describe(outcome);
    faults::DialogueShape shape = faults::ShapeOf(outcome.out);
    ASSERT_TRUE(shape.isDialogue) << "standard output is no dialogue: \"" << Escape(outcome.out) << "\"";
    if (outcome.status == 0) {
        EXPECT_EQ(Escape(outcome.err), "");
        ASSERT_TRUE(shape.listed) << Describe(outcome);
        EXPECT_LE(shape.prompts, 100);
        EXPECT_EQ(shape.entered.size(), shape.sorted.size());
        return;
    }
    // A pipe never fails to read, so the run fails while it reads the size
    // or an element, before any listing, and the prompt of that read is the
    // last thing written.
    EXPECT_FALSE(shape.listed) << Describe(outcome);
    bool known = IsReport(outcome.err, "EInOutError", "Invalid numeric input") ||
                 IsReport(outcome.err, "EOverflow", "Floating point overflow") ||
                 (shape.prompts == 0 && IsReport(outcome.err, "ERangeError", std::nullopt));
    EXPECT_TRUE(known) << "report \"" << Escape(outcome.err) << "\"";
}

INSTANTIATE_TEST_SUITE_P(Seeds, Noisy, ::testing::ValuesIn(NoiseCases()),
                         [](const ::testing::TestParamInfo<Noise>& test) { return std::string(test.param.name); });

}  // namespace
