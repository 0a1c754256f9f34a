#include "harness.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#ifndef VEKTOR_PROGRAM
#error "VEKTOR_PROGRAM must name the built program"
#endif

namespace e2e {

namespace {

// The test process itself: SIGPIPE ignored, so that writing to a child that
// has gone gives EPIPE instead of killing the test; and descriptors 0 to 2
// open, so that no pipe or file of a test lands on them by accident (CI may
// start the tests without standard input).  The child gets SIGPIPE back to
// its default before exec, so the program is tested with the disposition a
// shell would give it.  Made once, by the first caller: the reading of the
// target, before any test opens a file, or a child's start.
void Prepare() {
    static std::once_flag once;
    std::call_once(once, [] {
        std::signal(SIGPIPE, SIG_IGN);
        for (int fd = 0; fd < 3; ++fd) {
            if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
                int opened = open("/dev/null", O_RDWR);
                if (opened != fd && opened >= 0) {
                    dup2(opened, fd);
                    close(opened);
                }
            }
        }
    });
}

Target& MutableTarget() {
    static Target target = [] {
        Target t;
        t.program = VEKTOR_PROGRAM;
        return t;
    }();
    return target;
}

// Setting the descriptor to -1 makes a second call harmless, so an explicit close and a later
// destructor can both use this without closing a reused number.
void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The wait of one poll(2) until the time, at most a minute (a caller that
// waits longer polls again).
int PollMillis(Clock::time_point until) {
    auto left = std::chrono::duration_cast<Millis>(until - Clock::now()).count();
    if (left <= 0) return 0;
    return static_cast<int>(std::min<long long>(left + 1, 60000));
}

// One read from fd into acc.  1: bytes read; 0: end of data (EOF, or EIO on
// a pty master whose slave side is all closed); -1: nothing this time.
int ReadOnce(int fd, std::string& acc) {
    char buffer[65536];
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
        acc.append(buffer, static_cast<std::size_t>(got));
        return 1;
    }
    if (got == 0) return 0;
    if (errno == EINTR || errno == EAGAIN) return -1;
    return 0;  // EIO from a pty master, or any hard error: no more data
}

}  // namespace

bool ReadTarget(int& argc, char** argv) {
    Prepare();
    Target& target = MutableTarget();
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&](std::string_view option, auto&& take) {
            if (arg.substr(0, option.size()) != option) return false;
            take(std::string(arg.substr(option.size())));
            return true;
        };
        bool known = value("--program=", [&](std::string v) { target.program = std::move(v); }) ||
                     value("--runner=", [&](std::string v) { target.runner.push_back(std::move(v)); }) ||
                     value("--argv0-option=", [&](std::string v) { target.argv0Option = std::move(v); }) ||
                     value("--module=", [&](std::string v) { target.module = std::move(v); }) ||
                     value("--system=", [&](std::string v) { target.system = std::move(v); }) ||
                     value("--deadline-ms=", [&](std::string v) { target.deadline = Millis(std::stol(v)); }) ||
                     value("--env=", [](std::string v) {
                         std::size_t is = v.find('=');
                         if (is == std::string::npos) {
                             unsetenv(v.c_str());
                         } else {
                             setenv(v.substr(0, is).c_str(), v.c_str() + is + 1, 1);
                         }
                     });
        if (!known) {
            std::fprintf(stderr,
                         "%s: unknown argument %s (the target: --program=PATH --runner=WORD... "
                         "--argv0-option=OPTION --module=NAME --system=linux|win32|win64|web --deadline-ms=N "
                         "--env=NAME[=VALUE])\n",
                         argv[0], argv[i]);
            return false;
        }
    }
    target.windows = target.system.rfind("win", 0) == 0;
    target.web = target.system == "web";
    if (target.module.empty()) target.module = target.program.substr(target.program.find_last_of('/') + 1);
    argc = 1;
    return true;
}

const Target& TheTarget() {
    return MutableTarget();
}

const std::string& ProgramPath() {
    return TheTarget().program;
}

