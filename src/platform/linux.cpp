// The platform layer on Linux: standard descriptors 0, 1 and 2, read(2) and
// write(2) wrapped once, errno mapped to the console's I/O error codes.
#include "platform/platform.h"

#include "platform/compiler.h"
#include "platform/linux_errors.h"
#include "platform/utf8.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string_view>
#include <sys/auxv.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

// The first byte of the executable's image, placed by the linker.
// NOLINTNEXTLINE(bugprone-reserved-identifier,cert-dcl37-c,cert-dcl51-cpp): the linker's name for it
extern "C" const char __ehdr_start[];

#if VEKTOR_COVERAGE
// GCC's coverage runtime: writes the counts gathered so far.
extern "C" void __gcov_dump() noexcept;
#endif

namespace vektor::platform {

std::int32_t IoCodeOf(int error) {
    return FoldErrorNumber(error, {ENOSPC, EDQUOT, EACCES, EPERM, ENOENT, EMFILE, ENFILE});
}

namespace {

// One number for "not ready yet" on Linux.
static_assert(EAGAIN == EWOULDBLOCK);

// A descriptor left non-blocking by whoever started us: wait until it is
// ready instead of failing.
// A poll interrupted by a signal is made again; the program catches no
// signal, so that is for a stop and a continue, or a debugger.  A poll that
// fails otherwise ends the wait, and the request is made again.
void AwaitReady(int fd, short events) {
    pollfd p{fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {  // GCOVR_EXCL_BR_LINE: no signal is caught on purpose
    }
}

int DescriptorOf(StdStream stream) {
    return stream == StdStream::Input ? STDIN_FILENO : stream == StdStream::Output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

void StartUpPlatform() {
    // signal fails only for a signal number or handler that is not valid.
    std::signal(SIGPIPE, SIG_IGN);  // NOLINT(cert-err33-c): cannot fail, see above
    std::signal(SIGXFSZ, SIG_IGN);  // NOLINT(cert-err33-c): cannot fail, see above
}

// A standard descriptor that is not open cannot be had.
bool GetStdHandle(StdStream stream, Handle& handle) {
    int fd = DescriptorOf(stream);
    if (fcntl(fd, F_GETFD) < 0) return false;
    handle.value = fd;
    return true;
}

FileType GetFileType(Handle handle) {
    struct stat st;
    if (fstat(static_cast<int>(handle.value), &st) < 0) return FileType::Unknown;
    return S_ISCHR(st.st_mode) ? FileType::Char : FileType::Other;
}

// The standard descriptors are never closed: a descriptor whose type cannot
// be told is simply left alone.
void CloseHandle(Handle) {}

std::int32_t ReadFile(Handle handle, void* buffer, std::uint32_t size, std::uint32_t& count) {
    int fd = static_cast<int>(handle.value);
    for (;;) {
        ssize_t n = read(fd, buffer, size);
        if (n >= 0) {
            count = static_cast<std::uint32_t>(n);
            return 0;
        }
        if (errno == EINTR) continue;  // GCOVR_EXCL_BR_LINE: no signal is caught on purpose
        if (errno == EAGAIN) {
            AwaitReady(fd, POLLIN);
            continue;
        }
        count = 0;
        return IoCodeOf(errno);
    }
}

// Goes on after a short write until every byte is written.
std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    int fd = static_cast<int>(handle.value);
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        ssize_t n = write(fd, p, count);
        if (n > 0) {
            p += n;
            count -= static_cast<std::uint32_t>(n);
            continue;
        }
        // A write that takes no byte without an error: no file does that; a
        // filter does, in a child of the platform tests, whose counts are
        // not written.
        if (n == 0) return IoCodeOf(EIO);  // GCOVR_EXCL_LINE: see above
        if (errno == EINTR) continue;      // GCOVR_EXCL_BR_LINE: no signal is caught on purpose
        if (errno == EAGAIN) {
            AwaitReady(fd, POLLOUT);
            continue;
        }
        return IoCodeOf(errno);
    }
    return 0;
}

// Both code pages are UTF-8 on Linux.
std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToUtf8(text, length, out, capacity);
}

std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToUtf8(text, length, out, capacity);
}

