// The platform layer on Windows: the kernel32 calls that the console streams,
// the failure report and the exit are built on, wrapped once.  Error numbers
// are Windows' own and reach the console's I/O error codes unchanged (5 is
// ERROR_ACCESS_DENIED, "File access denied").
#include "platform/platform.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "platform/compiler.h"

#if VEKTOR_COVERAGE
// GCC's coverage runtime: writes the counts gathered so far.
extern "C" void __gcov_dump() noexcept;
#endif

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
    return stream == StdStream::Input    ? STD_INPUT_HANDLE
           : stream == StdStream::Output ? STD_OUTPUT_HANDLE
                                         : STD_ERROR_HANDLE;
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
    // The whole text did not fit, so a character that does not fit ends the
    // loop before the text does.
    for (std::size_t i = 0; i < length;) {  // GCOVR_EXCL_BR_LINE: see above
        int units = IsHighSurrogate(text[i]) && i + 1 < length && IsLowSurrogate(text[i + 1]) ? 2 : 1;
        char bytes[16];
        int size = ConvertUnits(codePage, text + i, units, bytes, sizeof bytes);
        // A character on its own always converts (one that the code page
        // lacks takes the default character); should one not, it ends the text.
        if (size <= 0 || static_cast<std::size_t>(size) > capacity - n) break;  // GCOVR_EXCL_BR_LINE: see above
        std::memcpy(out + n, bytes, static_cast<std::size_t>(size));
        n += static_cast<std::size_t>(size);
        i += static_cast<std::size_t>(units);
    }
    return n;
}

std::size_t Convert(UINT codePage, const char16_t* text, std::size_t length, char* out, std::size_t capacity) {
    if (length == 0 || capacity == 0) return 0;
    constexpr std::size_t kLimit = 0x7FFFFFFF;
    int units = static_cast<int>(std::min(length, kLimit));
    int room = static_cast<int>(std::min(capacity, kLimit));
    int n = ConvertUnits(codePage, text, units, out, room);
    if (n > 0) return static_cast<std::size_t>(n);
    // The other failures are for code pages and flags that are not valid,
    // which the system's own code pages and no flags never are.
    if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER) return 0;  // GCOVR_EXCL_BR_LINE: see above
    return ConvertWhatFits(codePage, text, static_cast<std::size_t>(units), out, capacity);
}

// The longest path that the system keeps for a module: its loader holds a
// path in a counted string of at most 32767 units.  The whole path is asked
// for in one buffer of that size, so that the name after its last backslash
// is never cut off, however deep the folder; the buffer is static, since the
// report of exhausted memory must not ask for memory.
constexpr DWORD kMaxModulePath = 32767;
wchar_t modulePath[kMaxModulePath + 1];

// The file name after the last backslash of the module's whole path; false,
// and an empty name, when the module has none.  A file name has at most 255
// units on every file system the system names a module on, so the longest
// module name always holds it.
static_assert(kMaxModuleName >= 255);
bool TakeBareName(HMODULE module, CodeLocation& where) {
    DWORD length = ::GetModuleFileNameW(module, modulePath, kMaxModulePath + 1);
    DWORD start = 0;
    for (DWORD i = 0; i < length; ++i) {
        if (modulePath[i] == L'\\') start = i + 1;
    }
    where.nameLength = 0;
    for (DWORD i = start; i < length; ++i) {
        where.name[where.nameLength++] = static_cast<char16_t>(modulePath[i]);
    }
    where.name[where.nameLength] = 0;
    return length != 0;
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
// succeeds without writing anything, or says it wrote more than asked (as
// no file, pipe or console is known to), ends the loop rather than
// repeating it for ever or stepping past the bytes.
std::int32_t WriteFile(Handle handle, const void* bytes, std::uint32_t count) {
    const char* p = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD n = 0;
        if (!::WriteFile(HandleOf(handle), p, count, &n, nullptr)) return LastErrorCode();
        if (n == 0) break;         // GCOVR_EXCL_BR_LINE: see above
        if (n > count) n = count;  // GCOVR_EXCL_BR_LINE: see above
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
    auto a = reinterpret_cast<std::uintptr_t>(address);
    MEMORY_BASIC_INFORMATION region;
    if (address != nullptr && ::VirtualQuery(address, &region, sizeof region) == sizeof region &&
        region.State == MEM_COMMIT && TakeBareName(static_cast<HMODULE>(region.AllocationBase), where)) {
        where.offset = a - reinterpret_cast<std::uintptr_t>(region.AllocationBase);
        return;
    }
    TakeBareName(nullptr, where);
    where.offset = a == 0 ? 0 : a - 0x1000;
}

namespace {

FaultHandler faultHandler = nullptr;

// The last filter of the thread: a fault that nothing else took is reported
// by the program's handler, which ends the process.  The filter is set only
// while there is a handler.  Should the handler return, the system ends the
// process as for any unhandled fault.
LONG WINAPI TopLevelFilter(EXCEPTION_POINTERS* info) {
    faultHandler(static_cast<std::uint32_t>(info->ExceptionRecord->ExceptionCode),
                 info->ExceptionRecord->ExceptionAddress);
    return EXCEPTION_CONTINUE_SEARCH;  // GCOVR_EXCL_LINE: the handlers given end the process
}

}  // namespace

void SetFaultHandler(FaultHandler handler) {
    faultHandler = handler;
    ::SetUnhandledExceptionFilter(handler != nullptr ? TopLevelFilter : nullptr);
}

// The process ends at once, without the C library's exit; the coverage
// build writes its counts first, which that exit would have written.
void ExitProcess(std::int32_t status) {
#if VEKTOR_COVERAGE
    __gcov_dump();
#endif
    ::ExitProcess(static_cast<UINT>(status));  // GCOVR_EXCL_LINE: runs after the counts are written
    VEKTOR_UNREACHABLE();
}

}  // namespace vektor::platform