const std::string& ModuleName() {
    return TheTarget().module;
}

bool Emulated() {
    return !TheTarget().runner.empty();
}

std::vector<std::string> ProgramCommand() {
    std::vector<std::string> command = TheTarget().runner;
    command.push_back(ProgramPath());
    return command;
}

std::string RunnerProblem() {
    if (!Emulated()) return {};
    const std::string& runner = TheTarget().runner.front();
    // The runner only has to start: its --version is not waited for.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return std::string("pipe2: ") + std::strerror(errno);
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_RDWR);
        for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
        const char* argv[] = {runner.c_str(), "--version", nullptr};
        execv(runner.c_str(), const_cast<char* const*>(argv));
        int failure = errno;
        ssize_t ignored = write(report[1], &failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }
    close(report[1]);
    int failure = 0;
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    if (got != static_cast<ssize_t>(sizeof failure)) return {};
    return "the runner " + runner + " cannot start here: " + std::strerror(failure);
}

std::string Describe(const Outcome& outcome) {
    std::ostringstream text;
    // The deadline is tested first because Finish leaves exited and signal unset after a timeout.
    // The last branch is reached when no wait status was obtained, as after NotStarted.
    if (outcome.timedOut)
        text << "killed at the deadline";
    else if (outcome.exited)
        text << "exit status " << outcome.status;
    else if (outcome.signal != 0)
        text << "ended by signal " << outcome.signal << " (" << strsignal(outcome.signal) << ")";
    else
        text << "not ended";
    text << "; stdout \"" << Escape(outcome.out) << "\"; stderr \"" << Escape(outcome.err) << "\"";
    return text.str();
}

Child::Child(const Options& options) {
    Prepare();
    deadline_ = Clock::now() + options.killAfter;

    const Stream* streams[3] = {&options.in, &options.out, &options.err};
    int childEnd[3] = {-1, -1, -1};
    int* parentEnd[3] = {&in_, &out_, &err_};
    for (int i = 0; i < 3; ++i) {
        if (streams[i]->kind != Stream::Kind::Pipe) continue;
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            NotStarted("pipe2");
            return;
        }
        childEnd[i] = i == 0 ? ends[0] : ends[1];
        *parentEnd[i] = i == 0 ? ends[1] : ends[0];
    }

    // Everything the child needs is made before fork: after it, the child
    // only makes system calls.
    std::string argv0 = options.argv0.empty() ? options.program : options.argv0;
    std::vector<std::string> arguments = options.args;
    std::vector<char*> argv;
    const bool emulated = Emulated() && !options.hostProgram;
    std::vector<std::string> runner = TheTarget().runner;
    if (emulated) {
        // The runner, given the program's argv[0] where it has an option
        // for it, then the program.
        if (!TheTarget().argv0Option.empty()) {
            runner.push_back(TheTarget().argv0Option);
            runner.push_back(argv0);
        }
        for (std::string& word : runner) argv.push_back(word.data());
        argv.push_back(const_cast<char*>(options.program.c_str()));
    } else {
        argv.push_back(argv0.data());
    }
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const char* program = emulated ? argv[0] : options.program.c_str();
    const char* cwd = options.cwd.empty() ? nullptr : options.cwd.c_str();
    const char* paths[3];
    int pathFlags[3];
    int given[3];
    Stream::Kind kinds[3];
    for (int i = 0; i < 3; ++i) {
        kinds[i] = streams[i]->kind;
        paths[i] = streams[i]->path.c_str();
        pathFlags[i] = streams[i]->flags;
        given[i] = streams[i]->fd;
    }

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        NotStarted("pipe2");
        return;
    }

    pid_ = fork();
    if (pid_ == 0) {
        struct sigaction dfl {};
        dfl.sa_handler = SIG_DFL;
        sigaction(SIGPIPE, &dfl, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setsid();

        int source[3];
        int step = 0;  // which step failed, for the report
        for (int i = 0; i < 3; ++i) {
            switch (kinds[i]) {
                case Stream::Kind::Pipe:
                    source[i] = childEnd[i];
                    break;
                case Stream::Kind::Fd:
                    source[i] = given[i];
                    break;
                case Stream::Kind::Closed:
                    source[i] = -1;
                    break;
                case Stream::Kind::Path:
                    source[i] = open(paths[i], pathFlags[i] | O_CLOEXEC, 0644);
                    if (source[i] < 0) {
                        step = 1;
                        goto failed;
                    }
                    break;
            }
        }
        for (int i = 0; i < 3; ++i) {
            if (source[i] < 0) {
                close(i);
            } else if (source[i] == i) {
                fcntl(i, F_SETFD, 0);
            } else if (dup2(source[i], i) < 0) {
                step = 2;
                goto failed;
            }
        }
        if (cwd != nullptr && chdir(cwd) != 0) {
            step = 3;
            goto failed;
        }
        execv(program, argv.data());
        step = 4;
    failed:
        int failure[2] = {step, errno};
        ssize_t ignored = write(report[1], failure, sizeof failure);
        (void)ignored;
        _exit(127);
    }

    close(report[1]);
    for (int& fd : childEnd) CloseFd(fd);
    if (pid_ < 0) {
        NotStarted("fork");
        close(report[0]);
        return;
    }
    int failure[2];
    ssize_t got;
    do {
        got = read(report[0], failure, sizeof failure);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure)) {
        static const char* const steps[] = {"", "open", "dup2", "chdir", "exec"};
        ADD_FAILURE() << "starting " << options.program << (emulated ? " under " : "") << (emulated ? program : "")
                      << " failed at " << steps[failure[0]] << ": " << std::strerror(failure[1]);
    }
    if (in_ >= 0) fcntl(in_, F_SETFL, fcntl(in_, F_GETFL) | O_NONBLOCK);
}

