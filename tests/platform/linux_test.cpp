// The Linux platform layer on real descriptors.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "platform/linux_errors.h"
#include "platform/platform.h"

namespace vektor::platform {
namespace {

// The module name of a program file, as LocateCode gives it, from a child:
// a copy of this test program started with VEKTOR_PLATFORM_CHILD set writes
// the name it finds on standard output before main, and ends.  Defined
// before every test, so that it runs before GoogleTest's own start-up,
// which fails in a folder too deep for getcwd.
constexpr const char* kChildVariable = "VEKTOR_PLATFORM_CHILD";

[[maybe_unused]] const bool kChildRan = [] {
    if (std::getenv(kChildVariable) == nullptr) return false;
    CodeLocation where{};
    LocateCode(nullptr, where);
    char name[4 * kMaxModuleName + 2];
    std::size_t n = ToAnsi(where.name, where.nameLength, name, sizeof name);
    // A line "0" after the name where descriptor 0 is open: LocateCode
    // leaves the descriptors as it found them.
    if (fcntl(STDIN_FILENO, F_GETFD) >= 0) {
        name[n++] = '\n';
        name[n++] = '0';
    }
    _exit(write(STDOUT_FILENO, name, n) == static_cast<ssize_t>(n) ? 0 : 1);
}();

// The test process's descriptors 0 to 2 are open, so that no pipe, file or
// folder of a test lands on one of them by accident when the tests are
// started without standard input.  A copy started as a child (above) has
// ended before this runs, and finds its descriptors as they were given.
[[maybe_unused]] const bool kStandardDescriptorsOpen = [] {
    for (int fd = 0; fd < 3; ++fd) {
        if (fcntl(fd, F_GETFD) == -1 && errno == EBADF && open("/dev/null", O_RDWR) != fd) return false;
    }
    return true;
}();

struct Pipe {
    int read = -1, write = -1;
    Pipe() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        read = fds[0];
        write = fds[1];
    }
    ~Pipe() {
        if (read >= 0) close(read);
        if (write >= 0) close(write);
    }
};

void SetNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

TEST(LinuxPlatform, FileTypes) {
    int null = open("/dev/null", O_RDWR);
    ASSERT_GE(null, 0);
    EXPECT_EQ(GetFileType(Handle{null}), FileType::Char);
    close(null);
    Pipe p;
    EXPECT_EQ(GetFileType(Handle{p.read}), FileType::Other);
    char path[] = "/tmp/vektor-platform-XXXXXX";
    int file = mkstemp(path);
    ASSERT_GE(file, 0);
    EXPECT_EQ(GetFileType(Handle{file}), FileType::Other);
    close(file);
    unlink(path);
    EXPECT_EQ(GetFileType(Handle{-1}), FileType::Unknown);
}

// A standard descriptor that is not open cannot be had; once it is open
// again it can.
TEST(LinuxPlatform, ClosedStandardDescriptor) {
    int saved = dup(STDIN_FILENO);
    ASSERT_GE(saved, 0);
    close(STDIN_FILENO);
    Handle h{};
    EXPECT_FALSE(GetStdHandle(StdStream::Input, h));
    ASSERT_EQ(dup2(saved, STDIN_FILENO), STDIN_FILENO);
    close(saved);
    EXPECT_TRUE(GetStdHandle(StdStream::Input, h));
    EXPECT_EQ(h.value, STDIN_FILENO);
}

struct ErrorCase {
    const char* what;
    std::int32_t code;
};

TEST(LinuxPlatform, WriteErrorsBecomeIoCodes) {
    StartUpPlatform();  // a pipe without reader then fails instead of killing us
    {
        SCOPED_TRACE("/dev/full");
        int full = open("/dev/full", O_WRONLY);
        ASSERT_GE(full, 0);
        EXPECT_EQ(WriteFile(Handle{full}, "x", 1), 101);  // Disk full
        close(full);
    }
    {
        SCOPED_TRACE("pipe without reader");
        Pipe p;
        close(p.read);
        p.read = -1;
        EXPECT_EQ(WriteFile(Handle{p.write}, "x", 1), EPIPE);
    }
    {
        SCOPED_TRACE("read-only descriptor");
        int null = open("/dev/null", O_RDONLY);
        EXPECT_EQ(WriteFile(Handle{null}, "x", 1), EBADF);
        close(null);
    }
}

// Every errno that the mapping names, and one it passes on.
TEST(LinuxPlatform, ErrorNumbersBecomeIoCodes) {
    const struct {
        int error;
        std::int32_t code;
    } cases[] = {
        {ENOSPC, kIoDiskFull},
        {EDQUOT, kIoDiskFull},  // folded into the console's own codes
        {EACCES, kIoAccessDenied},
        {EPERM, kIoAccessDenied},
        {ENOENT, kIoFileNotFound},
        {EMFILE, kIoTooManyOpenFiles},
        {ENFILE, kIoTooManyOpenFiles},
        {3, 1003},
        {5, 1005},
        {100, 1100},
        {101, 1101},  // the console's own numbers, moved away
        {104, 1104},
        {105, 1105},
        {106, 1106},
        {EPIPE, EPIPE},
        {EISDIR, EISDIR},  // the rest as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IoCodeOf(c.error), c.code) << "errno " << c.error;
    }
}

// The end of the data is a read of no byte and no error, whatever errno
// held before.
TEST(LinuxPlatform, EndOfDataIsNoError) {
    Pipe p;
    close(p.write);
    p.write = -1;
    char buffer[8];
    std::uint32_t count = 99;
    errno = ENOSPC;
    EXPECT_EQ(ReadFile(Handle{p.read}, buffer, sizeof buffer, count), 0);
    EXPECT_EQ(count, 0u);
}

TEST(LinuxPlatform, ReadingADirectoryFails) {
    int dir = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(dir, 0);
    char buffer[128];
    std::uint32_t count = 99;
    EXPECT_EQ(ReadFile(Handle{dir}, buffer, sizeof buffer, count), EISDIR);
    close(dir);
}

// A non-blocking pipe is waited on, and a write larger than the pipe holds is
// carried on after each short write until every byte is written.
TEST(LinuxPlatform, NonBlockingDescriptorsWaitAndWriteInFull) {
    Pipe p;
    SetNonBlocking(p.write);
    SetNonBlocking(p.read);
    std::string payload(1 << 20, 'v');
    for (std::size_t i = 0; i < payload.size(); i += 4093) payload[i] = static_cast<char>('a' + i % 26);
    std::string received;
    std::thread reader([&] {
        char buffer[128];
        for (;;) {
            std::uint32_t count = 0;
            ASSERT_EQ(ReadFile(Handle{p.read}, buffer, sizeof buffer, count), 0);
            if (count == 0) return;
            received.append(buffer, count);
        }
    });
    EXPECT_EQ(WriteFile(Handle{p.write}, payload.data(), static_cast<std::uint32_t>(payload.size())), 0);
    close(p.write);
    p.write = -1;
    reader.join();
    EXPECT_EQ(received, payload);
}

TEST(LinuxPlatform, CodePagesAreUtf8) {
    struct Case {
        std::u16string text;
        std::string bytes;
    };
    const Case cases[] = {
        {u"Zadej rozmer: ", "Zadej rozmer: "},
        {u"\u00e9\u20ac", "\xc3\xa9\xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xef\xbf\xbdx"},  // unpaired surrogate
        {std::u16string(1, char16_t(0xDC00)), "\xef\xbf\xbd"},
        {std::u16string{u'x', char16_t(0xDBFF)}, "x\xef\xbf\xbd"},                      // a high surrogate at the end
        {std::u16string(1, char16_t(0xDBFF)) + u"\uE000", "\xef\xbf\xbd\xee\x80\x80"},  // and before no low one
    };
    for (const Case& c : cases) {
        char out[64];
        std::size_t n = ToAnsi(c.text.data(), c.text.size(), out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.bytes);
        n = ToOem(c.text.data(), c.text.size(), out, sizeof out);
        EXPECT_EQ(std::string(out, n), c.bytes);
    }
}

// A text is its length alone: a high surrogate that ends it is unpaired even
// where a low one follows it in memory.  Every lone surrogate, the ends of
// both ranges included, becomes U+FFFD.
TEST(LinuxPlatform, ConversionTakesTheTextsLengthAndLoneSurrogates) {
    struct Case {
        const char* what;
        std::u16string memory;
        std::size_t length;
        std::string bytes;
    };
    const std::u16string pair = u"x\U0001F600";
    const Case cases[] = {
        {"a high surrogate at the end, a low one after it", pair, 2, "x\xef\xbf\xbd"},
        {"the pair itself", pair, 3, "x\xf0\x9f\x98\x80"},
        {"U+D800 alone", std::u16string{char16_t(0xD800), u'y'}, 2, "\xef\xbf\xbdy"},
        {"U+DBFF alone", std::u16string{char16_t(0xDBFF), u'y'}, 2, "\xef\xbf\xbdy"},
        {"U+DC00 alone", std::u16string{char16_t(0xDC00), u'y'}, 2, "\xef\xbf\xbdy"},
        {"U+DFFF alone", std::u16string{char16_t(0xDFFF), u'y'}, 2, "\xef\xbf\xbdy"},
        {"U+D7FF and U+E000", std::u16string{char16_t(0xD7FF), char16_t(0xE000)}, 2, "\xed\x9f\xbf\xee\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char out[16];
        EXPECT_EQ(std::string(out, ToAnsi(c.memory.data(), c.length, out, sizeof out)), c.bytes);
    }
}

// The capacity is filled to its last byte, and a character whose bytes do not
// fit in what is left ends the conversion without any of them.
TEST(LinuxPlatform, ConversionFillsItsWholeCapacity) {
    struct Case {
        const char* what;
        std::u16string text;
        std::size_t capacity;
        std::string bytes;
    };
    const std::u16string euros(64, u'\u20ac');  // three bytes each
    std::string euroBytes;
    for (int i = 0; i < 64; ++i) euroBytes += "\xe2\x82\xac";
    const Case cases[] = {
        {"64 three-byte characters in 3 x 64", euros, 3 * 64, euroBytes},
        {"the last one does not fit", euros, 3 * 64 - 1, euroBytes.substr(0, 3 * 63)},
        {"ASCII up to the capacity", u"abcdef", 4, "abcd"},
        {"ASCII, then a character that fits exactly", u"ab\u00e9", 4, "ab\xc3\xa9"},
        {"ASCII, then a character that does not fit", u"abc\u00e9", 4, "abc"},
        {"a surrogate pair in its last four bytes", u"ab\U0001F600", 6, "ab\xf0\x9f\x98\x80"},
        {"a surrogate pair one byte short", u"ab\U0001F600", 5, "ab"},
        {"nothing fits", u"\u20ac", 2, ""},
        {"no capacity", u"a", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out(c.capacity + 8, '#');
        std::size_t n = ToAnsi(c.text.data(), c.text.size(), out.data(), c.capacity);
        EXPECT_EQ(out.substr(0, n), c.bytes);
        EXPECT_EQ(out.substr(n), std::string(c.capacity + 8 - n, '#')) << "written past the text";
    }
}

// The module is named after the running file, and a code address of it lies
// at a small offset from its load address.
TEST(LinuxPlatform, LocatesCodeInTheExecutable) {
    CodeLocation where{};
    LocateCode(reinterpret_cast<const void*>(&LocateCode), where);
    EXPECT_EQ(std::u16string(where.name, where.nameLength), u"platform_tests");
    EXPECT_GT(where.offset, 0u);
    EXPECT_LT(where.offset, 64u << 20);
    // No address at all (a failure that no code raised) is at offset 0.
    LocateCode(nullptr, where);
    EXPECT_EQ(std::u16string(where.name, where.nameLength), u"platform_tests");
    EXPECT_EQ(where.offset, 0u);
}

// A folder of its own under the system's temporary folder, removed with all
// it holds.
struct TemporaryFolder {
    std::string path;
    TemporaryFolder() {
        char name[] = "/tmp/vektor-platform-XXXXXX";
        EXPECT_NE(mkdtemp(name), nullptr);
        path = name;
    }
    ~TemporaryFolder() {
        std::string command = "rm -rf '" + path + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
};

// Copies this test program to the file name in the folder (a descriptor).
bool CopySelf(int folder, const std::string& name) {
    int from = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    int to = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0700);
    bool ok = from >= 0 && to >= 0;
    char buffer[1 << 16];
    for (ssize_t n; ok && (n = read(from, buffer, sizeof buffer)) > 0;) {
        ok = write(to, buffer, static_cast<std::size_t>(n)) == n;
    }
    if (from >= 0) close(from);
    if (to >= 0) close(to);
    return ok;
}

// The name that the copy at path (relative to the folder) finds for itself,
// started from that folder, with standard input closed when asked; nothing
// when the copy cannot be started here, or would not be the program that
// the emulator describes (tests of a cross build).
std::optional<std::string> ChildModuleName(int folder, const std::string& path, bool closeStandardInput) {
#if defined(VEKTOR_UNDER_EMULATOR)
    return std::nullopt;
#endif
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(STDIN_FILENO);
        if (!closeStandardInput && open("/dev/null", O_RDONLY) != STDIN_FILENO) _exit(126);
        if (fchdir(folder) != 0) _exit(126);
        setenv(kChildVariable, "1", 1);
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::string name;
    char buffer[1024];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) name.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return std::nullopt;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path << ": status " << status;
    return name;
}

// The bare name of the file, whatever it is called: a character outside the
// Basic Multilingual Plane is a surrogate pair in the name, and a file may
// itself be named with the mark that the kernel gives a removed one.  With
// standard input closed, the descriptor that tells a file so named from a
// removed one is descriptor 0.
TEST(LinuxPlatform, ModuleIsNamedAfterAnyFileName) {
    struct Case {
        std::string name;
        bool closeStandardInput;
        std::string bytes;  // the name found, in UTF-8
    };
    const std::string replacement = "\xef\xbf\xbd";
    const Case cases[] = {
        {"\xf0\x9f\x98\x80", false, "\xf0\x9f\x98\x80"},  // U+1F600
        {"a\xf0\x9f\x98\x80"
         "b",
         false,
         "a\xf0\x9f\x98\x80"
         "b"},
        {"\xf4\x8f\xbf\xbf", false, "\xf4\x8f\xbf\xbf"},  // U+10FFFF, the last code point
        // U+D800 and U+DFFF in three bytes each are no character: each
        // byte is replaced.
        {"x\xed\xa0\x80", false, "x" + replacement + replacement + replacement},
        {"x\xed\xbf\xbf", false, "x" + replacement + replacement + replacement},
        {"sortit (deleted)", false, "sortit (deleted)"},
        {"sortit (deleted)", true, "sortit (deleted)"},
        {"sortit", true, "sortit"},
    };
    TemporaryFolder folder;
    int dir = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + (c.closeStandardInput ? ", standard input closed" : ""));
        ASSERT_TRUE(CopySelf(dir, c.name));
        std::optional<std::string> name = ChildModuleName(dir, "./" + c.name, c.closeStandardInput);
        if (!name) {
            close(dir);
            GTEST_SKIP() << "a copy of the test program cannot be started here (under a user-mode emulator)";
        }
        EXPECT_EQ(*name, c.bytes + (c.closeStandardInput ? "" : "\n0"));
    }
    close(dir);
}

