// Runs the built program as a child process with chosen standard
// descriptors (pipes, files, devices, closed descriptors, a pseudo-terminal)
// and collects what it writes and how it ends.  Every wait is bounded by the
// child's kill deadline: a child still running then is killed with SIGKILL
// and the outcome says so, so no test can hang.  The program and what runs
// it (an emulator such as qemu-user, Wine's loader, a script's interpreter)
// are given on the test program's command line (ReadTarget), so the same
// tests run on every build; the child is then the runner.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

#include <gtest/gtest.h>

#include "report_check.h"

namespace e2e {

using Millis = std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The program under test and how it is started.
struct Target {
    std::string program;              // --program=PATH; the build's vektor when not given
    std::vector<std::string> runner;  // --runner=WORD, once for each word of its command
    std::string argv0Option;          // --argv0-option=OPTION: the runner's option that sets argv[0]
    std::string module;               // --module=NAME; the program's file name when not given
    std::string system = "linux";     // --system=linux|win32|win64|web: the table of machines' debian column
    bool windows = false;             // a Windows executable: system win32 or win64
    // The WebAssembly build under Node.js: system web.  Node opens /dev/null
    // in place of a standard stream that is closed when it starts, so the
    // program finds that device where another build finds no stream.
    bool web = false;
    // --deadline-ms=N: each run is killed this long after its start.  A
    // guard against a hang, far beyond any run of a loaded machine.
    Millis deadline{30000};
};
// Takes the target's options out of argv (after GoogleTest has taken its
// own) and sets the environment that --env=NAME=VALUE gives (--env=NAME
// removes NAME) for every child.  False, with a message, on any other
// argument.
bool ReadTarget(int& argc, char** argv);
const Target& TheTarget();
// The path of the program under test.
const std::string& ProgramPath();
// The name that the program's failure reports give as the module.
const std::string& ModuleName();
// Whether a runner starts the program (an emulator or Wine), not the kernel.
bool Emulated();
// The command that starts it: the runner's words and the path.
std::vector<std::string> ProgramCommand();
// Why the runner cannot start here (it is missing, or this kernel cannot
// run it), or empty when it can, or when there is no runner.
std::string RunnerProblem();

// How one standard descriptor (0, 1 or 2) of the child is set up.
struct Stream {
    enum class Kind { Pipe, Closed, Path, Fd };
    Kind kind = Kind::Pipe;
    std::string path;  // Path: opened in the child with flags
    int flags = 0;
    int fd = -1;  // Fd: a descriptor of the test process, duplicated

    static Stream MakePipe() { return {}; }
    static Stream MakeClosed() { return {Kind::Closed, {}, 0, -1}; }
    static Stream OpenPath(std::string p, int openFlags) { return {Kind::Path, std::move(p), openFlags, -1}; }
    static Stream UseFd(int descriptor) { return {Kind::Fd, {}, 0, descriptor}; }
};

struct Options {
    std::string program = ProgramPath();
    // The program is one of this machine's (a shell), which is not started
    // through the runner.
    bool hostProgram = false;
    // argv[0]; empty means the program path.
    std::string argv0;
    // The arguments after argv[0].
    std::vector<std::string> args;
    // Working directory of the child; empty means the test's own.
    std::string cwd;
    Stream in, out, err;
    Millis killAfter = TheTarget().deadline;
};

struct Outcome {
    std::string out;      // bytes read from a stdout pipe
    std::string err;      // bytes read from a stderr pipe
    bool exited = false;  // ended by exit(); status holds the code
    int status = -1;
    int signal = 0;         // the signal that ended it, if any
    bool timedOut = false;  // killed at the deadline
};

// Prints an outcome readably in failure messages.
std::string Describe(const Outcome& outcome);
// Shows bytes with control characters escaped, for failure messages.
using vektor::testing::Escape;

class Child {
public:
    explicit Child(const Options& options);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The test's ends of the pipes; -1 for a stream that is not a pipe.
    int InFd() const { return in_; }
    int OutFd() const { return out_; }
    int ErrFd() const { return err_; }

    // Writes all bytes to the child's stdin pipe.  False when the child has
    // gone (EPIPE) or the deadline passed.
    bool Write(std::string_view bytes);
    void CloseIn();

    // Reads from fd (one of the pipes, or any descriptor such as a pty
    // master) into acc until acc holds at least size bytes.  False at end of
    // data, or when the kill deadline passes first (the child is killed).
    // Bytes that must come are waited for this way: however loaded the
    // machine, only a program that never sends them fails.
    bool ReadUntilSize(int fd, std::string& acc, std::size_t size);
    // Reads whatever arrives on fd during the window, until end of data.
    // True if end of data was seen.
    bool ReadFor(int fd, std::string& acc, Millis window);
    // Reads fd to end of data (EOF, or EIO on a pty master) within the kill
    // deadline; true if the end was reached.
    bool ReadToEnd(int fd, std::string& acc);

    // Closes stdin, reads the stdout and stderr pipes to their end, and
    // waits for the child; kills it at the deadline.  The outcome holds
    // only the bytes read here, not those taken by the Read calls above.
    Outcome Finish();

    pid_t Pid() const { return pid_; }
    bool TimedOut() const { return timedOut_; }

private:
    // A system call that the start needs failed: the test fails, and the
    // child counts as ended without a status.
    void NotStarted(const char* call);
    void Kill();
    Millis Remaining() const;

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    Clock::time_point deadline_;
    bool timedOut_ = false;
    bool reaped_ = false;
    int waitStatus_ = 0;
};

// Runs the child with the input written to a stdin pipe (when stdin is a
// pipe), which is then closed, and collects everything.  A run of a Windows
// executable that Wine itself failed (harness.cpp says how it shows) is
// made again, at most twice, and says so on standard output.
Outcome RunProgram(const Options& options, std::string_view input);
Outcome RunProgram(std::string_view input);

// A pseudo-terminal in raw mode: no echo, no line editing and no output
// processing (no LF to CR LF), so the master sees the program's bytes
// exactly.
struct Pty {
    int master = -1;
    int slave = -1;
    Pty();
    ~Pty();
    void CloseSlave();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;
};

// A temporary directory removed with everything in it at the end.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string File(std::string_view name) const { return path + "/" + std::string(name); }
};

std::string ReadFile(const std::string& path);

// Checks stderr for exactly one failure report of the class and message
// (any message when none is given), naming the module.
using vektor::testing::IsReport;

// Checks the ending: exited normally with the status, not killed.
::testing::AssertionResult EndedWith(const Outcome& outcome, int status);

}  // namespace e2e
