// Test program, built for Windows with the Windows platform layer, for what
// the dialogues of vektor.exe cannot show.
//
//   platform_test          the code-page conversions, the standard handles
//                          and the code locations
//   platform_test fault    a processor fault reaches the fault handler
//
// The code-page conversions store as many whole characters as their
// capacity holds, whatever the code page is: each character's bytes are
// first learnt from a conversion of that character alone; every capacity
// from 0 to the whole text's bytes must then give the characters whose bytes
// fit, and no byte past what it stores.
//
// A standard handle of INVALID_HANDLE_VALUE or null is no handle, and one
// that is no file (an event) is of unknown type.  A Windows parent may hand
// over any of these, but Wine gives the child a null handle in their place,
// so they are set here.
//
// A code address is located in the module whose image holds it, at its
// offset from the module's load address; an address in no module is charged
// to the executable.
//
// Prints each difference and ends with status 1 when there is one, else 0.
// With "fault", an access violation is made after the handler is set; the
// handler prints "fault C0000005 in platform_test.exe" and ends the process
// with status 3.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

using vektor::platform::CodeLocation;
using vektor::platform::FileType;
using vektor::platform::LocateCode;
using vektor::platform::StdStream;
using vektor::platform::ToAnsi;
using vektor::platform::ToOem;
using Conversion = std::size_t (*)(const char16_t*, std::size_t, char*, std::size_t);

int problems = 0;

std::string Hex(const std::string& bytes) {
    std::string text;
    char pair[4];
    for (char b : bytes) {
        std::snprintf(pair, sizeof pair, "%02X ", static_cast<unsigned char>(b));
        text += pair;
    }
    return text.empty() ? "(none)" : text;
}

std::string Convert(Conversion convert, const std::u16string& text, std::size_t capacity) {
    std::string out(capacity + 8, '#');
    std::size_t n = convert(text.data(), text.size(), out.data(), capacity);
    if (n > capacity || out.substr(capacity) != std::string(8, '#')) {
        std::printf("  stored past the capacity of %zu\n", capacity);
        ++problems;
    }
    return out.substr(0, n <= capacity ? n : capacity);
}

// The text's characters: a surrogate pair is one.
std::vector<std::u16string> Characters(const std::u16string& text) {
    std::vector<std::u16string> characters;
    for (std::size_t i = 0; i < text.size();) {
        bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                    text[i + 1] <= 0xDFFF;
        std::size_t units = pair ? 2 : 1;
        characters.push_back(text.substr(i, units));
        i += units;
    }
    return characters;
}

void Check(const char* conversion, Conversion convert, const char* what, const std::u16string& text) {
    std::vector<std::string> pieces;
    std::string whole;
    for (const std::u16string& character : Characters(text)) {
        pieces.push_back(Convert(convert, character, 16));
        whole += pieces.back();
    }
    for (std::size_t capacity = 0; capacity <= whole.size() + 2; ++capacity) {
        std::string expected;
        for (const std::string& piece : pieces) {
            if (expected.size() + piece.size() > capacity) break;
            expected += piece;
        }
        std::string got = Convert(convert, text, capacity);
        if (got != expected) {
            std::printf("%s, %s, capacity %zu: stored %s, expected %s\n", conversion, what, capacity, Hex(got).c_str(),
                        Hex(expected).c_str());
            ++problems;
        }
    }
}

std::string Narrow(const char16_t* text, std::size_t length) {
    std::string narrow;
    for (std::size_t i = 0; i < length; ++i) narrow += text[i] < 0x80 ? static_cast<char>(text[i]) : '?';
    return narrow;
}

void CheckLocation(const char* what, const void* address, const char* name, std::uintptr_t offset) {
    CodeLocation where;
    LocateCode(address, where);
    std::string got = Narrow(where.name, where.nameLength);
    if (CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, got.c_str(), -1, name, -1) != CSTR_EQUAL ||
        where.name[where.nameLength] != 0 || where.offset != offset) {
        std::printf("%s: located in %s at %#llx, expected %s at %#llx\n", what, got.c_str(),
                    static_cast<unsigned long long>(where.offset), name, static_cast<unsigned long long>(offset));
        ++problems;
    }
}

