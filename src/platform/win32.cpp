// The platform layer on Windows: the kernel32 calls that the console streams,
// the failure report and the exit are built on, wrapped once.  Error numbers
// are Windows' own and reach the console's I/O error codes unchanged (5 is
// ERROR_ACCESS_DENIED, "File access denied").
#include "platform/platform.h"

#include <windows.h>

#include <cstring>

#include "platform/compiler.h"

namespace vektor::platform {
namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 text is handed to the W calls as it is");

// Read once at start-up; asked for on first use should a conversion come
// earlier.
UINT ansiCodePage = 0;
UINT oemCodePage = 0;

std::int32_t LastErrorCode() {
    return static_cast<std::int32_t>(::GetLastError());
}

HANDLE HandleOf(Handle handle) {
    return reinterpret_cast<HANDLE>(handle.value);
}

DWORD StdHandleId(StdStream stream) {
    switch (stream) {
        case StdStream::Input:
            return STD_INPUT_HANDLE;
        case StdStream::Output:
            return STD_OUTPUT_HANDLE;
        case StdStream::Error:
            break;
    }
    return STD_ERROR_HANDLE;
}

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// WideCharToMultiByte with no flags and no chosen default character, so that
// a character the code page lacks takes the system's default mapping.
int ConvertUnits(UINT codePage, const char16_t* text, int units, char* out, int room) {
    return ::WideCharToMultiByte(codePage, 0, reinterpret_cast<LPCWCH>(text), units, out, room, nullptr, nullptr);
}

// The system stores nothing when the whole text does not fit: the
// characters (a surrogate pair is one) are then converted one at a time,
// up to the first whose bytes do not fit.  The ANSI and OEM code pages map
// each character on its own, so the bytes are those of the whole text.
VEKTOR_NOINLINE std::size_t ConvertWhatFits(UINT codePage, const char16_t* text, std::size_t length, char* out,
                                            std::size_t capacity) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < length;) {
        int units = IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        char bytes[16];
        int size = ConvertUnits(codePage, text + i, units, bytes, sizeof bytes);
        if (size <= 0 || static_cast<std::size_t>(size) > capacity - n) break;
        std::memcpy(out + n, bytes, static_cast<std::size_t>(size));
        n += static_cast<std::size_t>(size);
        i += static_cast<std::size_t>(units);
    }
    return n;
}

std::size_t Convert(UINT codePage, const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    if (length == 0 || capacity == 0) return 0;
    constexpr std::size_t kLimit = 0x7FFFFFFF;
    int units = static_cast<int>(length < kLimit ? length : kLimit);
    int room = static_cast<int>(capacity < kLimit ? capacity : kLimit);
    int n = ConvertUnits(codePage, text, units, out, room);
    if (n > 0) return static_cast<std::size_t>(n);
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;
    return ConvertWhatFits(codePage, text, static_cast<std::size_t>(units), out, capacity);
}

// Copies the file name after the last backslash of a module path.
void TakeBareName(const wchar_t* path, DWORD length, CodeLocation& where) {
    DWORD start = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (path[i] == L'\\') start = i + 1;
    }
    where.nameLength = 0;
    for (DWORD i = start; i < length && where.nameLength < kMaxModuleName; ++i) {
        where.name[where.nameLength++] = static_cast<char16_t>(path[i]);
    }
    where.name[where.nameLength] = 0;
}

}  // namespace

// No system dialog for a missing drive, a failed load or an unhandled fault:
// the program reports on standard error and nowhere else.
void StartUpPlatform() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    ansiCodePage = ::GetACP();
    oemCodePage = ::GetOEMCP();
}

// INVALID_HANDLE_VALUE means no handle; so does a null handle, which a
// process started without standard streams gets.
bool GetStdHandle(StdStream stream, Handle& handle) {
    HANDLE h = ::GetStdHandle(StdHandleId(stream));
    if (h == INVALID_HANDLE_VALUE || h == nullptr) return false;
    handle.value = reinterpret_cast<std::intptr_t>(h);
    return true;
}

FileType GetFileType(Handle handle) {
    switch (::GetFileType(HandleOf(handle))) {
        case FILE_TYPE_CHAR:
            return FileType::Char;
        case FILE_TYPE_UNKNOWN:
            return FileType::Unknown;
        default:
            return FileType::Other;
    }
}

void CloseHandle(Handle handle) {
    ::CloseHandle(HandleOf(handle));
}

// A pipe whose writer has gone answers ERROR_BROKEN_PIPE: that is the end of
// the data, not a failure.
std::int32_t ReadFile(Handle handle, void* buffer, std::uint32_t size, std::uint32_t& count) {
    DWORD n = 0;
    if (::ReadFile(HandleOf(handle), buffer, size, &n, nullptr)) {
        count = n;
        return 0;
    }
    count = 0;
    std::int32_t error = LastErrorCode();
    return error == ERROR_BROKEN_PIPE ? 0 : error;
}

// Goes on after a short write until every byte is written.  A request that
// succeeds without writing anything ends the loop rather than repeating it
// for ever.
std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD n = 0;
        if (!::WriteFile(HandleOf(handle), p, count, &n, nullptr)) return LastErrorCode();
        if (n == 0) break;
        if (n > count) n = count;
        p += n;
        count -= n;
    }
    return 0;
}

std::size_t ToAnsi(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    if (ansiCodePage == 0) ansiCodePage = ::GetACP();
    return Convert(ansiCodePage, text, length, out, capacity);
}

std::size_t ToOem(const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    if (oemCodePage == 0) oemCodePage = ::GetOEMCP();
    return Convert(oemCodePage, text, length, out, capacity);
}

// The module is the one whose image holds the address, and the offset is
// counted from its load address.  An address in no module (or in memory that
// is not committed) is charged to the executable, as if it were loaded at the
// usual 0x1000 bytes past its image base.
void LocateCode(const void* address, CodeLocation& where) {
    wchar_t path[kMaxModuleName + 1];
    auto a = reinterpret_cast<std::uintptr_t>(address);
    MEMORY_BASIC_INFORMATION region;
    if (address != nullptr && ::VirtualQuery(address, &region, sizeof region) == sizeof region &&
        region.State == MEM_COMMIT && region.AllocationBase != nullptr) {
        DWORD n = ::GetModuleFileNameW(static_cast<HMODULE>(region.AllocationBase), path, kMaxModuleName + 1);
        if (n > 0) {
            TakeBareName(path, n < kMaxModuleName + 1 ? n : kMaxModuleName, where);
            where.offset = a - reinterpret_cast<std::uintptr_t>(region.AllocationBase);
            return;
        }
    }
    DWORD n = ::GetModuleFileNameW(nullptr, path, kMaxModuleName + 1);
    TakeBareName(path, n < kMaxModuleName + 1 ? n : kMaxModuleName, where);
    where.offset = a == 0 ? 0 : a - 0x1000;
}

namespace {

FaultHandler faultHandler = nullptr;

// The last filter of the thread: a fault that nothing else took is reported
// by the program's handler, which ends the process.
LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* info) {
    if (faultHandler != nullptr) {
        faultHandler(static_cast<std::uint32_t>(info->ExceptionRecord->ExceptionCode),
                     info->ExceptionRecord->ExceptionAddress);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void SetFaultHandler(FaultHandler handler) {
    faultHandler = handler;
    ::SetUnhandledExceptionFilter(handler != nullptr ? TopLevelFilter : nullptr);
}

void ExitProcess(std::int32_t status) {
    ::ExitProcess(static_cast<UINT>(status));
    VEKTOR_UNREACHABLE();
}

}  // namespace vektor::platform
