// When output reaches standard output.  On a terminal every prompt is there
// before the program waits for its answer; on a pipe or a file the bytes
// wait in a 128-byte buffer and come out in whole buffers, and the rest at
// the end of the run.  Also descriptors left non-blocking by the parent.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

namespace {

using e2e::ElementPrompt;
using e2e::EndedWith;
using e2e::Escape;
using e2e::IsReport;
using e2e::kSize3Output;
using e2e::Listing;
using e2e::Millis;
using e2e::Options;
using e2e::Outcome;
using e2e::Stream;

// How long to watch a pipe or file for bytes that must not come yet.  Bytes
// that must come are waited for up to the run's kill deadline.
const Millis kQuiet{300};

// ---------------------------------------------------------------------------
// A pseudo-terminal as standard input, output and error.  Each step waits
// until the terminal has shown what the step expects and only then types
// the answer: a prompt kept back until after the read would never arrive.

struct Step {
    std::string expect;  // what the terminal must show first
    std::string type;    // then typed (nothing typed when empty)
};

struct TerminalCase {
    const char* name;
    std::vector<Step> steps;
    // After the last step: the rest of the output exactly, or a report.
    std::string rest;
    const char* cls;  // non-null: the rest is a report of this class
    const char* message;
    int status;
};

void PrintTo(const TerminalCase& c, std::ostream* os) {
    *os << c.name;
}

// All hundred prompts, each answered only once it is shown, then both
// listings, each element handed over on its own.
TerminalCase Size100OnTerminal() {
    TerminalCase c{"Size100", {{"Zadej rozmer: ", "100\n"}}, "", nullptr, nullptr, 0};
    for (int i = 1; i <= 100; ++i) c.steps.push_back({ElementPrompt(i), std::to_string(101 - i) + "\n"});
    const e2e::Countdown values = e2e::CountdownOf(100);
    c.steps.push_back({Listing(values.entered) + Listing(values.sorted), "\n"});
    return c;
}

std::vector<TerminalCase> TerminalCases() {
    return {
        {"Size3",
         {{"Zadej rozmer: ", "3\n"},
          {"A[1]:=", "3\n"},
          {"A[2]:=", "1\n"},
          {"A[3]:=", "2\n"},
          // Both listings are on the terminal before the final Enter.
          {"Vektor A\r\n    3.00    1.00    2.00\r\nVektor A\r\n    1.00    2.00    3.00\r\n", "\n"}},
         "",
         nullptr,
         nullptr,
         0},
        {"SizeZero", {{"Zadej rozmer: ", "0\n"}, {"Vektor A\r\n\r\nVektor A\r\n\r\n", "\n"}}, "", nullptr, nullptr, 0},
        {"LettersForSize", {{"Zadej rozmer: ", "abc\n"}}, "", "EInOutError", "Invalid numeric input", 1},
        {"OverflowAtSecondElement",
         {{"Zadej rozmer: ", "2\n"}, {"A[1]:=", "1\n"}, {"A[2]:=", "1E309\n"}},
         "",
         "EOverflow",
         "Floating point overflow",
         1},
        {"Size150", {{"Zadej rozmer: ", "150\n"}}, "", "ERangeError", "Size 150 exceeds the vector capacity of 100", 1},
        Size100OnTerminal(),
    };
}

class Terminal : public ::testing::TestWithParam<TerminalCase> {};

TEST_P(Terminal, EachPromptArrivesBeforeItsAnswerIsRead) {
    const TerminalCase& c = GetParam();
    e2e::Pty pty;
    ASSERT_GE(pty.slave, 0);
    Options options;
    options.in = options.out = options.err = Stream::UseFd(pty.slave);
    e2e::Child child(options);
    pty.CloseSlave();

    std::string shown;
    std::size_t checked = 0;
    for (const Step& step : c.steps) {
        SCOPED_TRACE("waiting for \"" + Escape(step.expect) + "\"");
        bool arrived = child.ReadUntilSize(pty.master, shown, checked + step.expect.size());
        ASSERT_TRUE(arrived) << "the terminal shows only \"" << Escape(shown) << "\"";
        ASSERT_EQ(Escape(shown.substr(checked, step.expect.size())), Escape(step.expect));
        checked += step.expect.size();
        if (!step.type.empty()) {
            ASSERT_EQ(write(pty.master, step.type.data(), step.type.size()), static_cast<ssize_t>(step.type.size()));
        }
    }
    child.ReadToEnd(pty.master, shown);
    Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, c.status));
    std::string rest = shown.substr(checked);
    if (c.cls == nullptr) {
        EXPECT_EQ(Escape(rest), Escape(c.rest));
    } else {
        EXPECT_TRUE(IsReport(rest, c.cls, e2e::ModuleName(), c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(Pty, Terminal, ::testing::ValuesIn(TerminalCases()),
                         [](const ::testing::TestParamInfo<TerminalCase>& test) { return test.param.name; });

// ---------------------------------------------------------------------------
// A pipe: a dialogue shorter than one buffer shows nothing until the run
// ends, neither the prompts nor the listings.

TEST(Pipe, ShortDialogueArrivesOnlyAtTheEnd) {
    e2e::Child child(Options{});
    std::string early;

    ASSERT_TRUE(child.Write("3\n"));
    child.ReadFor(child.OutFd(), early, kQuiet);
    EXPECT_EQ(Escape(early), "") << "output arrived while the program waited for element 1";

    ASSERT_TRUE(child.Write("3\n1\n2\n"));
    child.ReadFor(child.OutFd(), early, kQuiet);
    EXPECT_EQ(Escape(early), "") << "output arrived while the program waited for the final Enter";

    ASSERT_TRUE(child.Write("\n"));
    Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(early + outcome.out), Escape(kSize3Output));
    EXPECT_EQ(Escape(outcome.err), "");
}

// A size-100 run fed in batches: while the program waits for the next
// answer, the pipe holds exactly the whole 128-byte buffers of what it has
// produced so far, and the remainder comes at the end of the run.
TEST(Pipe, LongDialogueArrivesInWholeBuffers) {
    const int size = 100;
    std::vector<std::size_t> producedAfter;  // output produced when i values are in
    for (int i = 1; i <= size; ++i) {
        producedAfter.push_back(e2e::Prompts(i).size());  // after i-1 values, prompt i is out
    }
    const e2e::Countdown values = e2e::CountdownOf(size);
    const std::string expected = e2e::Transcript(size, values.entered, values.sorted);
    producedAfter.push_back(expected.size());  // all values in: waiting for Enter

    e2e::Child child(Options{});
    std::string received;
    ASSERT_TRUE(child.Write("100\n"));
    int fed = 0;
    for (int batch : {20, 25, 25, 30}) {
        std::string typed;
        for (int k = 0; k < batch; ++k) typed += std::to_string(size - fed - k) + "\n";
        ASSERT_TRUE(child.Write(typed));
        fed += batch;
        std::size_t whole = producedAfter[static_cast<std::size_t>(fed)] / 128 * 128;
        SCOPED_TRACE("after " + std::to_string(fed) + " values, " + std::to_string(whole) + " bytes due");
        child.ReadUntilSize(child.OutFd(), received, whole);
        child.ReadFor(child.OutFd(), received, kQuiet);
        ASSERT_EQ(received.size(), whole) << "received \"" << Escape(received) << "\"";
        ASSERT_EQ(Escape(received), Escape(expected.substr(0, whole)));
    }
    ASSERT_TRUE(child.Write("\n"));
    Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(received + outcome.out), Escape(expected));
    EXPECT_EQ(Escape(outcome.err), "");
}

// A file: nothing is in it while the run waits for the final Enter.
TEST(File, ShortDialogueReachesTheFileOnlyAtTheEnd) {
    e2e::TempDir dir;
    std::string path = dir.File("out.txt");
    Options options;
    options.out = Stream::OpenPath(path, O_WRONLY | O_CREAT | O_TRUNC);
    e2e::Child child(options);
    ASSERT_TRUE(child.Write("3\n3\n1\n2\n"));
    std::string early;
    child.ReadFor(child.ErrFd(), early, kQuiet);  // gives the program time to get there
    EXPECT_EQ(Escape(e2e::ReadFile(path)), "") << "the file filled before the run ended";
    ASSERT_TRUE(child.Write("\n"));
    Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(e2e::ReadFile(path)), Escape(kSize3Output));
    EXPECT_EQ(Escape(early + outcome.err), "");
}