Child::~Child() {
    // The check on pid_ matters: after a failed fork it is -1, and kill with -1 signals every
    // process the test may signal.
    if (!reaped_ && pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    CloseFd(in_);
    CloseFd(out_);
    CloseFd(err_);
}

// Setting reaped_ keeps the later methods from waiting for a process that does not exist, and the
// status -1 makes Finish report neither an exit nor a signal. Call it while errno still holds the
// failure.
void Child::NotStarted(const char* call) {
    ADD_FAILURE() << call << ": " << std::strerror(errno);
    reaped_ = true;
    waitStatus_ = -1;
}

// Waits for the process after SIGKILL so that no zombie stays. timedOut_ is set even if the child
// had already exited by itself, and Finish then reports a timeout rather than its status.
void Child::Kill() {
    if (reaped_ || pid_ <= 0) return;
    kill(pid_, SIGKILL);
    while (waitpid(pid_, &waitStatus_, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    timedOut_ = true;
}

Millis Child::Remaining() const {
    return std::chrono::duration_cast<Millis>(deadline_ - Clock::now());
}

bool Child::Write(std::string_view bytes) {
    if (in_ < 0) return false;
    while (!bytes.empty()) {
        ssize_t put = write(in_, bytes.data(), bytes.size());
        if (put > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(put));
            continue;
        }
        if (put < 0 && errno == EINTR) continue;
        if (put < 0 && errno == EAGAIN) {
            pollfd p{in_, POLLOUT, 0};
            int ready = poll(&p, 1, PollMillis(deadline_));
            if (ready == 0 && Clock::now() >= deadline_) {
                Kill();
                return false;
            }
            continue;
        }
        return false;  // EPIPE: the child has stopped reading for good
    }
    return true;
}

void Child::CloseIn() {
    CloseFd(in_);
}

bool Child::ReadUntilSize(int fd, std::string& acc, std::size_t size) {
    while (acc.size() < size) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, PollMillis(deadline_));
        if ((ready < 0 && errno == EINTR) || (ready == 0 && Clock::now() < deadline_)) continue;
        if (ready <= 0) {
            Kill();
            return false;
        }
        if (ReadOnce(fd, acc) == 0) return false;
    }
    return true;
}