namespace {

// The length of the executable's path without the " (deleted)" that the
// kernel puts after it once the file has been removed (a package upgrade
// while the program waits for input is enough).  A file may also be named so
// itself: the suffix stays when the path with it is this very file.  The
// file is opened through /proc/self/exe rather than stat'ed there, which a
// user-mode emulator answers for the program, not for itself.
std::size_t WithoutDeletedMark(char* path, std::size_t length) {
    constexpr std::string_view kMark = " (deleted)";
    if (!std::string_view(path, length).ends_with(kMark)) return length;
    path[length] = 0;
    struct stat named, running;
    bool namedSo = false;
    // /proc answered the readlink just before: its file opens, and a
    // descriptor just opened can be fstat'ed.
    int self = open("/proc/self/exe", O_PATH | O_CLOEXEC);
    if (self >= 0 && fstat(self, &running) == 0) {  // GCOVR_EXCL_BR_LINE: see above
        if (stat(path, &named) == 0) {
            namedSo = std::tie(named.st_dev, named.st_ino) == std::tie(running.st_dev, running.st_ino);
        }
    }
    if (self >= 0) close(self);  // GCOVR_EXCL_BR_LINE: see above
    return namedSo ? length : length - kMark.size();
}

}  // namespace

// Every code address of the program lies in its own executable; the name is
// the base name of the file it was started from, whatever path was typed, and
// also after that file has been removed.
void LocateCode(const void* address, CodeLocation& where) {
    // Room for the longest path the kernel names, 4095 bytes, and the end
    // that WithoutDeletedMark puts after it.
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    const char* full = "vektor";
    std::size_t fullLength = 6;
    // The other way is taken without /proc, under qemu's user-mode emulator
    // (the cross builds' tests), and from a folder deeper than the kernel
    // names (a child of the platform tests, whose counts are not written),
    // never in a run where coverage is measured.
    if (n > 0) {  // GCOVR_EXCL_BR_LINE: see above
        full = path;
        fullLength = WithoutDeletedMark(path, static_cast<std::size_t>(n));
        // NOLINTNEXTLINE(performance-no-int-to-ptr): the auxiliary vector holds the path's address as an integer
    } else if (auto started = reinterpret_cast<const char*>(getauxval(AT_EXECFN));  // GCOVR_EXCL_START: see above
               started != nullptr) {
        // No /proc, or an emulator that cannot name a removed file: the path
        // the program was started by.
        full = started;
        fullLength = std::strlen(started);
    }  // GCOVR_EXCL_STOP
    // Only the path the program was started by can be without a slash.
    const char* slash = static_cast<const char*>(memrchr(full, '/', fullLength));
    const char* name = slash ? slash + 1 : full;  // GCOVR_EXCL_BR_LINE: see above
    std::size_t length = static_cast<std::size_t>(full + fullLength - name);
    // A file name has at most NAME_MAX bytes, which the module name holds.
    static_assert(kMaxModuleName >= NAME_MAX);
    where.nameLength = FromUtf8(reinterpret_cast<const unsigned char*>(name), length, where.name);
    where.name[where.nameLength] = 0;
    auto a = reinterpret_cast<std::uintptr_t>(address);
    auto base = reinterpret_cast<std::uintptr_t>(__ehdr_start);
    where.offset = a >= base ? a - base : 0;
}

// The program's arithmetic raises its floating-point failures itself, and no
// other processor fault can arise from its input: faults keep their default
// action rather than running the report in a signal handler.
void SetFaultHandler(FaultHandler) {}

// The process ends at once, without the C library's exit; the coverage
// build writes its counts first, which that exit would have written.
void ExitProcess(std::int32_t status) {
#if VEKTOR_COVERAGE
    __gcov_dump();
#endif
    _exit(status);  // GCOVR_EXCL_LINE: runs after the counts are written, so it is never counted
}

}  // namespace vektor::platform
