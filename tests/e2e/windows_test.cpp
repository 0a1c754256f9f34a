// What a Windows executable is checked for beyond the dialogue's rows: the
// test program of its platform layer (platform_test.exe, beside vektor.exe)
// under the same runner, and the image's headers.  Run by the Windows
// builds alone (tests/windows/CMakeLists.txt).
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"

namespace {

using e2e::EndedWith;
using e2e::Outcome;

Outcome RunPlatformTest(std::vector<std::string> args) {
    e2e::Options options;
    options.program = std::filesystem::path(e2e::ProgramPath()).parent_path() / "platform_test.exe";
    options.args = std::move(args);
    options.in = e2e::Stream::OpenPath("/dev/null", O_RDONLY);
    return e2e::RunProgram(options, "");
}

// The code-page conversions into too small a buffer keep the characters
// that fit, the standard handles that are none, and a code address located
// in its module.
TEST(WindowsPlatform, LayerDoesWhatTheProgramNeeds) {
    Outcome outcome = RunPlatformTest({});
    EXPECT_TRUE(EndedWith(outcome, 0)) << outcome.out;
}

// A processor fault reaches the fault handler, which ends the process with
// 3.  An access violation (C0000005); the 32-bit Wine under qemu's emulator
// is told of the faulting store as an illegal instruction (C000001D).
TEST(WindowsPlatform, FaultReachesTheHandler) {
    Outcome outcome = RunPlatformTest({"fault"});
    EXPECT_TRUE(EndedWith(outcome, 3));
    const std::string first = outcome.out.substr(0, outcome.out.find_first_of("\r\n"));
    EXPECT_TRUE(first == "fault C0000005 in platform_test.exe" || first == "fault C000001D in platform_test.exe")
        << e2e::Describe(outcome);
}

// The headers of a PE image as the loader reads them.
struct PeImage {
    bool read = false;
    unsigned magic = 0;  // 0x10B a 32-bit image, 0x20B a 64-bit one
    unsigned subsystem = 0;
    unsigned characteristics = 0;  // DllCharacteristics
    std::vector<std::string> dlls;
};

PeImage ReadPe(const std::string& path) {
    PeImage pe;
    const std::string bytes = e2e::ReadFile(path);
    // At most four bytes: a std::size_t holds them on every machine.
    auto u = [&](std::size_t at, int width) {
        std::size_t value = 0;
        if (at + static_cast<std::size_t>(width) > bytes.size()) return value;
        for (std::size_t i = static_cast<std::size_t>(width); i-- > 0;)
            value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    const std::size_t header = u(0x3C, 4);
    if (bytes.compare(0, 2, "MZ") != 0 || bytes.compare(header, 4, std::string("PE\0\0", 4)) != 0) return pe;
    const std::size_t optional = header + 24;
    const std::size_t sections = optional + u(header + 20, 2);
    pe.magic = static_cast<unsigned>(u(optional, 2));
    pe.subsystem = static_cast<unsigned>(u(optional + 68, 2));
    pe.characteristics = static_cast<unsigned>(u(optional + 70, 2));
    // A relative virtual address as an offset in the file, through the
    // section that holds it.
    auto at = [&](std::size_t rva) -> std::size_t {
        for (std::size_t s = sections; s < sections + 40 * u(header + 6, 2); s += 40) {
            std::size_t start = u(s + 12, 4), size = std::max(u(s + 8, 4), u(s + 16, 4));
            if (rva >= start && rva < start + size) return u(s + 20, 4) + (rva - start);
        }
        return 0;
    };
    // The import table: the second data directory, a descriptor of 20
    // bytes for each DLL, named at its offset 12; a zero name ends it.
    const std::size_t imports = optional + (pe.magic == 0x20B ? 112 : 96) + 8;
    for (std::size_t d = at(u(imports, 4)); d != 0 && u(d + 12, 4) != 0; d += 20) {
        std::string name = bytes.c_str() + at(u(d + 12, 4));
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        pe.dlls.push_back(name);
    }
    pe.read = true;
    return pe;
}

// vektor.exe is a console executable of its build's width that loads no DLL
// beyond those every Windows system has (the C and C++ runtimes are linked
// in), and that Windows may place at a random address (DYNAMIC_BASE, and
// HIGH_ENTROPY_VA on 64-bit) and keeps from running its data (NX_COMPAT).
TEST(WindowsImage, IsAConsoleProgramPlacedAtRandomWithTheSystemsDllsAlone) {
    PeImage pe = ReadPe(e2e::ProgramPath());
    ASSERT_TRUE(pe.read) << e2e::ProgramPath() << " is not a PE image";
    const bool wide = e2e::TheTarget().system == "win64";
    EXPECT_EQ(pe.magic, wide ? 0x20Bu : 0x10Bu) << "not a " << (wide ? 64 : 32) << "-bit image";
    EXPECT_EQ(pe.subsystem, 3u) << "not a console executable";
    constexpr unsigned kHighEntropyVa = 0x20, kDynamicBase = 0x40, kNxCompat = 0x100;
    const unsigned wanted = kDynamicBase | kNxCompat | (wide ? kHighEntropyVa : 0);
    EXPECT_EQ(pe.characteristics & wanted, wanted) << std::hex << "DllCharacteristics " << pe.characteristics;
    ASSERT_FALSE(pe.dlls.empty());
    for (const std::string& dll : pe.dlls) {
        EXPECT_TRUE(dll == "kernel32.dll" || dll == "msvcrt.dll") << "imports " << dll << ", which a system may lack";
    }
}

}  // namespace