bool Child::ReadFor(int fd, std::string& acc, Millis window) {
    Clock::time_point until = std::min(Clock::now() + window, deadline_);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int ready = poll(&p, 1, PollMillis(until));
        if ((ready < 0 && errno == EINTR) || (ready == 0 && Clock::now() < until)) continue;
        if (ready <= 0) return false;
        if (ReadOnce(fd, acc) == 0) return true;
    }
}

bool Child::ReadToEnd(int fd, std::string& acc) {
    // Remaining drops fractions of a millisecond; the extra one carries the window past the
    // deadline, and ReadFor then cuts it back to exactly that point.
    if (ReadFor(fd, acc, Remaining() + Millis(1))) return true;
    Kill();
    return false;
}

Outcome Child::Finish() {
    Outcome outcome;
    CloseIn();
    pollfd fds[2];
    std::string* sinks[2] = {&outcome.out, &outcome.err};
    int* ends[2] = {&out_, &err_};
    for (;;) {
        int count = 0;
        std::string* order[2];
        int* which[2];
        for (int i = 0; i < 2; ++i) {
            if (*ends[i] < 0) continue;
            fds[count] = {*ends[i], POLLIN, 0};
            order[count] = sinks[i];
            which[count] = ends[i];
            ++count;
        }
        if (count == 0) break;
        int ready = poll(fds, static_cast<nfds_t>(count), PollMillis(deadline_));
        if ((ready < 0 && errno == EINTR) || (ready == 0 && Clock::now() < deadline_)) continue;
        if (ready <= 0) {
            Kill();
            break;
        }
        for (int i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (ReadOnce(fds[i].fd, *order[i]) == 0) CloseFd(*which[i]);
        }
    }
    while (!reaped_) {
        pid_t done = waitpid(pid_, &waitStatus_, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            break;
        }
        if (done < 0 && errno != EINTR) {
            reaped_ = true;
            waitStatus_ = -1;
            break;
        }
        if (Clock::now() >= deadline_) {
            Kill();
            break;
        }
        usleep(2000);
    }
    outcome.timedOut = timedOut_;
    if (!timedOut_ && waitStatus_ != -1) {
        if (WIFEXITED(waitStatus_)) {
            outcome.exited = true;
            outcome.status = WEXITSTATUS(waitStatus_);
        } else if (WIFSIGNALED(waitStatus_)) {
            outcome.signal = WTERMSIG(waitStatus_);
        }
    }
    return outcome;
}

