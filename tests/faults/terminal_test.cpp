// A terminal whose user ends the input (the VEOF key, ^D) at one prompt of
// the dialogue after another.  The terminal is in canonical mode, as a
// user's is, but without echo and output processing, so that the test sees
// the program's bytes as written.  ^D at the start of a line makes the read
// deliver no bytes: the end of input, which latches; every later read meets
// it at once, so the rest of the dialogue runs without waiting, with zeros
// for the elements not given, and ends with status 0.  ^D after some typed
// characters hands them over without a line end, and a second ^D ends the
// input.
#include <algorithm>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "transcript.h"

namespace {

using e2e::ElementPrompt;
using e2e::EndedWith;
using e2e::Escape;
using e2e::Form;
using e2e::Listing;
using e2e::Stream;

struct Step {
    std::string expect;  // what the terminal must show next
    std::string type;    // then typed; kEof stands for the VEOF key
};

const std::string kEof = "<EOF>";

struct EofCase {
    std::string name;
    std::vector<Step> steps;
    std::string rest;  // the output after the last step
};

void PrintTo(const EofCase& c, std::ostream* os) {
    *os << c.name;
}

// The size-3 dialogue with 3, 1 and 2, ended at prompt `at` (0: the size
// prompt, 1 to 3: the element prompts, 4: the final wait).
EofCase EndedAtPrompt(int at) {
    const std::vector<std::string> prompts = {"Zadej rozmer: ", "A[1]:=", "A[2]:=", "A[3]:="};
    const std::vector<std::string> answers = {"3\n", "3\n", "1\n", "2\n"};
    EofCase c{at < 4 ? "AtPrompt" + std::to_string(at) : "AtFinalWait", {}, {}};
    for (int i = 0; i < at && i < 4; ++i)
        c.steps.push_back({prompts[static_cast<std::size_t>(i)], answers[static_cast<std::size_t>(i)]});
    if (at == 0) {
        c.steps.push_back({prompts[0], kEof});
        c.rest = Listing({}) + Listing({});
        return c;
    }
    // Elements not given are 0.
    std::vector<double> entered = {3, 1, 2};
    for (int i = at; i <= 3; ++i) entered[static_cast<std::size_t>(i - 1)] = 0;
    std::vector<double> sorted = entered;
    std::sort(sorted.begin(), sorted.end());
    std::vector<std::string> enteredForms, sortedForms;
    for (double v : entered) enteredForms.push_back(Form(v));
    for (double v : sorted) sortedForms.push_back(Form(v));
    const std::string listings = Listing(enteredForms) + Listing(sortedForms);
    if (at == 4) {
        c.steps.push_back({listings, kEof});
        return c;
    }
    c.steps.push_back({prompts[static_cast<std::size_t>(at)], kEof});
    for (int i = at + 1; i <= 3; ++i) c.rest += prompts[static_cast<std::size_t>(i)];
    c.rest += listings;
    return c;
}

std::vector<EofCase> EofCases() {
    std::vector<EofCase> cases;
    for (int at = 0; at <= 4; ++at) cases.push_back(EndedAtPrompt(at));
    // "2" and ^D: the 2 arrives without a line end, the token waits for more,
    // and the second ^D ends it: the size is 2 and both elements are 0.
    cases.push_back({"SizeWithoutLineEnd",
                     {{"Zadej rozmer: ", "2"}, {"", kEof}, {"", kEof}},
                     ElementPrompt(1) + ElementPrompt(2) + Listing({Form(0), Form(0)}) + Listing({Form(0), Form(0)})});
    // The same for an element: 5 is read, the second element is 0.
    cases.push_back({"ElementWithoutLineEnd",
                     {{"Zadej rozmer: ", "2\n"}, {"A[1]:=", "-5"}, {"", kEof}, {"", kEof}},
                     ElementPrompt(2) + Listing({Form(-5), Form(0)}) + Listing({Form(-5), Form(0)})});
    return cases;
}

class TerminalEof : public ::testing::TestWithParam<EofCase> {};

TEST_P(TerminalEof, RestOfTheDialogueRunsWithZeros) {
    const EofCase& c = GetParam();
    e2e::Pty pty;
    ASSERT_GE(pty.slave, 0);
    termios mode{};
    ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
    mode.c_lflag |= ICANON;
    mode.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ISIG);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_cc[VEOF] = 4;
    ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &mode), 0);

    e2e::Child child(faults::WithStreams(Stream::UseFd(pty.slave), Stream::UseFd(pty.slave), Stream::MakePipe()));
    pty.CloseSlave();

    std::string shown;
    std::size_t seen = 0;
    for (const Step& step : c.steps) {
        ASSERT_TRUE(child.ReadUntilSize(pty.master, shown, seen + step.expect.size()))
            << "waiting for \"" << Escape(step.expect) << "\", the terminal shows \"" << Escape(shown) << "\"";
        ASSERT_EQ(Escape(shown.substr(seen)), Escape(step.expect));
        seen = shown.size();
        std::string typed = step.type == kEof ? std::string(1, static_cast<char>(mode.c_cc[VEOF])) : step.type;
        ASSERT_EQ(write(pty.master, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    }
    child.ReadToEnd(pty.master, shown);
    e2e::Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(shown.substr(seen)), Escape(c.rest));
    EXPECT_EQ(Escape(outcome.err), "");
}

INSTANTIATE_TEST_SUITE_P(Pty, TerminalEof, ::testing::ValuesIn(EofCases()),
                         [](const ::testing::TestParamInfo<EofCase>& test) { return test.param.name; });

}  // namespace