void CheckLocations() {
    auto exeBase = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    auto inExe = reinterpret_cast<const void*>(&CheckLocations);
    CheckLocation("a function of the executable", inExe, "platform_test.exe",
                  reinterpret_cast<std::uintptr_t>(inExe) - exeBase);

    HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    auto inKernel32 = reinterpret_cast<const void*>(GetProcAddress(kernel32, "GetACP"));
    CheckLocation("a function of kernel32.dll", inKernel32, "kernel32.dll",
                  reinterpret_cast<std::uintptr_t>(inKernel32) - reinterpret_cast<std::uintptr_t>(kernel32));

    CheckLocation("no address", nullptr, "platform_test.exe", 0);

    // Committed memory in no module: the heap.
    std::vector<char> heap(64);
    CheckLocation("the heap", heap.data(), "platform_test.exe", reinterpret_cast<std::uintptr_t>(heap.data()) - 0x1000);

    // Past the top of the address space that programs can use, where
    // VirtualQuery fails.
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    auto beyond = static_cast<const char*>(system.lpMaximumApplicationAddress) + 0x10000;
    CheckLocation("an address beyond the programs' memory", beyond, "platform_test.exe",
                  reinterpret_cast<std::uintptr_t>(beyond) - 0x1000);

    void* reserved = VirtualAlloc(nullptr, 65536, MEM_RESERVE, PAGE_NOACCESS);
    if (reserved == nullptr) {
        std::printf("VirtualAlloc failed (error %lu)\n", GetLastError());
        ++problems;
        return;
    }
    const void* uncommitted = static_cast<const char*>(reserved) + 0x2345;
    CheckLocation("memory that is not committed", uncommitted, "platform_test.exe",
                  reinterpret_cast<std::uintptr_t>(uncommitted) - 0x1000);
    VirtualFree(reserved, 0, MEM_RELEASE);
    CheckLocation("memory that is free", uncommitted, "platform_test.exe",
                  reinterpret_cast<std::uintptr_t>(uncommitted) - 0x1000);
}

// Ends the process, as the program's own handler does.
void CheckStdHandles() {
    HANDLE saved = GetStdHandle(STD_OUTPUT_HANDLE);
    vektor::platform::Handle handle;
    for (HANDLE none : {INVALID_HANDLE_VALUE, HANDLE{nullptr}}) {
        SetStdHandle(STD_OUTPUT_HANDLE, none);
        if (vektor::platform::GetStdHandle(StdStream::Output, handle)) {
            std::printf("standard output %p was taken for a handle\n", none);
            ++problems;
        }
    }
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, event);
    if (!vektor::platform::GetStdHandle(StdStream::Output, handle)) {
        std::printf("an event as standard output was not taken for a handle\n");
        ++problems;
    } else {
        if (vektor::platform::GetFileType(handle) != FileType::Unknown) {
            std::printf("an event as standard output is not of unknown type\n");
            ++problems;
        }
        vektor::platform::CloseHandle(handle);
        if (CloseHandle(event)) {
            std::printf("the event was still open after CloseHandle\n");
            ++problems;
        }
    }
    SetStdHandle(STD_OUTPUT_HANDLE, saved);
}

void PrintFault(std::uint32_t code, const void* address) {
    CodeLocation where;
    LocateCode(address, where);
    std::printf("fault %08lX in %s\n", static_cast<unsigned long>(code), Narrow(where.name, where.nameLength).c_str());
    std::fflush(stdout);
    vektor::platform::ExitProcess(3);
}

int MakeFault() {
    vektor::platform::SetFaultHandler(PrintFault);
    // A null pointer the compiler cannot see, and a store it must make, so
    // that the store is neither dropped nor turned into a trap of another
    // kind.
    volatile int* volatile target = nullptr;
    *target = 1;
    std::printf("no fault\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "fault") {
        vektor::platform::StartUpPlatform();
        return MakeFault();
    }
    // A conversion before the start-up asks for the code page itself.
    const std::u16string early = u"ab\u00e9";
    std::string ansiEarly = Convert(ToAnsi, early, 16), oemEarly = Convert(ToOem, early, 16);
    vektor::platform::StartUpPlatform();
    if (ansiEarly != Convert(ToAnsi, early, 16) || oemEarly != Convert(ToOem, early, 16)) {
        std::printf("a conversion before the start-up gave other bytes than one after it\n");
        ++problems;
    }
    CheckStdHandles();
    CheckLocations();
    struct Case {
        const char* what;
        std::u16string text;
    };
    const Case cases[] = {
        {"ASCII", u"Zadej rozmer: "},
        {"letters beyond ASCII", u"ab\u00e9\u20ac\u010dz"},
        {"a surrogate pair", u"ab\U0001F600c"},
        {"no text", u""},
        {"an unpaired surrogate", u"a" + std::u16string(1, char16_t(0xD800)) + u"b"},
        {"a low surrogate alone", u"a" + std::u16string(1, char16_t(0xDC00)) + u"b"},
        {"a high surrogate before a unit above the surrogates",
         u"a" + std::u16string(1, char16_t(0xDBFF)) + u"\ue000b"},
        {"a high surrogate that ends the text", u"ab" + std::u16string(1, char16_t(0xD800))},
        {"a long text", std::u16string(200, u'x') + u"\u20ac" + std::u16string(50, u'y')},
    };
    for (const Case& c : cases) {
        Check("ToAnsi", ToAnsi, c.what, c.text);
        Check("ToOem", ToOem, c.what, c.text);
    }
    if (problems > 0) {
        std::printf("%d difference(s)\n", problems);
        return 1;
    }
    std::printf("every capacity stores the characters that fit; the handles and addresses are as expected\n");
    return 0;
}
