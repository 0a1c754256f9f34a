// The platform layer: the few system services that the console streams, the
// failure report and the exit need, wrapped once.  One implementation per
// system lives beside this header (linux.cpp, win32.cpp, and emscripten.cpp
// for WebAssembly); the build links exactly one of them, and tests may link
// a recording stand-in instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/io_codes.h"

namespace vektor::platform {

// A system handle of a standard stream: a descriptor on Linux and under
// Node.js, a HANDLE on Windows.  Only the platform layer looks inside.
struct Handle {
    std::intptr_t value;
};

enum class StdStream : std::uint8_t { Input, Output, Error };

// What kind of file a handle is.  Char covers terminals, consoles and other
// character devices such as the null device; Unknown is a handle that cannot
// be used at all.
enum class FileType : std::uint8_t { Char, Other, Unknown };

// Process-wide preparation done once at start-up (Linux: SIGPIPE and SIGXFSZ
// ignored, so that a write to a pipe whose reader has gone or past the
// file-size limit fails with an error code instead of killing the process).
void StartUpPlatform();

// The handle of a standard stream.  False when the process has none that can
// be used; asking again later may succeed.  On Windows a null handle, which a
// process started without that stream gets, counts as none, like
// INVALID_HANDLE_VALUE: the stream then fails to open (104, 105) rather than
// taking the null handle and failing at its first request.
bool GetStdHandle(StdStream stream, Handle& handle);

FileType GetFileType(Handle handle);

// Releases a handle whose type is Unknown.
void CloseHandle(Handle handle);

// The two requests return 0 on success, otherwise the error code of the
// failed request in the numbering of the console's I/O error codes
// (io_codes.h; each implementation tells how it maps the system's numbers).

// One read request of up to size bytes; waits until the source answers.
// Success with count 0 is the end of the data; a broken pipe is reported that
// way too.  A failed request leaves count 0.
std::int32_t ReadFile(Handle handle, void* buffer, std::uint32_t size, std::uint32_t& count);

// Writes all count bytes.
std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count);

// Code-page conversion of UTF-16 text to the bytes that reach a device: the
// ANSI code page for console output, the OEM code page for the failure
// report.  The result is the number of bytes stored: the conversion stops
// before the first character whose bytes do not fit in the capacity, so a
// capacity of kMaxBytesPerUnit * length always holds the whole text.
// Characters without an equivalent take the system's default mapping.
inline constexpr std::size_t kMaxBytesPerUnit = 3;
std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t capacity);
std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t capacity);

// The module that holds a code address: its bare file name (at most 260 code
// units, without any directory) and the address's offset from the module's
// load address.
inline constexpr std::size_t kMaxModuleName = 260;
struct CodeLocation {
    char16_t name[kMaxModuleName + 1];
    std::uint32_t nameLength;
    std::uintptr_t offset;
};
void LocateCode(const void* address, CodeLocation& where);

// The top-level handler of processor faults (an access violation, an
// unmasked floating-point fault): called with the system's fault code and the
// faulting code address when such a fault reaches the top of the thread, and
// not expected to return.  A null handler removes it.  Only Windows delivers
// faults this way; on Linux a fault keeps the system's default action.
using FaultHandler = void (*)(std::uint32_t code, const void* address);
void SetFaultHandler(FaultHandler handler);

// Ends the process with the status; nothing after it runs.
[[noreturn]] void ExitProcess(std::int32_t status);

}  // namespace vektor::platform
