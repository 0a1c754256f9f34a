// The platform layer of the WebAssembly build: the three standard streams,
// their kinds, the module and the end of the run, asked of the host that
// runs the program through the few calls of emscripten.js beside this file.
// Under Node.js those are Node's own fs calls on descriptors 0, 1 and 2;
// in a page, the page's terminal.  Emscripten's C library is not asked: its
// descriptors are files of its own, which call every standard stream a
// terminal and never fail a write.
#include "platform/platform.h"

#include "platform/linux_errors.h"
#include "platform/utf8.h"

// The host's side, in emscripten.js.
extern "C" {
// The kind of a standard descriptor: 0 a terminal or other character device,
// 1 anything else, 2 a descriptor whose kind cannot be told, -1 none.
int vektor_host_stream(int fd);
// One read of up to size bytes; waits until the source answers.  The count,
// 0 at the end of the data, or minus Linux's error number.
int vektor_host_read(int fd, void* buffer, unsigned size);
// Writes all count bytes: 0, or Linux's error number of the failed request.
int vektor_host_write(int fd, const void* bytes, unsigned count);
// The module's file name, UTF-8, into the buffer; its length.
unsigned vektor_host_module(char* name, unsigned capacity);
// Ends the run with the status.
[[noreturn]] void vektor_host_exit(int status);
}

namespace vektor::platform {
namespace {

// Linux's own numbers (those of x86, Arm and most other processors), which
// the host reports.
constexpr LinuxErrorNumbers kLinuxNumbers = {28, 122, 13, 1, 2, 24, 23};

int DescriptorOf(StdStream stream) {
    return stream == StdStream::Input ? 0 : stream == StdStream::Output ? 1 : 2;
}

}  // namespace

// Nothing to prepare: Node itself ignores SIGPIPE and SIGXFSZ, so a write
// to a pipe whose reader has gone or past the file-size limit fails with
// its error number, as on Linux.
void StartUpPlatform() {}

bool GetStdHandle(StdStream stream, Handle& handle) {
    int fd = DescriptorOf(stream);
    if (vektor_host_stream(fd) < 0) return false;
    handle.value = fd;
    return true;
}

FileType GetFileType(Handle handle) {
    switch (vektor_host_stream(static_cast<int>(handle.value))) {
        case 0:
            return FileType::Char;
        case 1:
            return FileType::Other;
        default:
            return FileType::Unknown;
    }
}

// The standard descriptors are never closed.
void CloseHandle(Handle) {}

// The end of a pipe whose writer has gone is the end of the data, as on
// Linux (emscripten.js sees to it where Node reports it otherwise).
std::int32_t ReadFile(Handle handle, void* buffer, std::uint32_t size, std::uint32_t& count) {
    int n = vektor_host_read(static_cast<int>(handle.value), buffer, size);
    count = n > 0 ? static_cast<std::uint32_t>(n) : 0;
    return n >= 0 ? 0 : FoldErrorNumber(-n, kLinuxNumbers);
}

std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    int error = vektor_host_write(static_cast<int>(handle.value), bytes, count);
    return error == 0 ? 0 : FoldErrorNumber(error, kLinuxNumbers);
}

// Node's terminals and the page speak UTF-8, as Linux does.
std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToUtf8(text, length, out, capacity);
}

std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    return ToUtf8(text, length, out, capacity);
}

// A code address here is what the offset converter makes of a return
// address: the byte offset of the call in the module's file, which
// llvm-objdump -d names as it names the offsets of an executable.
void LocateCode(const void* address, CodeLocation& where) {
    char name[kMaxModuleName];
    unsigned length = vektor_host_module(name, sizeof name);
    where.nameLength = FromUtf8(reinterpret_cast<const unsigned char*>(name), length, where.name);
    where.name[where.nameLength] = 0;
    where.offset = reinterpret_cast<std::uintptr_t>(address);
}

// WebAssembly has no processor faults to hand on: a trap ends the run in
// the host.
void SetFaultHandler(FaultHandler) {}

void ExitProcess(std::int32_t status) {
    vektor_host_exit(status);
}

}  // namespace vektor::platform
