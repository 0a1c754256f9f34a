// Standard descriptors that misbehave: left non-blocking by the parent,
// writing to a full device, closed, or a pipe whose reader goes away in the
// middle of the run.  Output errors surface at the write request that meets
// them: on a character device at the end of the statement; on a pipe or a
// file at the request of a full 128-byte buffer, at the write-out before a
// report, or at the write-out after the dialogue.
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "fault_support.h"
#include "transcript.h"

namespace {

using e2e::Describe;
using e2e::EndedWith;
using e2e::Escape;
using e2e::kSize3Input;
using e2e::kSize3Output;
using e2e::Prompts;
using e2e::Stream;
using e2e::Transcript;
using faults::IsReport;

// 100 elements, entered in descending order: more output than a few
// buffers.
std::string Size100Input() {
    return "100\n" + e2e::CountdownOf(100).typed + "\n";
}

// A pipe whose ends are closed on exec; the one handed to the program is
// duplicated onto its standard descriptor there.
struct Pipe {
    int read = -1, write = -1;
    explicit Pipe(int flags = 0) {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC | flags) != 0) {
            ADD_FAILURE() << "pipe2: " << std::strerror(errno);
            return;
        }
        read = ends[0];
        write = ends[1];
    }
    ~Pipe() {
        Close(read);
        Close(write);
    }
    static void Close(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

bool WriteAll(int fd, const std::string& bytes) {
    return write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// ---------------------------------------------------------------------------
// Both standard input and output are pipes left non-blocking (O_NONBLOCK is
// on the descriptions that the program inherits).  The program must wait in
// poll(2) where a blocking read or write would wait: for input that has not
// come yet, and for room in an output pipe that is full.  A busy loop on
// EAGAIN, or a failure, never gets there.  Node has no poll for a program to
// wait in: the WebAssembly build sleeps (futex(2)) between its tries.

TEST(NonBlocking, WaitsForInputAndForRoomInTheOutputPipe) {
    if (!faults::CanSeeSyscalls()) GTEST_SKIP() << "this system does not show which system call a process waits in";
    Pipe in(O_NONBLOCK), out(O_NONBLOCK);
    // The smallest pipe there is: the listings below do not fit into it.
    ASSERT_GE(fcntl(out.write, F_SETPIPE_SZ, 4096), 4096);
    const int capacity = fcntl(out.write, F_GETPIPE_SZ);

    // Sixteen-digit integers are exact doubles, listed in 19 characters.
    std::string first = "100\n", second;
    std::vector<std::string> entered, sorted;
    for (int i = 1; i <= 100; ++i) {
        std::string digits = std::to_string(1000000000000000LL + 100 - i);
        (i <= 50 ? first : second) += digits + "\n";
        entered.push_back(digits + ".00");
        sorted.insert(sorted.begin(), digits + ".00");
    }
    second += "\n";
    const std::string expected = Transcript(100, entered, sorted);
    ASSERT_GT(expected.size(), static_cast<std::size_t>(capacity));

    e2e::Child child(faults::WithStreams(Stream::UseFd(in.read), Stream::UseFd(out.write), Stream::MakePipe()));
    Pipe::Close(in.read);
    Pipe::Close(out.write);

    // Half the input: the program reads it and then waits for more.
    ASSERT_TRUE(WriteAll(in.write, first));
    ASSERT_TRUE(faults::WaitUntilPolling(child.Pid())) << "the program does not wait in poll for more input";
    ASSERT_TRUE(WriteAll(in.write, second));
    Pipe::Close(in.write);

    // The output pipe fills, and the program waits for room.
    int queued = 0;
    auto until = e2e::Clock::now() + faults::kDeadline;
    while (queued < capacity && e2e::Clock::now() < until) {
        ASSERT_EQ(ioctl(out.read, FIONREAD, &queued), 0);
    }
    ASSERT_EQ(queued, capacity) << "the output pipe never filled";
    ASSERT_TRUE(faults::WaitUntilPolling(child.Pid()))
        << "the program does not wait in poll for room in the output pipe";

    std::string shown;
    child.ReadToEnd(out.read, shown);
    e2e::Outcome outcome = child.Finish();
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(shown), Escape(expected));
    EXPECT_EQ(Escape(outcome.err), "");
}

// ---------------------------------------------------------------------------
// Standard output on a full device or closed, standard error closed or full,
// alone and together.

struct Descriptors {
    const char* name;
    Stream out, err;
    std::string input;
    int status;
    std::string shown;  // standard output, when it is a pipe
    const char* cls;    // the report, when standard error is a pipe and status is 1
    const char* message;
};

void PrintTo(const Descriptors& c, std::ostream* os) {
    *os << c.name;
}

std::vector<Descriptors> DescriptorCases() {
    const Stream pipe = Stream::MakePipe();
    const Stream closed = Stream::MakeClosed();
    const Stream full = Stream::OpenPath("/dev/full", O_WRONLY);
    return {
        // /dev/full is a character device: every statement is written out
        // at its end, and the size prompt's write fails.
        {"FullDevice", full, pipe, kSize3Input, 1, "", "EInOutError", "Disk full"},
        {"ClosedShortDialogue", closed, pipe, kSize3Input, 1, "", "EInOutError", "I/O error 105"},
        {"ClosedLongDialogue", closed, pipe, Size100Input(), 1, "", "EInOutError", "I/O error 105"},
        {"ClosedWithStandardErrorClosed", closed, closed, kSize3Input, 1, "", nullptr, nullptr},
        {"FullWithStandardErrorClosed", full, closed, kSize3Input, 1, "", nullptr, nullptr},
        {"StandardErrorClosedWhenTheInputFails", pipe, closed, "2\n1\nx\n\n", 1, Prompts(2), nullptr, nullptr},
        {"StandardErrorClosedWhenAnElementOverflows", pipe, closed, "2\n1E309\n2\n\n", 1, Prompts(1), nullptr, nullptr},
        {"StandardErrorClosedCompleteRun", pipe, closed, kSize3Input, 0, kSize3Output, nullptr, nullptr},
        {"StandardErrorFullWhenTheInputFails", pipe, full, "abc\n", 1, Prompts(0), nullptr, nullptr},
    };
}

class Streams : public ::testing::TestWithParam<Descriptors> {};

TEST_P(Streams, EndWithTheirStatusAndReport) {
    const Descriptors& c = GetParam();
    e2e::Outcome outcome = e2e::RunProgram(faults::WithStreams(Stream::MakePipe(), c.out, c.err), c.input);
    // Under Node a closed standard output is /dev/null, which takes the
    // whole dialogue.
    const bool closedIsNull = e2e::TheTarget().web && c.out.kind == Stream::Kind::Closed;
    ASSERT_TRUE(EndedWith(outcome, closedIsNull ? 0 : c.status));
    EXPECT_EQ(Escape(outcome.out), Escape(c.shown));
    if (c.cls != nullptr && !closedIsNull) {
        EXPECT_TRUE(IsReport(outcome.err, c.cls, c.message));
    } else {
        EXPECT_EQ(Escape(outcome.err), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Standard, Streams, ::testing::ValuesIn(DescriptorCases()),
                         [](const ::testing::TestParamInfo<Descriptors>& test) {
                             return std::string(test.param.name);
                         });

// ---------------------------------------------------------------------------
// A reader that leaves.  SIGPIPE is ignored by the program, so a write to a
// pipe without a reader fails with EPIPE, I/O error 32, and is reported;
// the program is never killed by the signal.

TEST(ReaderLeaves, AfterTheFirstBufferTheNextWriteFailsAndIsReported) {
    Pipe out;
    e2e::Child child(faults::WithStreams(Stream::MakePipe(), Stream::UseFd(out.write), Stream::MakePipe()));
    Pipe::Close(out.write);

    // Twenty elements: the prompts fill one buffer and part of the next, and
    // the program then waits for element 21.
    std::string input = Size100Input();
    std::size_t cut = 0;
    for (int line = 0; line < 21; ++line) cut = input.find('\n', cut) + 1;
    ASSERT_TRUE(child.Write(input.substr(0, cut)));
    std::string shown;
    ASSERT_TRUE(child.ReadUntilSize(out.read, shown, 128)) << Escape(shown);
    EXPECT_EQ(Escape(shown), Escape(Prompts(100).substr(0, 128)));

    Pipe::Close(out.read);
    child.Write(input.substr(cut));  // the program may stop reading before the end
    e2e::Outcome outcome = child.Finish();
    ASSERT_TRUE(EndedWith(outcome, 1));
    EXPECT_TRUE(IsReport(outcome.err, "EInOutError", "I/O error 32"));
}

struct Gone {
    const char* name;
    std::string input;
};

void PrintTo(const Gone& c, std::ostream* os) {
    *os << c.name;
}

class ReaderGoneBeforeTheStart : public ::testing::TestWithParam<Gone> {};

TEST_P(ReaderGoneBeforeTheStart, FirstWriteFails) {
    const Gone& c = GetParam();
    Pipe out;
    Pipe::Close(out.read);
    e2e::Child child(faults::WithStreams(Stream::MakePipe(), Stream::UseFd(out.write), Stream::MakePipe()));
    Pipe::Close(out.write);
    child.Write(c.input);
    e2e::Outcome outcome = child.Finish();
    ASSERT_TRUE(EndedWith(outcome, 1));
    EXPECT_TRUE(IsReport(outcome.err, "EInOutError", "I/O error 32"));
}

INSTANTIATE_TEST_SUITE_P(Pipe, ReaderGoneBeforeTheStart,
                         ::testing::Values(
                             // Only the last write-out at the end writes; output that
                             // could not be written is reported, never a success.
                             Gone{"ShortDialogue", kSize3Input},
                             // The first full buffer fails.
                             Gone{"LongDialogue", Size100Input()},
                             // The write-out before the report fails, and is reported instead.
                             Gone{"MalformedSize", "abc\n"}),
                         [](const ::testing::TestParamInfo<Gone>& test) { return std::string(test.param.name); });

}  // namespace