// From a folder deeper than the kernel names a path (4096 bytes), the path
// of the running file cannot be read; the name is the one it was started by.
TEST(LinuxPlatform, ModuleIsNamedFromADeepFolder) {
    TemporaryFolder folder;
    int dir = open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const std::string part(200, 'd');
    for (int depth = 0; depth < 22; ++depth) {  // 22 × 201 bytes
        ASSERT_EQ(mkdirat(dir, part.c_str(), 0700), 0);
        int deeper = openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        close(dir);
        ASSERT_GE(deeper, 0);
        dir = deeper;
    }
    ASSERT_TRUE(CopySelf(dir, "sortit"));
    std::optional<std::string> name = ChildModuleName(dir, "./sortit", false);
    close(dir);
    if (!name) GTEST_SKIP() << "a copy of the test program cannot be started here (under a user-mode emulator)";
    EXPECT_EQ(*name, "sortit\n0");
}

// A child stopped by this alarm has hung (a loop that never ends): a guard
// far beyond the milliseconds that a right run takes on a loaded machine.
constexpr unsigned kHangSeconds = 60;

// The outcome of body run in a child, whose return value is the child's exit
// status: 0 passed, 77 skipped (the child cannot set up what body needs);
// a child that does not end within kHangSeconds is stopped by its alarm.
enum class ChildOutcome { Passed, Failed, Hung, Skipped };

