// The usage text in the words of each system, both rendered on every build:
// a Windows user meets only Windows words, a Linux user only Linux ones, and
// everything else is the same text.  The capacity that the text and the
// documents state is the code's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dialogue.h"
#include "console_fixture.h"

#ifndef VEKTOR_SOURCE_DIR
#error "VEKTOR_SOURCE_DIR must give the source tree, whose documents the tests read"
#endif

namespace vektor {
namespace {

using app::HelpSystem;

class HelpTest : public testing::ConsoleTest {
protected:
    // The text as the given system's build prints it, with its exit status.
    std::string HelpOf(HelpSystem system) {
        SetUp();
        fake().outputType = platform::FileType::Other;
        EXPECT_EQ(RunToExit(system == HelpSystem::Windows ? +[] { app::WriteHelpOf(HelpSystem::Windows); }
                                                          : +[] { app::WriteHelpOf(HelpSystem::Linux); }),
                  0);
        EXPECT_EQ(fake().Error(), "");
        return fake().Output();
    }
};

// The text without its lines that begin with one of the system's own line
// starts.
std::string WithoutSystemLines(const std::string& text) {
    std::istringstream lines(text);
    std::string line, rest;
    while (std::getline(lines, line)) {
        if (line.rfind("End of input ", 0) == 0 || line.rfind("Manual: ", 0) == 0) continue;
        rest += line + "\n";
    }
    return rest;
}

TEST_F(HelpTest, EachSystemSpeaksItsOwnWords) {
    struct Case {
        HelpSystem system;
        const char* name;
        std::vector<const char*> has;
        std::vector<const char*> hasNot;  // the other system's words
    };
    const Case cases[] = {
        {HelpSystem::Linux,
         "Linux",
         {"Ctrl-D at a terminal", "\nManual: man vektor (in the source tree: man ./doc/vektor.1)\n"},
         {"Ctrl-Z", "Windows", "console", "vektor.txt", "vektor.exe"}},
        {HelpSystem::Windows,
         "Windows",
         {"(Ctrl-Z then Enter, or a byte 26)", "\nManual: vektor.txt, beside vektor.exe\n"},
         {"Ctrl-D", "Linux", "terminal", "man ", "doc/", "source tree"}},
    };
    const std::string capacity = "; a size above " + std::to_string(app::VectorCapacity) + " is refused\n";
    std::string shared;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = HelpOf(c.system);
        EXPECT_EQ(text.rfind("Usage: vektor\n", 0), 0u) << text;
        EXPECT_EQ(text.find('\r'), std::string::npos);
        for (char byte : text) {
            auto u = static_cast<unsigned char>(byte);
            ASSERT_TRUE(u == '\n' || (u >= 32 && u < 127)) << text;
        }
        for (const char* part : c.has) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
        for (const char* part : c.hasNot) EXPECT_EQ(text.find(part), std::string::npos) << part << " in\n" << text;
        EXPECT_NE(text.find(capacity), std::string::npos) << text;
        // Beyond its two lines, each system's text is the other's.
        if (shared.empty()) {
            shared = WithoutSystemLines(text);
        } else {
            EXPECT_EQ(WithoutSystemLines(text), shared);
        }
    }
}

// The capacity of the vector stands in the code once; the documents that a
// user reads say it again in words, and each time it must be the code's.
// Every "size above N", "capacity of N" and "whole number up to N" is
// compared; the manual and the Windows zip's README.txt must say it at least
// once, README.md may.
TEST(Documents, StateTheCapacityOfTheCode) {
    struct Document {
        const char* path;
        bool mustState;
    };
    const Document documents[] = {
        {"doc/vektor.1", true},
        {"doc/windows-readme.txt", true},
        {"README.md", false},
    };
    const std::regex statement(R"((size above|capacity of|whole number up to)\s+(\d+))");
    for (const Document& document : documents) {
        SCOPED_TRACE(document.path);
        std::ifstream file(std::string(VEKTOR_SOURCE_DIR) + "/" + document.path, std::ios::binary);
        ASSERT_TRUE(file) << "cannot read it";
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        int found = 0;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), statement); match != std::sregex_iterator();
             ++match) {
            ++found;
            EXPECT_EQ((*match)[2].str(), std::to_string(app::VectorCapacity)) << "\"" << match->str() << "\"";
        }
        if (document.mustState) {
            EXPECT_GT(found, 0) << "no statement of the capacity found";
        }
    }
}

}  // namespace
}  // namespace vektor