// ---------------------------------------------------------------------------
// Descriptors that the parent left non-blocking: the program waits for them
// as for blocking ones instead of failing with EAGAIN.

TEST(NonBlocking, StandardInputThatIsNotReadyYet) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    Options options;
    options.in = Stream::UseFd(ends[0]);
    e2e::Child child(options);
    close(ends[0]);
    std::string early;
    child.ReadFor(child.OutFd(), early, kQuiet);  // the program meets an empty pipe
    std::string input = "3\n3\n1\n2\n\n";
    ASSERT_EQ(write(ends[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
    close(ends[1]);
    Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(early + outcome.out), Escape(kSize3Output));
    EXPECT_EQ(Escape(outcome.err), "");
}

TEST(NonBlocking, StandardOutputPipeThatIsFull) {
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    // Fill the pipe to the last byte, so that the program's first write
    // cannot go in until the test reads.
    std::string filler;
    std::string chunk(4096, 'x');
    for (;;) {
        ssize_t put = write(ends[1], chunk.data(), chunk.size());
        if (put <= 0) break;
        filler.append(chunk, 0, static_cast<std::size_t>(put));
    }
    for (;;) {
        ssize_t put = write(ends[1], "x", 1);
        if (put <= 0) break;
        filler += 'x';
    }
    ASSERT_EQ(errno, EAGAIN);

    // Twenty elements: more than one buffer, so a write happens during the
    // dialogue as well as at the end.
    const e2e::Countdown values = e2e::CountdownOf(20);
    const std::string input = "20\n" + values.typed;
    const std::string expected = e2e::Transcript(20, values.entered, values.sorted);

    Options options;
    options.out = Stream::UseFd(ends[1]);
    e2e::Child child(options);
    close(ends[1]);
    ASSERT_TRUE(child.Write(input + "\n"));
    std::string early;
    child.ReadFor(child.ErrFd(), early, kQuiet);  // the program meets the full pipe
    std::string received;
    bool ended = child.ReadToEnd(ends[0], received);
    close(ends[0]);
    Outcome outcome = child.Finish();
    EXPECT_TRUE(ended);
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(early + outcome.err), "");
    ASSERT_GE(received.size(), filler.size());
    EXPECT_EQ(received.substr(0, filler.size()), filler);
    EXPECT_EQ(Escape(received.substr(filler.size())), Escape(expected));
}

}  // namespace
