// Runs that end in a failure report, beyond the rows of cases_test.cpp:
// standard descriptors that cannot be read or written, and where the report
// and the dialogue's output end up.  Each checks the exact bytes
// of standard output, the report on standard error and the exit status.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

namespace {

using e2e::EndedWith;
using e2e::Escape;
using e2e::InputWith;
using e2e::IsReport;
using e2e::kEmptyOutput;
using e2e::kSize3Input;
using e2e::kSize3Output;
using e2e::kSizePrompt;
using e2e::Options;
using e2e::Outcome;
using e2e::Prompts;
using e2e::RunProgram;
using e2e::Stream;

// ---------------------------------------------------------------------------
// Standard descriptors that are closed, are devices, or are not what a
// stream expects.  A null cls means a clean end: status 0, stderr empty.

struct DescriptorCase {
    const char* name;
    Stream in, out, err;
    std::string input;
    std::string out_expected;  // checked when stdout is a pipe
    const char* cls;
    const char* message;
    int status;
};

void PrintTo(const DescriptorCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<DescriptorCase> DescriptorCases() {
    const Stream pipe = Stream::MakePipe();
    const Stream closed = Stream::MakeClosed();
    const Stream full = Stream::OpenPath("/dev/full", O_WRONLY);
    const Stream null_out = Stream::OpenPath("/dev/null", O_WRONLY);
    const Stream null_in = Stream::OpenPath("/dev/null", O_RDONLY);
    const Stream directory = Stream::OpenPath("/", O_RDONLY | O_DIRECTORY);
    return {
        {"StdoutOnDevFull", pipe, full, pipe, kSize3Input, "", "EInOutError", "Disk full", 1},
        // The prompt's write fails before the size is read: its failure is
        // reported, not the malformed size's.
        {"StdoutOnDevFullMalformedSize", pipe, full, pipe, "abc\n", "", "EInOutError", "Disk full", 1},
        {"StdoutClosed", pipe, closed, pipe, kSize3Input, "", "EInOutError", "I/O error 105", 1},
        {"StdinClosed", closed, pipe, pipe, "", kSizePrompt, "EInOutError", "I/O error 104", 1},
        {"StdinDirectory", directory, pipe, pipe, "", kSizePrompt, "EInOutError", "I/O error 21", 1},
        {"StderrClosed", pipe, pipe, closed, "abc\n", kSizePrompt, nullptr, nullptr, 1},
        {"StderrOnDevFull", pipe, pipe, full, "abc\n", kSizePrompt, nullptr, nullptr, 1},
        {"StderrClosedCompleteRun", pipe, pipe, closed, kSize3Input, kSize3Output, nullptr, nullptr, 0},
        {"StdoutOnDevNull", pipe, null_out, pipe, kSize3Input, "", nullptr, nullptr, 0},
        {"StdinFromDevNull", null_in, pipe, pipe, "", kEmptyOutput, nullptr, nullptr, 0},
    };
}

class Descriptors : public ::testing::TestWithParam<DescriptorCase> {};

TEST_P(Descriptors, EndAsExpected) {
    const DescriptorCase& c = GetParam();
    for (const Stream* stream : {&c.in, &c.out, &c.err}) {
        if (stream->kind == Stream::Kind::Path && access(stream->path.c_str(), F_OK) != 0) {
            GTEST_SKIP() << stream->path << " does not exist on this system";
        }
    }
    Options options;
    options.in = c.in;
    options.out = c.out;
    options.err = c.err;
    Outcome outcome = RunProgram(options, c.input);
    // Under Node a closed standard input or output is /dev/null: empty
    // input, or output taken by the device, and the run ends cleanly.
    const bool closedIsNull = e2e::TheTarget().web && c.cls != nullptr &&
                              (c.in.kind == Stream::Kind::Closed || c.out.kind == Stream::Kind::Closed);
    EXPECT_TRUE(EndedWith(outcome, closedIsNull ? 0 : c.status));
    if (c.out.kind == Stream::Kind::Pipe) {
        EXPECT_EQ(Escape(outcome.out), Escape(closedIsNull ? kEmptyOutput : c.out_expected));
    }
    if (c.err.kind == Stream::Kind::Pipe) {
        if (c.cls == nullptr || closedIsNull) {
            EXPECT_EQ(Escape(outcome.err), "");
        } else {
            EXPECT_TRUE(IsReport(outcome.err, c.cls, e2e::ModuleName(), c.message));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Standard, Descriptors, ::testing::ValuesIn(DescriptorCases()),
                         [](const ::testing::TestParamInfo<DescriptorCase>& test) { return test.param.name; });

// ---------------------------------------------------------------------------
// A write past the file-size limit fails with EFBIG and is reported like any
// write error; the limit's signal does not end the run unreported.

TEST(FileSizeLimit, WritePastTheLimitIsReportedNotASignal) {
    e2e::TempDir dir;
    Options options;
    options.program = "/bin/bash";
    options.hostProgram = true;
    options.args = {"-c", "ulimit -f 0; exec \"$@\"", "bash"};
    for (const std::string& word : e2e::ProgramCommand()) options.args.push_back(word);
    options.out = Stream::OpenPath(dir.File("out.txt"), O_WRONLY | O_CREAT | O_TRUNC);
    Outcome outcome = RunProgram(options, kSize3Input);
    EXPECT_TRUE(EndedWith(outcome, 1));
    EXPECT_TRUE(IsReport(outcome.err, "EInOutError", e2e::ModuleName(), "I/O error " + std::to_string(EFBIG)));
    EXPECT_EQ(Escape(e2e::ReadFile(dir.File("out.txt"))), "");
}

// ---------------------------------------------------------------------------
// Standard output on a regular file, alone or shared with standard error.

TEST(OutputFile, CompleteRunLeavesTheWholeDialogueInTheFile) {
    e2e::TempDir dir;
    Options options;
    options.out = Stream::OpenPath(dir.File("out.txt"), O_WRONLY | O_CREAT | O_TRUNC);
    Outcome outcome = RunProgram(options, kSize3Input);
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(outcome.err), "");
    EXPECT_EQ(Escape(e2e::ReadFile(dir.File("out.txt"))), Escape(kSize3Output));
}

TEST(OutputFile, StandardInputFromAFile) {
    e2e::TempDir dir;
    {
        FILE* file = std::fopen(dir.File("in.txt").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(kSize3Input.c_str(), file);
        std::fclose(file);
    }
    Options options;
    options.in = Stream::OpenPath(dir.File("in.txt"), O_RDONLY);
    Outcome outcome = RunProgram(options, "");
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(outcome.out), Escape(kSize3Output));
    EXPECT_EQ(Escape(outcome.err), "");
}

struct FileFailure {
    const char* name;
    std::string input;
    std::string out;  // what the dialogue wrote before the failure
    const char* cls;
    const char* message;
};

std::vector<FileFailure> FileFailures() {
    return {
        {"letters for the size", "abc\n", kSizePrompt, "EInOutError", "Invalid numeric input"},
        // More than one buffer: part reaches the file during the dialogue,
        // the rest when the failure is reported.
        {"overflow at element 20", InputWith(20, 20, "1E309"), Prompts(20), "EOverflow", "Floating point overflow"},
    };
}

TEST(OutputFile, PromptReachesTheFileBeforeTheFailure) {
    for (const FileFailure& c : FileFailures()) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        Options options;
        options.out = Stream::OpenPath(dir.File("out.txt"), O_WRONLY | O_CREAT | O_TRUNC);
        Outcome outcome = RunProgram(options, c.input);
        EXPECT_TRUE(EndedWith(outcome, 1));
        EXPECT_EQ(Escape(e2e::ReadFile(dir.File("out.txt"))), Escape(c.out));
        EXPECT_TRUE(IsReport(outcome.err, c.cls, e2e::ModuleName(), c.message));
    }
}

// As a shell's ">f 2>&1" and ">>f 2>&1": one open file shared by both.
TEST(OutputFile, SharedWithStandardErrorPromptComesBeforeReport) {
    struct Mode {
        const char* name;
        int flags;
        std::string before;  // the file's content before the run
    };
    const Mode modes[] = {
        {"truncated", O_WRONLY | O_CREAT | O_TRUNC, ""},
        {"appended", O_WRONLY | O_CREAT | O_APPEND, "earlier line\n"},
    };
    for (const Mode& mode : modes) {
        for (const FileFailure& c : FileFailures()) {
            SCOPED_TRACE(std::string(mode.name) + ", " + c.name);
            e2e::TempDir dir;
            std::string path = dir.File("both.txt");
            {
                FILE* file = std::fopen(path.c_str(), "wb");
                ASSERT_NE(file, nullptr);
                std::fputs(mode.before.c_str(), file);
                std::fclose(file);
            }
            int fd = open(path.c_str(), mode.flags | O_CLOEXEC, 0644);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            Options options;
            options.out = Stream::UseFd(fd);
            options.err = Stream::UseFd(fd);
            Outcome outcome = RunProgram(options, c.input);
            close(fd);
            EXPECT_TRUE(EndedWith(outcome, 1));
            std::string file = e2e::ReadFile(path);
            std::string head = mode.before + c.out;
            ASSERT_GE(file.size(), head.size()) << Escape(file);
            EXPECT_EQ(Escape(file.substr(0, head.size())), Escape(head));
            EXPECT_TRUE(IsReport(std::string_view(file).substr(head.size()), c.cls, e2e::ModuleName(), c.message));
        }
    }
}

// ---------------------------------------------------------------------------
// The module name is the executable file's own name.

// U+FFFD in UTF-8.
const std::string kReplacement = "\xEF\xBF\xBD";

std::string Repeat(const std::string& text, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += text;
    return s;
}

// 63 characters U+1F600 and three letters: 255 bytes.
std::string LongestName() {
    return "max" + Repeat("\xF0\x9F\x98\x80", 63);
}

TEST(ModuleName, IsTheExecutablesFileNameFromAnyDirectory) {
    e2e::TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directories(dir.File("bin"));
    fs::create_directories(dir.File("elsewhere"));
    if (e2e::TheTarget().web) {
        // The WebAssembly module is the file that vektor.js names, vektor.wasm
        // beside it, from whatever directory the script is started.
        Options options;
        options.cwd = dir.File("elsewhere");
        Outcome outcome = RunProgram(options, "abc\n");
        EXPECT_TRUE(EndedWith(outcome, 1));
        EXPECT_TRUE(IsReport(outcome.err, "EInOutError", "vektor.wasm", "Invalid numeric input"));
        return;
    }

    struct Case {
        const char* name;
        std::string program;
        std::string argv0;
        std::string module;
    };
    const Case cases[] = {
        {"relative path from another directory", "../bin/sortit", "", "sortit"},
        {"absolute path, unrelated argv[0]", dir.File("bin/sortit"), "something-else", "sortit"},
        {"through a symbolic link of another name", "./alias", "", "sortit"},
        {"path with redundant parts", "./../bin/./sortit", "sortit.exe", "sortit"},
        {"name with a blank", "../bin/my sorter", "", "my sorter"},
        // UTF-8 file names come out as they are spelt.
        {"name with letters beyond ASCII", "../bin/t\xC5\x99\xC3\xAD di\xC4\x8D", "", "t\xC5\x99\xC3\xAD di\xC4\x8D"},
        // A byte that starts no valid sequence is U+FFFD, and so is each byte
        // after it that cannot start one either.
        {"lead byte above F4", "../bin/f5\xF5\x80\x80", "", "f5" + Repeat(kReplacement, 3)},
        {"byte FF", "../bin/ff\xFF", "", "ff" + kReplacement},
        {"overlong sequence", "../bin/c0\xC0\xAF", "", "c0" + Repeat(kReplacement, 2)},
        {"encoded surrogate", "../bin/ed\xED\xA0\x80", "", "ed" + Repeat(kReplacement, 3)},
        {"sequence cut short", "../bin/cut\xE2\x82", "", "cut" + Repeat(kReplacement, 2)},
        {"beyond U+10FFFF", "../bin/f4\xF4\x90\x80\x80", "", "f4" + Repeat(kReplacement, 4)},
        // The least and the greatest character of each length, U+007F
        // after a longer one.
        {"two bytes: U+0080 and U+07FF, then U+007F", "../bin/b2\xC2\x80\xDF\xBF\x7F", "", "b2\xC2\x80\xDF\xBF\x7F"},
        {"three bytes: U+0800 and U+FFFF", "../bin/b3\xE0\xA0\x80\xEF\xBF\xBF", "", "b3\xE0\xA0\x80\xEF\xBF\xBF"},
        {"four bytes, outside the BMP: U+10000 and U+10FFFF", "../bin/b4\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", "",
         "b4\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        // One below the least of each length, spelt one byte longer than it
        // needs: each byte is U+FFFD.
        {"overlong U+007F", "../bin/o2\xC1\xBF", "", "o2" + Repeat(kReplacement, 2)},
        {"overlong U+07FF", "../bin/o3\xE0\x9F\xBF", "", "o3" + Repeat(kReplacement, 3)},
        {"overlong U+FFFF", "../bin/o4\xF0\x8F\xBF\xBF", "", "o4" + Repeat(kReplacement, 4)},
        // The longest name a file may have, 255 bytes, of characters outside
        // the BMP (two UTF-16 units each).
        {"longest name", "../bin/" + LongestName(), "", LongestName()},
    };
    for (const Case& c : cases) {
        // A copy of the program under each name that the cases start.
        const std::string bin = "../bin/";
        if (c.program.rfind(bin, 0) == 0 && !fs::exists(dir.File("bin/") + c.program.substr(bin.size()))) {
            std::string copy = dir.File("bin/") + c.program.substr(bin.size());
            fs::copy_file(e2e::ProgramPath(), copy);
            fs::permissions(copy, fs::perms::owner_all);
        }
    }
    fs::create_symlink("../bin/sortit", dir.File("elsewhere/alias"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Options options;
        options.program = c.program;
        options.argv0 = c.argv0;
        options.cwd = dir.File("elsewhere");
        Outcome outcome = RunProgram(options, "abc\n");
        EXPECT_TRUE(EndedWith(outcome, 1));
        EXPECT_EQ(Escape(outcome.out), Escape(kSizePrompt));
        EXPECT_TRUE(IsReport(outcome.err, "EInOutError", c.module, "Invalid numeric input"));
    }
}

// The executable file removed or replaced while the program waits for input,
// as a package upgrade does: the report still names the file the program
// was started from.  Standard output is a terminal, so the size prompt shows
// that the program runs and waits before the file is touched.
TEST(ModuleName, IsTheFilesNameAfterTheFileIsRemovedWhileItWaits) {
    if (e2e::TheTarget().web) {
        GTEST_SKIP() << "the WebAssembly build names the module vektor.js loads, which it has read before it runs";
    }
    namespace fs = std::filesystem;
    enum class Change { Remove, Replace, Keep };
    struct Case {
        const char* name;
        const char* file;
        Change change;
        const char* module;
    };
    const Case cases[] = {
        {"removed", "vektor-copy", Change::Remove, "vektor-copy"},
        {"replaced by a new file of the same name", "vektor-copy", Change::Replace, "vektor-copy"},
        // A name that itself ends as the system marks a removed file.
        {"named with the removal mark", "sorter (deleted)", Change::Keep, "sorter (deleted)"},
        {"named with the removal mark, removed", "sorter (deleted)", Change::Remove, "sorter (deleted)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir;
        std::string copy = dir.File(c.file);
        fs::copy_file(e2e::ProgramPath(), copy);
        fs::permissions(copy, fs::perms::owner_all);
        e2e::Pty pty;
        ASSERT_GE(pty.slave, 0);
        Options options;
        options.program = copy;
        options.out = Stream::UseFd(pty.slave);
        e2e::Child child(options);
        pty.CloseSlave();
        std::string shown;
        ASSERT_TRUE(child.ReadUntilSize(pty.master, shown, kSizePrompt.size()));
        ASSERT_EQ(Escape(shown), Escape(kSizePrompt));
        if (c.change == Change::Remove) {
            ASSERT_TRUE(fs::remove(copy));
        } else if (c.change == Change::Replace) {
            std::string next = dir.File("next");
            fs::copy_file(e2e::ProgramPath(), next);
            fs::rename(next, copy);
        }
        ASSERT_TRUE(child.Write("abc\n"));
        Outcome outcome = child.Finish();
        EXPECT_TRUE(EndedWith(outcome, 1));
        EXPECT_TRUE(IsReport(outcome.err, "EInOutError", c.module, "Invalid numeric input"));
    }
}

// ---------------------------------------------------------------------------
// A terminal that has hung up (its master side closed before the run):
// writing to it fails with EIO, which must not pass for "File access denied"
// (whose code, 5, is EIO's number); reading from it is the end of input.

TEST(HungUpTerminal, WriteFailsWithItsOwnCodeAndReadMeetsEndOfInput) {
    struct Case {
        const char* name;
        bool terminalIsInput;
        std::string out;  // stdout, when it is the pipe
        int status;
        const char* message;  // null: a clean end
    };
    const Case cases[] = {
        {"standard output", false, "", 1, "I/O error 1005"},
        {"standard input", true, kEmptyOutput, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::Pty pty;
        ASSERT_GE(pty.slave, 0);
        close(pty.master);
        pty.master = -1;
        Options options;
        (c.terminalIsInput ? options.in : options.out) = Stream::UseFd(pty.slave);
        e2e::Child child(options);
        pty.CloseSlave();
        child.Write(kSize3Input);
        Outcome outcome = child.Finish();
        EXPECT_TRUE(EndedWith(outcome, c.status));
        if (c.terminalIsInput) {
            EXPECT_EQ(Escape(outcome.out), Escape(c.out));
        }
        if (c.message == nullptr) {
            EXPECT_EQ(Escape(outcome.err), "");
        } else {
            EXPECT_TRUE(IsReport(outcome.err, "EInOutError", e2e::ModuleName(), c.message));
        }
    }
}

// ---------------------------------------------------------------------------
// The offset in the report: taken from the executable's load address, so it
// is the same in every run and lies within the executable, and it tells
// apart the places where failures arise.

TEST(ReportOffset, IsStableWithinTheExecutableAndNamesThePlace) {
    struct Case {
        const char* name;
        std::string input;
        const char* cls;
        const char* message;
        std::string offset;
    };
    Case cases[] = {
        {"check after the size", "abc\n", "EInOutError", "Invalid numeric input", ""},
        {"check after an element", InputWith(2, 1, "1,5"), "EInOutError", "Invalid numeric input", ""},
        {"store of an element", InputWith(2, 1, "1E309"), "EOverflow", "Floating point overflow", ""},
        {"conversion of an element", InputWith(2, 1, "1E5000"), "EOverflow", "Floating point overflow", ""},
        {"size beyond the capacity", "150\n", "ERangeError", "Size 150 exceeds the vector capacity of 100", ""},
    };
    // The module's file: the executable, or the WebAssembly build's
    // vektor.wasm beside vektor.js.
    const std::filesystem::path program = e2e::ProgramPath();
    auto fileSize =
        std::filesystem::file_size(e2e::TheTarget().web ? program.parent_path() / e2e::ModuleName() : program);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string again;
        ASSERT_TRUE(IsReport(RunProgram(c.input).err, c.cls, e2e::ModuleName(), c.message, &c.offset));
        ASSERT_TRUE(IsReport(RunProgram(c.input).err, c.cls, e2e::ModuleName(), c.message, &again));
        EXPECT_EQ(c.offset, again) << "the same failure gave different offsets in two runs";
        unsigned long long value = std::strtoull(c.offset.c_str(), nullptr, 16);
        EXPECT_LT(value, fileSize) << "offset " << c.offset << " lies beyond the executable's " << fileSize << " bytes";
    }
    EXPECT_NE(cases[0].offset, cases[1].offset) << "the checks after the size and after an element report one place";
    EXPECT_NE(cases[2].offset, cases[3].offset)
        << "an overflow at the store and one in the conversion report one place";
}

// ---------------------------------------------------------------------------
// A position-independent build: the kernel places the program at another
// address in each run, and the report's offset, taken from the load
// address, is the same in both and points into the program's code as the
// file lays it out.

// The executable file as the loader sees it: its type and its loadable
// segments, read from the ELF headers in either byte order and word size.
struct LoadSegment {
    std::uint64_t offset, address, size;
    bool executable;
};
struct ElfFile {
    bool read = false;
    unsigned type = 0;  // 2 a fixed-address executable, 3 a position-independent one
    std::vector<LoadSegment> loads;
};

ElfFile ReadElf(const std::string& path) {
    ElfFile elf;
    std::string bytes = e2e::ReadFile(path);
    auto u = [&](std::size_t at, int width) {
        std::uint64_t value = 0;
        bool little = bytes[5] == 1;
        for (int i = 0; i < width; ++i) {
            auto byte = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(little ? width - 1 - i : i)]);
            value = value << 8 | byte;
        }
        return value;
    };
    if (bytes.size() < 64 || bytes.compare(0, 4,
                                           "\x7f"
                                           "ELF") != 0)
        return elf;
    bool wide = bytes[4] == 2;
    elf.type = static_cast<unsigned>(u(16, 2));
    std::uint64_t table = wide ? u(32, 8) : u(28, 4);
    std::uint64_t entrySize = u(wide ? 54 : 42, 2), count = u(wide ? 56 : 44, 2);
    if (table + entrySize * count > bytes.size()) return elf;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::size_t at = static_cast<std::size_t>(table + i * entrySize);
        if (u(at, 4) != 1) continue;  // PT_LOAD
        std::uint64_t flags = wide ? u(at + 4, 4) : u(at + 24, 4);
        if (wide) {
            elf.loads.push_back({u(at + 8, 8), u(at + 16, 8), u(at + 32, 8), (flags & 1) != 0});
        } else {
            elf.loads.push_back({u(at + 4, 4), u(at + 8, 4), u(at + 16, 4), (flags & 1) != 0});
        }
    }
    elf.read = !elf.loads.empty();
    return elf;
}

// The lowest address at which a running process has the file mapped, from
// its /proc maps; 0 where there is none.
std::uint64_t MappedAt(pid_t pid, const std::string& path) {
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    std::uint64_t lowest = 0;
    while (std::getline(maps, line)) {
        std::size_t slash = line.find('/');
        if (slash == std::string::npos || line.compare(slash, std::string::npos, path) != 0) continue;
        std::uint64_t start = std::strtoull(line.c_str(), nullptr, 16);
        if (lowest == 0 || start < lowest) lowest = start;
    }
    return lowest;
}

TEST(ReportOffset, IsTheSameWhereverThePositionIndependentBuildIsLoaded) {
    if (e2e::TheTarget().web) {
        GTEST_SKIP() << "a WebAssembly module has no load address; wasm32.node checks that the offset lies in the "
                        "code section of vektor.wasm";
    }
    const std::string program = std::filesystem::canonical(e2e::ProgramPath()).string();
    ElfFile elf = ReadElf(program);
    ASSERT_TRUE(elf.read) << program << " has no loadable segments";
    if (VEKTOR_STATIC_PIE) {
        EXPECT_EQ(elf.type, 3u) << "the build links a static PIE, yet the executable has fixed addresses";
    }
    // The address the file's first byte is linked at: the report's offsets
    // count from there.
    std::uint64_t linkedAt = elf.loads.front().address - elf.loads.front().offset;
    bool randomised = e2e::ReadFile("/proc/sys/kernel/randomize_va_space") != "0\n";

    struct Case {
        const char* name;
        std::string input;
        const char* cls;
        const char* message;
    };
    const Case cases[] = {
        {"check after the size", "abc\n", "EInOutError", "Invalid numeric input"},
        {"store of an element", InputWith(2, 1, "1E309"), "EOverflow", "Floating point overflow"},
        {"size beyond the capacity", "150\n", "ERangeError", "Size 150 exceeds the vector capacity of 100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string offsets[2];
        std::uint64_t places[2] = {};
        for (int run = 0; run < 2; ++run) {
            // Output to a terminal shows the prompt at once: the program is
            // loaded then, and waits for its input.
            e2e::Pty pty;
            ASSERT_GE(pty.slave, 0);
            Options options;
            options.out = Stream::UseFd(pty.slave);
            e2e::Child child(options);
            pty.CloseSlave();
            std::string prompt;
            ASSERT_TRUE(child.ReadUntilSize(pty.master, prompt, kSizePrompt.size()));
            places[run] = MappedAt(child.Pid(), program);
            ASSERT_TRUE(child.Write(c.input));
            Outcome outcome = child.Finish();
            ASSERT_TRUE(EndedWith(outcome, 1));
            ASSERT_TRUE(IsReport(outcome.err, c.cls, e2e::ModuleName(), c.message, &offsets[run]));
        }
        EXPECT_EQ(offsets[0], offsets[1]) << "loaded at " << std::hex << places[0] << " and " << places[1];
        // qemu's user-mode loader places a position-independent program at
        // one address in every run: only the kernel's own loader shows the
        // program moving.
        if (elf.type == 3 && randomised && !e2e::Emulated()) {
            EXPECT_NE(places[0], places[1]) << "two runs of the position-independent build were loaded at one address";
        }
        std::uint64_t at = linkedAt + std::strtoull(offsets[0].c_str(), nullptr, 16);
        bool inCode = false;
        for (const LoadSegment& load : elf.loads) {
            inCode = inCode || (load.executable && at >= load.address && at < load.address + load.size);
        }
        EXPECT_TRUE(inCode) << "offset " << offsets[0] << " does not point into the program's code";
    }
}

}  // namespace
