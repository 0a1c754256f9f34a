#include "app/command_line.h"

#include <string_view>

#include "app/dialogue.h"
#include "console/check_io.h"
#include "console/console_out.h"

#ifndef VEKTOR_VERSION
#error "VEKTOR_VERSION must give the program's version"
#endif

namespace vektor::app {

using namespace vektor::console;

namespace {

// Plain ASCII with LF line ends, as a Linux tool prints its usage; not the
// dialogue's CR LF.  One text for every system, in three parts around the
// capacity of the vector and the two lines that each system words its own
// way.
constexpr char16_t kHelpBeforeCapacity[] =
    u"Usage: vektor\n"
    u"       vektor --help | --version\n"
    u"\n"
    u"Asks for a size (\"Zadej rozmer: \"), reads that many real numbers behind the\n"
    u"prompts A[1]:=, A[2]:=, ..., lists them as the vector A, sorts it into\n"
    u"ascending order, lists it again and waits for Enter.  Reads standard input,\n"
    u"writes standard output; a failure is reported on standard error.\n"
    u"\n"
    u"Numbers (only the first one on a line counts):\n"
    u"  size      a whole number, decimal (42, -7, 010 is ten) or hexadecimal\n"
    u"            ($1F, x1F, 0x1F); a size above ";
constexpr char16_t kHelpAfterCapacity[] =
    u" is refused\n"
    u"  elements  a decimal real with an optional point and exponent\n"
    u"            (3, -2.5, .5, 1e3, 25E-2); no hexadecimal, comma, inf or nan\n";
constexpr char16_t kHelpEnd[] =
    u"\n"
    u"Exit status: 0 when the dialogue ran to its end, 1 after a failure report.\n"
    u"\n"
    u"  --help     print this text and exit\n"
    u"  --version  print the version and exit\n"
    u"Any other arguments are ignored.\n"
    u"\n";

// Each system's own lines: how the input is ended at the keyboard, and where
// the manual is (the Windows zip carries it as vektor.txt; on Linux the
// manual page, which man finds once installed and reads by its path before).
struct HelpWords {
    const char16_t* endOfInput;
    const char16_t* manual;
};

constexpr HelpWords kLinuxWords = {
    u"End of input (Ctrl-D at a terminal, or a byte 26) makes each missing number 0.\n",
    u"Manual: man vektor (in the source tree: man ./doc/vektor.1)\n",
};
constexpr HelpWords kWindowsWords = {
    u"End of input (Ctrl-Z then Enter, or a byte 26) makes each missing number 0.\n",
    u"Manual: vektor.txt, beside vektor.exe\n",
};
// Node.js at a terminal and the page both end the input with Ctrl-D; the
// web zip carries README.txt.
constexpr HelpWords kWebAssemblyWords = {
    u"End of input (Ctrl-D at a terminal or in the page, or a byte 26) makes each missing number 0.\n",
    u"Manual: README.txt, beside vektor.js\n",
};

constexpr char16_t kVersion[] = u"vektor " VEKTOR_VERSION "\n";

}  // namespace

Run ChooseRun(int argc, const char* const argv[]) {
    if (argc == 2) {
        std::string_view argument = argv[1];
        if (argument == "--help") return WriteHelp;
        if (argument == "--version") return WriteVersion;
    }
    return RunDialogue;
}

// One statement each: a write error is reported like any other, and the run
// ends with status 1.
void WriteHelpOf(HelpSystem system) {
    const HelpWords& words = system == HelpSystem::Windows       ? kWindowsWords
                             : system == HelpSystem::WebAssembly ? kWebAssemblyWords
                                                                 : kLinuxWords;
    WriteText(kHelpBeforeCapacity);
    WriteInteger(VectorCapacity);
    WriteText(kHelpAfterCapacity);
    WriteText(words.endOfInput);
    WriteText(kHelpEnd);
    WriteText(words.manual);
    EndStatement();
    CheckIo();
}

void WriteHelp() {
    WriteHelpOf(kThisSystem);
}

void WriteVersion() {
    WriteText(kVersion);
    EndStatement();
    CheckIo();
}

}  // namespace vektor::app