namespace {

// The bytes that a run left in a stream the test can read back: a pipe's,
// or those of the regular file that the stream is (a path opened for
// writing, or a descriptor of the test); none to be seen in a device or a
// closed stream.
std::optional<std::string> LeftIn(const Stream& stream, const std::string& piped) {
    struct stat st {};
    switch (stream.kind) {
        case Stream::Kind::Pipe:
            return piped;
        case Stream::Kind::Path:
            if ((stream.flags & O_ACCMODE) == O_RDONLY || stat(stream.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
                return std::nullopt;
            return ReadFile(stream.path);
        case Stream::Kind::Fd:
            // Opened afresh for reading: the test's descriptor may be open
            // for writing only.
            if (fstat(stream.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
            return ReadFile("/proc/self/fd/" + std::to_string(stream.fd));
        case Stream::Kind::Closed:
            break;
    }
    return std::nullopt;
}

// Why a run under Wine failed in Wine rather than in the program, or empty.
// Under qemu (Wine's 32-bit loader on a kernel without 32-bit support) the
// emulator now and then dies of a signal inside one of Wine's processes,
// and says so.  And on a loaded machine Wine's loader now and then ends
// with status 1 within milliseconds, before the program runs, writing
// nothing; the program never ends so where it can write its report to
// standard error.  Either is the test machine failing, not the program (a
// fault of the program reaches Wine's handler, never the emulator's).
std::string WineFailure(const Options& options, const Outcome& outcome) {
    const bool merged = options.err.kind == Stream::Kind::Fd && options.out.kind == Stream::Kind::Fd &&
                        options.err.fd == options.out.fd;
    const std::optional<std::string> out = LeftIn(options.out, outcome.out);
    const std::optional<std::string> err = merged ? out : LeftIn(options.err, outcome.err);
    if ((out.value_or("") + err.value_or("")).find("qemu: uncaught target signal") != std::string::npos) {
        return "the emulator under Wine died";
    }
    if (outcome.exited && outcome.status == 1 && err && err->empty() && out.value_or("").empty()) {
        return "Wine ended with status 1 before the program wrote a byte";
    }
    return {};
}

// Where each of the test's own descriptors stands, to be put back before a
// run is made again: its size (a file the run wrote to) and its offset (a
// file the run read).
struct FdMark {
    int fd;
    off_t size, offset;
};

std::vector<FdMark> MarkFds(const Options& options) {
    std::vector<FdMark> marks;
    for (const Stream* stream : {&options.in, &options.out, &options.err}) {
        struct stat st {};
        if (stream->kind == Stream::Kind::Fd && fstat(stream->fd, &st) == 0 && S_ISREG(st.st_mode)) {
            marks.push_back({stream->fd, st.st_size, lseek(stream->fd, 0, SEEK_CUR)});
        }
    }
    return marks;
}

}  // namespace

Outcome RunProgram(const Options& options, std::string_view input) {
    const std::vector<FdMark> marks = TheTarget().windows ? MarkFds(options) : std::vector<FdMark>{};
    for (int attempt = 1;; ++attempt) {
        Child child(options);
        if (child.InFd() >= 0) child.Write(input);
        Outcome outcome = child.Finish();
        const std::string failure = TheTarget().windows && !options.hostProgram ? WineFailure(options, outcome) : "";
        if (failure.empty() || attempt == 3) return outcome;
        std::printf("attempt %d: %s; the run is made again\n", attempt, failure.c_str());
        for (const FdMark& mark : marks) {
            if (ftruncate(mark.fd, mark.size) != 0 && errno != EINVAL && errno != EBADF) {
                ADD_FAILURE() << "ftruncate: " << std::strerror(errno);
            }
            lseek(mark.fd, mark.offset, SEEK_SET);
        }
    }
}

Outcome RunProgram(std::string_view input) {
    return RunProgram(Options{}, input);
}

Pty::Pty() {
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal.
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0) {
        ADD_FAILURE() << "posix_openpt: " << std::strerror(errno);
        return;
    }
    char name[128];
    if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
        ADD_FAILURE() << "pty setup: " << std::strerror(errno);
        return;
    }
    slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ADD_FAILURE() << "open " << name << ": " << std::strerror(errno);
        return;
    }
    termios mode{};
    if (tcgetattr(slave, &mode) != 0) {
        ADD_FAILURE() << "tcgetattr: " << std::strerror(errno);
        return;
    }
    cfmakeraw(&mode);  // no echo, no canonical input, no OPOST (so no ONLCR)
    // A read on the slave waits for at least one byte, with no timer. The settings belong to the
    // terminal, so they also hold for a child that is given this slave.
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    if (tcsetattr(slave, TCSANOW, &mode) != 0) ADD_FAILURE() << "tcsetattr: " << std::strerror(errno);
}

Pty::~Pty() {
    CloseFd(master);
    CloseFd(slave);
}

// While the test holds the slave open, the master sees no end of data even after the child has
// gone, so close it before reading the master to its end.
void Pty::CloseSlave() {
    CloseFd(slave);
}

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vektor-e2e-XXXXXX";
    // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp " << pattern << ": " << std::strerror(errno);
        return;
    }
    // path is set only on success; the destructor takes an empty path to mean there is nothing to
    // remove.
    path = buffer.data();
}

TempDir::~TempDir() {
    if (path.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

::testing::AssertionResult EndedWith(const Outcome& outcome, int status) {
    if (!outcome.timedOut && outcome.exited && outcome.status == status) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected exit status " << status << ", got " << Describe(outcome);
}

}  // namespace e2e
