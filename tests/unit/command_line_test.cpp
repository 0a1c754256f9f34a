// The usage text in the words of each system, both rendered on every build:
// a Windows user meets only Windows words, a Linux user only Linux ones, and
// everything else is the same text.  The capacity that the text and the
// documents state is the code's, and so are the messages they quote.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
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
        static HelpSystem chosen;
        chosen = system;
        EXPECT_EQ(RunToExit(+[] { app::WriteHelpOf(chosen); }), 0);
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
        {HelpSystem::WebAssembly,
         "WebAssembly",
         {"(Ctrl-D at a terminal or in the page, or a byte 26)", "\nManual: README.txt, beside vektor.js\n"},
         {"Ctrl-Z", "Windows", "vektor.exe", "man ", "doc/", "source tree"}},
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
std::string ReadDocument(const char* path) {
    std::ifstream file(std::string(VEKTOR_SOURCE_DIR) + "/" + path, std::ios::binary);
    EXPECT_TRUE(file) << "cannot read " << path;
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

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
        const std::string text = ReadDocument(document.path);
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

// The messages of CheckIo's table by their text: each code whose message is
// not "I/O error N".  The codes are the console's own (below 1000) and the
// system's numbers moved past them (1000 and up).
std::map<std::string, std::int32_t> NamedIoMessages() {
    std::map<std::string, std::int32_t> named;
    for (std::int32_t code = 0; code < 1200; ++code) {
        console::ErrorText message;
        console::IoErrorMessage(code, message);
        const std::string text = testing::Narrow(message.units, message.length);
        if (text != "I/O error " + std::to_string(code)) named.emplace(text, code);
    }
    return named;
}

// A Markdown document as its reader sees the prose: without its fenced code
// blocks, each line end a blank.
std::string MarkdownProse(const std::string& text) {
    std::istringstream lines(text);
    std::string line, prose;
    bool fenced = false;
    while (std::getline(lines, line)) {
        if (line.rfind("```", 0) == 0) {
            fenced = !fenced;
        } else if (!fenced) {
            prose += line + " ";
        }
    }
    return prose;
}

// The words of a manual page, as both of its texts together read them: the
// arguments of the font macros joined as the macros join them, the other
// requests and the comments dropped, the quotes and escapes as the reader
// sees them, each line end a blank.
std::string ManualProse(const std::string& page) {
    static const std::regex argument(R"re("([^"]*)"?|(\S+))re");
    static const std::vector<std::pair<std::string, std::string>> escapes = {
        {"\\(lq", "\""}, {"\\(rq", "\""}, {"\\(aq", "'"}, {"\\(rs", "\\"},
        {"\\(en", "-"},  {"\\(ha", "^"},  {"\\(bu", ""},  {"\\-", "-"},
        {"\\%", ""},     {"\\&", ""},     {"\\ ", " "},   {"\\fI", ""},
        {"\\fB", ""},    {"\\fR", ""},    {"\\fP", ""},   {"\\*[term]", "terminal"},
    };
    std::istringstream lines(page);
    std::string line, prose;
    while (std::getline(lines, line)) {
        if (line.rfind(".\\\"", 0) == 0) continue;
        if (!line.empty() && line[0] == '.') {
            const std::string::size_type end = line.find(' ');
            const std::string macro = line.substr(1, end == std::string::npos ? std::string::npos : end - 1);
            static const std::regex fontMacro("B|I|SB|SM|BI|BR|IB|IR|RB|RI");
            if (end == std::string::npos || !std::regex_match(macro, fontMacro)) {
                prose += " ";
                continue;
            }
            // B, I, SB and SM set their words in one font, blank between;
            // BR, RB, BI and the like alternate fonts with nothing between.
            const std::string joint = macro.size() == 1 || macro[0] == 'S' ? " " : "";
            const std::string rest = line.substr(end + 1);
            std::string words;
            for (auto part = std::sregex_iterator(rest.begin(), rest.end(), argument); part != std::sregex_iterator();
                 ++part) {
                if (!words.empty()) words += joint;
                words += (*part)[1].matched ? (*part)[1].str() : (*part)[2].str();
            }
            line = words;
        }
        for (const auto& [escape, seen] : escapes) {
            for (auto at = line.find(escape); at != std::string::npos; at = line.find(escape, at + seen.size())) {
                line.replace(at, escape.size(), seen);
            }
        }
        prose += line + " ";
    }
    return prose;
}

// What a document says of a message of CheckIo's table, each checked
// against it.
class QuotedMessages {
public:
    // An "I/O error N": the program reports it so only when code N has no
    // words in the table.
    void CheckNumbered(std::int32_t code, const std::string& phrase) const {
        for (const auto& [words, itsCode] : named_) {
            EXPECT_NE(itsCode, code) << "\"" << phrase << "\": the program reports code " << code << " as \"" << words
                                     << "\"";
        }
    }
    // A message's words: they are the table's.
    void CheckWords(const std::string& words) const {
        EXPECT_EQ(named_.count(words), 1u)
            << "\"" << words << "\" is quoted as a message, and no code of CheckIo's table has it";
    }
    // Code N named as the one that gives the words: the table gives them
    // for N.  Words that are not the table's were reported by CheckWords.
    void CheckCode(const std::string& code, const std::string& words, const std::string& where) const {
        const auto it = named_.find(words);
        if (it == named_.end()) return;
        EXPECT_EQ(std::to_string(it->second), code) << "\"" << where << "\"";
    }

private:
    const std::map<std::string, std::int32_t> named_ = NamedIoMessages();
};

// Every message that a document quotes as the program's is a message that
// CheckIo's table gives for it: the words of a message ("Disk full",
// "Invalid numeric input"), quoted or as the manual's "EInOutError ..."
// entries, are the table's, with the code that the document names beside
// them; an "I/O error N" is one whose code has no words.  Words are a
// message's when they read as the table's do (a capital, then small
// letters and blanks), unless the manual gives them as the message of a
// class other than EInOutError ("EOverflow Floating point overflow").  So a
// message changed in the code and not in a document, or the other way
// round, fails here.
TEST(Documents, QuoteTheMessagesOfTheCode) {
    struct Document {
        const char* path;
        bool markdown;
        bool mustQuote;  // it quotes a message of the table at least once
    };
    const Document documents[] = {
        {"README.md", true, true},
        {"doc/vektor.1", false, true},
        {"doc/windows-readme.txt", false, false},
        {"CONTRIBUTING.md", true, false},
    };
    const QuotedMessages table;
    const std::regex numbered(R"re(I/O error (\d+))re");
    const std::regex words(R"re([A-Z][a-z]+( [a-z]+)+)re");

    // The manual's entries, ".B "EClass message"".
    const std::string manual = ReadDocument("doc/vektor.1");
    const std::regex entry(R"re(\n\.BI? "(E[A-Za-z]+) ([^"]*)")re");
    std::map<std::string, std::string> otherClasses;  // message -> class
    int ioEntries = 0;
    for (auto match = std::sregex_iterator(manual.begin(), manual.end(), entry); match != std::sregex_iterator();
         ++match) {
        const std::string errorClass = (*match)[1], message = (*match)[2];
        std::smatch parts;
        if (errorClass != "EInOutError") {
            otherClasses.emplace(message, errorClass);
        } else if (std::regex_match(message, parts, numbered)) {
            table.CheckNumbered(std::stoi(parts[1]), message);
        } else if (message != "I/O error ") {  // ".BI "EInOutError I/O error " n"
            ++ioEntries;
            table.CheckWords(message);
        }
    }
    EXPECT_GT(ioEntries, 0) << "no entry \"EInOutError message\" found in the manual";

    const std::regex quoted(R"re("([^"]+)"|`([^`]+)`)re"), blanks(R"re(\s+)re");
    // A code before the message it gives ("give 101 "Disk full"").
    const std::regex codeAndMessage(R"re((\d+) "([A-Z][a-z]+(?: [a-z]+)+)")re");
    // The manual's entry and the code its text gives ("EInOutError Invalid
    // numeric input A malformed number (code 106").
    const std::regex entryAndCode(R"re(EInOutError ([A-Z][a-z]+(?: [a-z]+)+) [^()]{0,40}\(code (\d+))re");
    // Codes listed before as many messages ("the numbers 2, 3 and 5 take the
    // program's messages "A", "B" and "C"").
    const std::regex codesAndMessages(R"re(((?:\d+, )*\d+ and \d+)[^"\d]{1,40}((?:"[^"]+",? )+and "[^"]+"))re");
    const std::regex number(R"re(\d+)re"), message(R"re("([^"]+)")re");
    for (const Document& document : documents) {
        SCOPED_TRACE(document.path);
        const std::string raw = ReadDocument(document.path);
        const std::string text = document.markdown ? MarkdownProse(raw) : ManualProse(raw);
        int quotes = 0;
        for (auto match = std::sregex_iterator(text.begin(), text.end(), quoted); match != std::sregex_iterator();
             ++match) {
            // A phrase broken across lines reads with one blank there.
            const std::string phrase =
                std::regex_replace((*match)[1].matched ? (*match)[1].str() : (*match)[2].str(), blanks, " ");
            std::smatch parts;
            if (std::regex_match(phrase, parts, numbered)) {
                table.CheckNumbered(std::stoi(parts[1]), phrase);
                ++quotes;
            } else if (std::regex_match(phrase, words) && otherClasses.count(phrase) == 0) {
                table.CheckWords(phrase);
                ++quotes;
            }
        }
        if (document.mustQuote) {
            EXPECT_GT(quotes, 0) << "no message of CheckIo's table quoted";
        }
        for (auto match = std::sregex_iterator(text.begin(), text.end(), codeAndMessage);
             match != std::sregex_iterator(); ++match) {
            table.CheckCode((*match)[1], (*match)[2], match->str());
        }
        for (auto match = std::sregex_iterator(text.begin(), text.end(), entryAndCode); match != std::sregex_iterator();
             ++match) {
            table.CheckCode((*match)[2], (*match)[1], match->str());
        }
        for (auto match = std::sregex_iterator(text.begin(), text.end(), codesAndMessages);
             match != std::sregex_iterator(); ++match) {
            const std::string codes = (*match)[1], messages = (*match)[2];
            std::vector<std::string> codeList, messageList;
            for (auto c = std::sregex_iterator(codes.begin(), codes.end(), number); c != std::sregex_iterator(); ++c) {
                codeList.push_back(c->str());
            }
            for (auto m = std::sregex_iterator(messages.begin(), messages.end(), message); m != std::sregex_iterator();
                 ++m) {
                messageList.push_back((*m)[1]);
            }
            ASSERT_EQ(codeList.size(), messageList.size()) << "\"" << match->str() << "\"";
            for (std::size_t i = 0; i < codeList.size(); ++i)
                table.CheckCode(codeList[i], messageList[i], match->str());
        }
    }
}

}  // namespace
}  // namespace vektor