template <typename Body>
ChildOutcome InChild(Body body) {
    pid_t child = fork();
    if (child == 0) {
        alarm(kHangSeconds);
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) return ChildOutcome::Hung;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77) return ChildOutcome::Skipped;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildOutcome::Passed : ChildOutcome::Failed;
}

// A seccomp filter under which every write(2) to the descriptor returns 0
// without writing: the error number 0 that the filter gives is the result.
bool WritesTakeNoByte(int fd) {
    constexpr std::uint32_t kLowHalf = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? 0 : 4;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_write, 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + kLowHalf),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(fd), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter{static_cast<unsigned short>(std::size(program)), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// A write that takes no byte and reports no error fails the request with the
// moved EIO, 1005, rather than being made again for ever.
TEST(LinuxPlatform, WriteThatTakesNoByteFails) {
    Pipe p;
    ChildOutcome outcome = InChild([&] {
        if (!WritesTakeNoByte(p.write)) return 77;
        return WriteFile(Handle{p.write}, "x", 1) == IoCodeOf(EIO) ? 0 : 1;
    });
    if (outcome == ChildOutcome::Skipped) GTEST_SKIP() << "no seccomp filter can be installed here";
    EXPECT_EQ(outcome, ChildOutcome::Passed);
}

// A non-blocking standard input whose wait cannot be made (poll fails,
// here for a limit of 0 descriptors) is read again until its data comes,
// rather than the failing wait being made again for ever.
TEST(LinuxPlatform, FailingWaitIsNotMadeAgain) {
    Pipe p, ready;
    SetNonBlocking(p.read);
    pid_t reader = fork();
    if (reader == 0) {
        alarm(kHangSeconds);
        const rlimit none = {0, 0};
        if (setrlimit(RLIMIT_NOFILE, &none) != 0) _exit(77);
        pollfd probe{p.read, POLLIN, 0};
        if (poll(&probe, 1, 0) >= 0) _exit(77);  // poll does not fail here
        // Tells the test that the read is about to start on the empty pipe.
        if (write(ready.write, "r", 1) != 1) _exit(1);
        char byte = 0;
        std::uint32_t count = 0;
        _exit(ReadFile(Handle{p.read}, &byte, 1, count) == 0 && count == 1 && byte == 'x' ? 0 : 1);
    }
    close(ready.write);
    ready.write = -1;
    char started = 0;
    if (read(ready.read, &started, 1) == 1) {
        // The data comes while the read waits.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_EQ(write(p.write, "x", 1), 1);
    }
    int status = 0;
    waitpid(reader, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "poll does not fail under a limit of 0 descriptors here";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM ? "the read never ended" : "the read failed");
}

// A standard descriptor whose type cannot be told is given back, and stays
// open.
TEST(LinuxPlatform, ClosingAHandleLeavesTheDescriptorOpen) {
    Pipe p;
    CloseHandle(Handle{p.read});
    EXPECT_GE(fcntl(p.read, F_GETFD), 0);
}

}  // namespace
}  // namespace vektor::platform
