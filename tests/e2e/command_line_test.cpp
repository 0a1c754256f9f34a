// The command line: "--help" and "--version" alone print their text to
// standard output and read nothing; every other argument list runs the
// dialogue as if there were none.
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "harness.h"
#include "transcript.h"

#ifndef VEKTOR_VERSION
#error "VEKTOR_VERSION must give the project's version"
#endif

namespace {

using e2e::EndedWith;
using e2e::Escape;
using e2e::IsReport;
using e2e::kSize3Input;
using e2e::kSize3Output;
using e2e::Options;
using e2e::Outcome;
using e2e::RunProgram;
using e2e::Stream;

// A file holding the size-3 input, open for reading at its start.  The child
// shares the open file, so the offset afterwards tells how much it read.
struct InputFile {
    e2e::TempDir dir;
    int fd = -1;
    InputFile() {
        std::string path = dir.File("in.txt");
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file != nullptr) {
            std::fputs(kSize3Input.c_str(), file);
            std::fclose(file);
        }
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    }
    ~InputFile() {
        if (fd >= 0) close(fd);
    }
    off_t Offset() const { return lseek(fd, 0, SEEK_CUR); }
};

Outcome RunWith(const std::vector<std::string>& args, const InputFile& input) {
    Options options;
    options.args = args;
    options.in = Stream::UseFd(input.fd);
    return RunProgram(options, "");
}

TEST(CommandLine, VersionIsTheProjectsAndReadsNothing) {
    InputFile input;
    ASSERT_GE(input.fd, 0);
    Outcome outcome = RunWith({"--version"}, input);
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(outcome.out), Escape(std::string("vektor ") + VEKTOR_VERSION + "\n"));
    EXPECT_EQ(Escape(outcome.err), "");
    EXPECT_EQ(input.Offset(), 0);
}

// The usage text of the Linux build, word for word; HelpWith below makes the
// Windows and WebAssembly texts from it.
const std::string kHelp =
    "Usage: vektor\n"
    "       vektor --help | --version\n"
    "\n"
    "Asks for a size (\"Zadej rozmer: \"), reads that many real numbers behind the\n"
    "prompts A[1]:=, A[2]:=, ..., lists them as the vector A, sorts it into\n"
    "ascending order, lists it again and waits for Enter.  Reads standard input,\n"
    "writes standard output; a failure is reported on standard error.\n"
    "\n"
    "Numbers (only the first one on a line counts):\n"
    "  size      a whole number, decimal (42, -7, 010 is ten) or hexadecimal\n"
    "            ($1F, x1F, 0x1F); a size above 100 is refused\n"
    "  elements  a decimal real with an optional point and exponent\n"
    "            (3, -2.5, .5, 1e3, 25E-2); no hexadecimal, comma, inf or nan\n"
    "End of input (Ctrl-D at a terminal, or a byte 26) makes each missing number 0.\n"
    "\n"
    "Exit status: 0 when the dialogue ran to its end, 1 after a failure report.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "Any other arguments are ignored.\n"
    "\n"
    "Manual: man vektor (in the source tree: man ./doc/vektor.1)\n";

// The Linux text with the lines where another system's user ends the input
// and finds the manual put in place.
std::string HelpWith(const std::string& endOfInput, const std::string& manual) {
    std::string text = kHelp;
    auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("(Ctrl-D at a terminal, or a byte 26)", endOfInput);
    replace("Manual: man vektor (in the source tree: man ./doc/vektor.1)", manual);
    return text;
}

// The Windows build's; the WebAssembly build's (the page ends the input with
// Ctrl-D too, and the web zip carries README.txt).
std::string WindowsHelp() {
    return HelpWith("(Ctrl-Z then Enter, or a byte 26)", "Manual: vektor.txt, beside vektor.exe");
}
std::string WebAssemblyHelp() {
    return HelpWith("(Ctrl-D at a terminal or in the page, or a byte 26)", "Manual: README.txt, beside vektor.js");
}

TEST(CommandLine, HelpIsPlainTextWithLfLinesAndReadsNothing) {
    InputFile input;
    ASSERT_GE(input.fd, 0);
    Outcome outcome = RunWith({"--help"}, input);
    EXPECT_TRUE(EndedWith(outcome, 0));
    EXPECT_EQ(Escape(outcome.err), "");
    EXPECT_EQ(input.Offset(), 0);
    const std::string& text = outcome.out;
    EXPECT_EQ(text.rfind("Usage: vektor\n", 0), 0u) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.find('\r'), std::string::npos);
    for (char byte : text) {
        auto c = static_cast<unsigned char>(byte);
        EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << Escape(text);
    }
    for (const char* part : {"--help", "--version", "$1F", "x1F", "0x1F", "1e3", "Exit status", "Manual: "}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(text, e2e::TheTarget().windows ? WindowsHelp() : e2e::TheTarget().web ? WebAssemblyHelp() : kHelp);
}

// A text that cannot be written ends the run with the report and status 1,
// as a dialogue's output would; the full device's error is each system's.
TEST(CommandLine, FailedWriteOfTheTextIsReported) {
    Options options;
    options.args = {"--help"};
    options.out = Stream::OpenPath("/dev/full", O_WRONLY);
    Outcome outcome = RunProgram(options, "");
    EXPECT_TRUE(EndedWith(outcome, 1));
    EXPECT_TRUE(IsReport(outcome.err, "EInOutError", e2e::ModuleName(),
                         e2e::TheTarget().windows ? "I/O error 112" : "Disk full"));
}

TEST(CommandLine, TextToAClosedOutputIsReported) {
    if (e2e::TheTarget().windows) {
        GTEST_SKIP() << "Wine hands a closed standard output over as an invalid handle (I/O error 6), which no "
                        "Windows parent can: the rows OutputNotOpen show a Windows parent's null handle";
    }
    Options options;
    options.args = {"--version"};
    options.out = Stream::MakeClosed();
    Outcome outcome = RunProgram(options, "");
    if (e2e::TheTarget().web) {
        // Node's /dev/null takes the text.
        EXPECT_TRUE(EndedWith(outcome, 0));
        EXPECT_EQ(Escape(outcome.err), "");
        return;
    }
    EXPECT_TRUE(EndedWith(outcome, 1));
    EXPECT_TRUE(IsReport(outcome.err, "EInOutError", e2e::ModuleName(), "I/O error 105"));
}

TEST(CommandLine, OtherArgumentListsRunTheDialogue) {
    const std::vector<std::vector<std::string>> lists = {
        {"--help", "--version"},
        {"-h"},
        {"--Version"},
        {"3", "1", "2"},
    };
    for (const std::vector<std::string>& args : lists) {
        SCOPED_TRACE(::testing::PrintToString(args));
        InputFile input;
        ASSERT_GE(input.fd, 0);
        Outcome outcome = RunWith(args, input);
        EXPECT_TRUE(EndedWith(outcome, 0));
        EXPECT_EQ(Escape(outcome.out), Escape(kSize3Output));
        EXPECT_EQ(Escape(outcome.err), "");
    }
}

}  // namespace
