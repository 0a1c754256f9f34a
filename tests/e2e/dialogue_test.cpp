// Complete dialogues through pipes: what standard output receives, byte for
// byte, for a given standard input, and a clean end (status 0, nothing on
// standard error).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

namespace {

using e2e::EndedWith;
using e2e::Escape;
using e2e::kEmptyOutput;
using e2e::kSize3Output;
using e2e::RunProgram;
using e2e::Transcript;

// One run of the program, given as bytes in and bytes out. Status 0 and an empty standard error
// are expected of each case alike, so neither has a field here; runs that should fail need another
// table.
struct DialogueCase {
    // Becomes the last part of the test's name unaltered, so it must be unique in the table and
    // made of letters and digits only, without blanks or hyphens.
    std::string name;
    std::string input;
    std::string out;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DialogueCase. Without it, messages would show the struct as raw bytes.
void PrintTo(const DialogueCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<DialogueCase> DialogueCases() {
    // Each listed form is padded to 8 columns: 1 gives "    1.00", 12345.67 fills the width and so
    // leaves no gap after its neighbour, and 1000000 runs over to 10. The first list given to
    // Transcript is in the order typed, the second as sorted. In InputEndsEarly only 1 is typed
    // for three elements, so the entered list is 1, 0, 0 and the sorted one 0, 0, 1.
    std::vector<DialogueCase> cases = {
        {"Size3", "3\n3\n1\n2\n\n", kSize3Output},
        {"Size3CrLfLines", "3\r\n3\r\n1\r\n2\r\n\r\n", kSize3Output},
        {"Size3NoFinalLine", "3\n3\n1\n2\n", kSize3Output},
        {"SizeLineHoldsTwoNumbers", "3 7\n3\n1\n2\n\n", kSize3Output},
        {"EmptyLinesAndTabBeforeSize", "\n\n\t3\n3\n1\n2\n\n", kSize3Output},
        {"HexadecimalSize", "$3\n3\n1\n2\n\n", kSize3Output},
        {"Size3NoLineEnds", "3\n3\n1\n2", kSize3Output},
        {"LeadingBlanksBeyondOneBuffer", std::string(200, ' ') + "3\n3\n1\n2\n\n", kSize3Output},
        {"SizeZero", "0\n\n", kEmptyOutput},
        {"SizeOfThirtyTwoZerosThenDigit", std::string(32, '0') + "7\n\n", kEmptyOutput},
        {"HexadecimalAllOnesIsMinusOne", "$FFFFFFFF\n\n", kEmptyOutput},
        {"SizeNegative", "-5\n\n", kEmptyOutput},
        {"SizeMostNegative", "-2147483648\n\n", kEmptyOutput},
        {"EmptyInput", "", kEmptyOutput},
        {"InputEndsEarly", "3\n1\n",
         Transcript(3, {"    1.00", "    0.00", "    0.00"}, {"    0.00", "    0.00", "    1.00"})},
        {"SizeWithoutLineEnd", "3",
         Transcript(3, {"    0.00", "    0.00", "    0.00"}, {"    0.00", "    0.00", "    0.00"})},
        {"EndOfInputByte26", "2\n5\x1a\n9\n", Transcript(2, {"    5.00", "    0.00"}, {"    0.00", "    5.00"})},
        {"SizeOne", "1\n-1.5\n\n", Transcript(1, {"   -1.50"}, {"   -1.50"})},
        {"AlreadyAscending", "3\n1\n2\n3\n\n",
         Transcript(3, {"    1.00", "    2.00", "    3.00"}, {"    1.00", "    2.00", "    3.00"})},
        {"RepeatedValues", "3\n2\n1\n2\n\n",
         Transcript(3, {"    2.00", "    1.00", "    2.00"}, {"    1.00", "    2.00", "    2.00"})},
        {"WideFormTouchesNeighbour", "2\n1\n12345.67\n\n",
         Transcript(2, {"    1.00", "12345.67"}, {"    1.00", "12345.67"})},
        {"ValueLineHoldsMoreNumbers", "3\n3 1 2\n5\n4\n\n",
         Transcript(3, {"    3.00", "    5.00", "    4.00"}, {"    3.00", "    4.00", "    5.00"})},
        {"UnderflowToZeroAndInfinity", "2\n1E6000\n1E-400\n\n",
         Transcript(2, {"    +Inf", "    0.00"}, {"    0.00", "    +Inf"})},
        {"NegativeInfinityAndHuge", "3\n-1E6000\n1E40\n-2.5E50\n\n",
         Transcript(3, {"    -Inf", " 1.0E+0040", "-2.5E+0050"}, {"    -Inf", "-2.5E+0050", " 1.0E+0040"})},
        {"ExponentsBeyondTheExtendedRange", "2\n1e5120\n-1e99999999999\n\n",
         Transcript(2, {"    +Inf", "    -Inf"}, {"    -Inf", "    +Inf"})},
        {"ZeroMantissaWithHugeExponent", "2\n0e5120\n-0e99999\n\n",
         Transcript(2, {"    0.00", "   -0.00"}, {"    0.00", "   -0.00"})},
        // Only the first 64 digits form the number; the rest of the line is
        // dropped.
        {"RealTokenLongerThan64", "2\n" + std::string(70, '1') + "\n5\n\n",
         Transcript(2, {" 1.1E+0063", "    5.00"}, {"    5.00", " 1.1E+0063"})},
        // Zeros of either sign compare equal and are never exchanged.
        {"NegativeZeroFirst", "2\n-0\n0\n\n", Transcript(2, {"   -0.00", "    0.00"}, {"   -0.00", "    0.00"})},
        {"NegativeZeroSecond", "2\n0\n-0\n\n", Transcript(2, {"    0.00", "   -0.00"}, {"    0.00", "   -0.00"})},
        {"RoundingOfListedValues", "5\n0.015\n1.005\n99999.995\n-0.001\n1000000\n\n",
         Transcript(5, {"    0.02", "    1.00", "99999.99", "   -0.00", "1000000.00"},
                    {"   -0.00", "    0.02", "    1.00", "99999.99", "1000000.00"})},
    };

    // Size 100, entered in descending order: every prompt, and all 100 forms
    // of each listing on one line.
    const e2e::Countdown values = e2e::CountdownOf(100);
    // 100 is the largest size accepted; 101 is refused as beyond the capacity. The "\n" after the
    // typed values is the Enter that the program waits for at its end.
    cases.push_back(
        {"Size100Descending", "100\n" + values.typed + "\n", Transcript(100, values.entered, values.sorted)});
    return cases;
}

class Dialogue : public ::testing::TestWithParam<DialogueCase> {};

// The checks are EXPECT, not ASSERT, so one bad run shows its status, output and error text
// together.
TEST_P(Dialogue, WritesExactOutputAndEndsWithStatusZero) {
    const DialogueCase& c = GetParam();
    // Escaped so that bytes such as a carriage return or byte 26 can be seen in a failure message.
    SCOPED_TRACE("input \"" + Escape(c.input) + "\"");
    e2e::Outcome outcome = RunProgram(c.input);
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(outcome.out), Escape(c.out));
    EXPECT_EQ(Escape(outcome.err), "");
}

// The generator runs once main has started GoogleTest, not during static initialisation, so the
// constants used by the table are ready by then. A case is selected by a name such as
// Pipes/Dialogue.WritesExactOutputAndEndsWithStatusZero/SizeZero.
INSTANTIATE_TEST_SUITE_P(Pipes, Dialogue, ::testing::ValuesIn(DialogueCases()),
                         [](const ::testing::TestParamInfo<DialogueCase>& test) { return test.param.name; });

}  // namespace
