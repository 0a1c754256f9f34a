// ConsoleOut against the recording stand-in: when bytes reach standard
// output, how the stream opens, what a failed request loses, and the widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace vektor {
namespace {

using console::IoError;
using platform::FileType;

class ConsoleOutTest : public testing::ConsoleTest {};

std::u16string Widen(const std::string& ascii) {
    return std::u16string(ascii.begin(), ascii.end());
}

void Write(const std::string& ascii, std::int32_t width = 0) {
    std::u16string text = Widen(ascii);
    console::WriteText(text, width);
}

std::vector<std::size_t> Sizes(const std::vector<std::string>& requests) {
    std::vector<std::size_t> sizes;
    for (const std::string& r : requests) sizes.push_back(r.size());
    return sizes;
}

using RequestSizes = std::vector<std::size_t>;

// A console gets a statement's bytes at its end, in requests of at most 128;
// a file or pipe only whole buffers until the stream is flushed.
TEST_F(ConsoleOutTest, StatementOf300Bytes) {
    struct Case {
        FileType type;
        RequestSizes atEndStatement;
        RequestSizes atFlush;
    };
    for (const Case& c :
         {Case{FileType::Char, {128, 128, 44}, {128, 128, 44}}, Case{FileType::Other, {128, 128}, {128, 128, 44}}}) {
        SCOPED_TRACE(c.type == FileType::Char ? "character device" : "file or pipe");
        SetUp();
        fake().outputType = c.type;
        std::string text;
        for (int i = 0; i < 300; ++i) text += static_cast<char>('a' + i % 26);
        Write(text);
        console::EndStatement();
        EXPECT_EQ(Sizes(fake().outputRequests), c.atEndStatement);
        console::FlushConsoleOut();
        EXPECT_EQ(Sizes(fake().outputRequests), c.atFlush);
        EXPECT_EQ(fake().Output(), text);
        EXPECT_EQ(IoError, 0);
    }
}

// The CR of a line end fills the buffer, which goes out at once; the LF
// follows at the end of the statement on a console, and later on a pipe.
TEST_F(ConsoleOutTest, WriteLineAfter127Bytes) {
    const std::string text(127, 'x');
    fake().outputType = FileType::Char;
    Write(text);
    console::WriteLine();
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{text + "\r", "\n"}));

    SetUp();
    fake().outputType = FileType::Other;
    Write(text);
    console::WriteLine();
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{text + "\r"}));
    console::CloseConsoleOut();
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{text + "\r", "\n"}));
}

// A buffer that fills is handed over at once, never kept full.
TEST_F(ConsoleOutTest, FullBufferGoesOutAtOnce) {
    fake().outputType = FileType::Other;
    Write(std::string(100, 'a'));
    EXPECT_TRUE(fake().outputRequests.empty());
    Write(std::string(28, 'b'));
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{std::string(100, 'a') + std::string(28, 'b')}));
    EXPECT_EQ(console::ConsoleOut.fill, 0u);
    console::FlushConsoleOut();
    EXPECT_EQ(fake().outputRequests.size(), 1u);
}

// On a file or pipe, statements end without a request; the flush before a
// report and the close at the end of the run write out what is left.
TEST_F(ConsoleOutTest, FileOrPipeWaitsForFlushOrClose) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "CloseConsoleOut" : "FlushConsoleOut");
        SetUp();
        fake().outputType = FileType::Other;
        console::WriteText(u"Zadej rozmer: ");
        console::EndStatement();
        console::WriteText(u"Vektor A");
        console::WriteLine();
        EXPECT_TRUE(fake().outputRequests.empty());
        if (close) {
            console::CloseConsoleOut();
        } else {
            console::FlushConsoleOut();
        }
        EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{"Zadej rozmer: Vektor A\r\n"}));
        EXPECT_EQ(IoError, 0);
    }
}

// An open stream with an empty buffer makes no request, whatever ends it.
TEST_F(ConsoleOutTest, EmptyBufferMakesNoRequest) {
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"EndStatement", console::EndStatement},
        {"FlushConsoleOut", console::FlushConsoleOut},
        {"CloseConsoleOut", console::CloseConsoleOut},
    };
    for (const auto& [name, end] : ends) {
        for (FileType type : {FileType::Char, FileType::Other}) {
            SCOPED_TRACE(::testing::Message() << name << (type == FileType::Char ? ", character device" : ", file"));
            SetUp();
            fake().outputType = type;
            console::WriteText(u"");
            ASSERT_TRUE(console::ConsoleOut.open);
            end();
            Write("ab");
            console::FlushConsoleOut();
            end();
            EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{"ab"}));
        }
    }
}

// Ending, flushing or closing a stream that was never opened neither opens it
// nor reports anything, even when standard output could not be had.
TEST_F(ConsoleOutTest, ClosedStreamIsNotOpenedByEnds) {
    fake().outputAvailable = false;
    console::EndStatement();
    console::FlushConsoleOut();
    console::CloseConsoleOut();
    EXPECT_EQ(IoError, 0);
    EXPECT_EQ(fake().outputHandleRequests, 0);
    EXPECT_FALSE(console::ConsoleOut.open);
    EXPECT_TRUE(fake().writeLog.empty());
}

// An empty text writes nothing but opens the stream, and meets a missing
// standard output like any other write.
TEST_F(ConsoleOutTest, EmptyTextOpensStream) {
    fake().outputType = FileType::Char;
    console::WriteText(u"");
    EXPECT_TRUE(console::ConsoleOut.open);
    EXPECT_EQ(fake().outputHandleRequests, 1);
    EXPECT_EQ(IoError, 0);
    console::EndStatement();
    EXPECT_TRUE(fake().outputRequests.empty());

    SetUp();
    fake().outputAvailable = false;
    console::WriteText(u"");
    EXPECT_FALSE(console::ConsoleOut.open);
    EXPECT_EQ(IoError, 105);
}

// A failed opening stores 105 and drops the bytes of the operation; the next
// operation tries again and, once standard output can be had, writes as usual.
TEST_F(ConsoleOutTest, FailedOpeningIsTriedAgain) {
    struct Case {
        const char* name;
        bool available;
        FileType type;
    };
    for (const Case& c : {Case{"no standard output", false, FileType::Char},
                          Case{"a handle of unknown type", true, FileType::Unknown}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        fake().outputAvailable = c.available;
        fake().outputType = c.type;
        Write("lost");
        EXPECT_EQ(IoError, 105);
        IoError = 0;
        console::WriteInteger(12);
        EXPECT_EQ(IoError, 105);
        IoError = 0;
        console::WriteLine();
        EXPECT_EQ(IoError, 105);
        EXPECT_FALSE(console::ConsoleOut.open);
        EXPECT_TRUE(fake().writeLog.empty());
        // A handle of unknown type is released at each try; none is had
        // where there is no handle.
        EXPECT_EQ(fake().closedHandles, c.type == FileType::Unknown ? 3 : 0);

        fake().outputAvailable = true;
        fake().outputType = FileType::Char;
        Write("kept");
        console::EndStatement();
        EXPECT_EQ(IoError, 105);  // success clears nothing
        EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{"kept"}));
    }
}

// A request that fails stores its code and empties the buffer; the part of
// the operation not yet in the buffer is dropped; later operations write as
// usual while the code stays pending.
TEST_F(ConsoleOutTest, FailedRequestDropsRestOfOperation) {
    fake().outputType = FileType::Other;
    fake().writeErrors = {5};
    Write(std::string(100, 'a'));
    Write(std::string(100, 'b'));
    EXPECT_EQ(IoError, 5);
    ASSERT_EQ(fake().writeLog.size(), 1u);
    EXPECT_FALSE(fake().writeLog[0].ok);
    EXPECT_EQ(fake().writeLog[0].bytes, std::string(100, 'a') + std::string(28, 'b'));
    EXPECT_EQ(console::ConsoleOut.fill, 0u);
    Write("ok");
    console::FlushConsoleOut();
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{"ok"}));
    EXPECT_EQ(IoError, 5);
    EXPECT_TRUE(console::ConsoleOut.open);

    // A long operation stops at its first failed request.
    SetUp();
    fake().outputType = FileType::Char;
    fake().writeErrors = {0, 32};
    Write(std::string(300, 'c'));
    console::EndStatement();
    EXPECT_EQ(IoError, 32);
    EXPECT_EQ(Sizes(fake().outputRequests), (RequestSizes{128}));
    EXPECT_EQ(fake().writeLog.size(), 2u);
    EXPECT_EQ(console::ConsoleOut.fill, 0u);

    // The request of a statement end fails the same way.
    SetUp();
    fake().outputType = FileType::Char;
    fake().writeErrors = {6};
    Write("abc");
    console::EndStatement();
    EXPECT_EQ(IoError, 6);
    EXPECT_EQ(console::ConsoleOut.fill, 0u);
    Write("de");
    console::WriteLine();
    EXPECT_EQ(fake().outputRequests, (std::vector<std::string>{"de\r\n"}));
}

// The flush before a report and the close at the end fail like any request.
TEST_F(ConsoleOutTest, FailedFlushOrClose) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "CloseConsoleOut" : "FlushConsoleOut");
        SetUp();
        fake().outputType = FileType::Other;
        fake().writeErrors = {109};
        Write("prompt");
        if (close) {
            console::CloseConsoleOut();
        } else {
            console::FlushConsoleOut();
        }
        EXPECT_EQ(IoError, 109);
        EXPECT_EQ(console::ConsoleOut.fill, 0u);
        EXPECT_TRUE(fake().outputRequests.empty());
    }
}

struct WidthCase {
    const char* name;
    std::function<void()> write;
    std::string text;
};

const std::string k199Blanks(199, ' ');

const WidthCase kWidthCases[] = {
    {"text, width above length", [] { console::WriteText(u"ab", 5); }, "   ab"},
    {"text, width equal to length", [] { console::WriteText(u"ab", 2); }, "ab"},
    {"text, width below length", [] { console::WriteText(u"abcdef", 3); }, "abcdef"},
    {"text, width 0", [] { console::WriteText(u"ab", 0); }, "ab"},
    {"text, width negative", [] { console::WriteText(u"ab", -5); }, "ab"},
    {"text, most negative width", [] { console::WriteText(u"ab", std::numeric_limits<std::int32_t>::min()); }, "ab"},
    {"empty text, width 3", [] { console::WriteText(u"", 3); }, "   "},
    {"text, width counted in code units", [] { console::WriteText(u"\u0159", 3); }, "  ?"},
    {"text, wider than several blank pieces", [] { console::WriteText(u"x", 200); }, k199Blanks + "x"},
    {"text, width 65", [] { console::WriteText(u"x", 65); }, std::string(64, ' ') + "x"},
    // Converted in pieces of 64 units that never split a surrogate pair.
    {"text with a pair across its 64th unit", [] { console::WriteText(std::u16string(63, u'x') + u"\U0001F600y"); },
     std::string(63, 'x') + "?y"},
    {"text with the lowest pair across its 64th unit",
     [] { console::WriteText(std::u16string(63, u'x') + char16_t(0xD800) + char16_t(0xDC00) + u"y"); },
     std::string(63, 'x') + "?y"},
    {"text with the highest pair across its 64th unit",
     [] { console::WriteText(std::u16string(63, u'x') + char16_t(0xDBFF) + char16_t(0xDFFF) + u"y"); },
     std::string(63, 'x') + "?y"},
    {"text with a pair across its 64th unit and a character above the surrogates after it",
     [] { console::WriteText(std::u16string(63, u'x') + u"\U0001F600\uE000"); }, std::string(63, 'x') + "??"},
    {"text that ends on a lone high surrogate as its 64th unit",
     [] { console::WriteText(std::u16string(63, u'x') + char16_t(0xD83D)); }, std::string(63, 'x') + "?"},
    {"text with a lone low surrogate as its 64th unit",
     [] { console::WriteText(std::u16string(63, u'x') + char16_t(0xDC00) + u"y"); }, std::string(63, 'x') + "?y"},
    {"text with a character above the surrogates as its 64th unit",
     [] { console::WriteText(std::u16string(63, u'x') + u"\uE000y"); }, std::string(63, 'x') + "?y"},
    {"char, width 0", [] { console::WriteChar(u'[', 0); }, "["},
    {"char, width 4", [] { console::WriteChar(u'x', 4); }, "   x"},
    {"char, width 1", [] { console::WriteChar(u'x', 1); }, "x"},
    {"char, width negative", [] { console::WriteChar(u'x', -1); }, "x"},
    {"char outside the code page", [] { console::WriteChar(u'\u20AC', 2); }, " ?"},
    {"integer, width above length", [] { console::WriteInteger(-42, 6); }, "   -42"},
    {"integer, width below length", [] { console::WriteInteger(12345, 3); }, "12345"},
    {"integer, width negative", [] { console::WriteInteger(7, -3); }, "7"},
    {"integer, most negative, width 12", [] { console::WriteInteger(std::numeric_limits<std::int32_t>::min(), 12); },
     " -2147483648"},
    {"fixed, width of the listing", [] { console::WriteFixed(number::ExtendedFromDouble(1.5), 8, 2); }, "    1.50"},
    {"fixed, width below length", [] { console::WriteFixed(number::ExtendedFromDouble(-1.5), 3, 2); }, "-1.50"},
    {"fixed, width 0", [] { console::WriteFixed(number::ExtendedFromDouble(1e6), 0, 2); }, "1000000.00"},
    {"fixed, exponent form longer than the width",
     [] { console::WriteFixed(number::ExtendedFromDouble(0x1p120), 8, 2); }, " 1.3E+0036"},
    {"fixed, infinity", [] { console::WriteFixed(number::kExtendedInfinity, 8, 2); }, "    +Inf"},
    {"fixed, exponent form in a wide field", [] { console::WriteFixed(number::ExtendedFromDouble(1e40), 30, 2); },
     "     1.00000000000000003E+0040"},
};

// Blanks to the width on the left, nothing ever cut.
TEST_F(ConsoleOutTest, Widths) {
    for (const WidthCase& c : kWidthCases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.write();
        console::FlushConsoleOut();
        EXPECT_EQ(fake().Output(), c.text);
        EXPECT_EQ(IoError, 0);
    }
}

TEST_F(ConsoleOutTest, WriteIntegerValues) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{7, "7"}, Case{-42, "-42"}, Case{10, "10"}, Case{99, "99"},
                          Case{100, "100"}, Case{-1000005, "-1000005"}, Case{9090909, "9090909"},
                          Case{std::numeric_limits<std::int32_t>::max(), "2147483647"},
                          Case{std::numeric_limits<std::int32_t>::min(), "-2147483648"}}) {
        SCOPED_TRACE(c.text);
        SetUp();
        console::WriteInteger(c.value);
        console::FlushConsoleOut();
        EXPECT_EQ(fake().Output(), c.text);
    }
}

// A pending code does not stop an operation, but a run of blanks stops after
// a piece of 64 that leaves more to write; the same for every writer.
TEST_F(ConsoleOutTest, PendingCodeAndRunsOfBlanks) {
    struct Writer {
        const char* name;
        void (*write)(std::int32_t width);  // one character, "7", to the width
    };
    const Writer writers[] = {
        {"WriteText", [](std::int32_t width) { console::WriteText(u"7", width); }},
        {"WriteChar", [](std::int32_t width) { console::WriteChar(u'7', width); }},
        {"WriteInteger", [](std::int32_t width) { console::WriteInteger(7, width); }},
        {"WriteFixed", [](std::int32_t width) { console::WriteFixed(number::ExtendedFromDouble(7.0), width, 0); }},
    };
    struct Case {
        std::int32_t width;
        std::size_t blanks;
    };
    for (const Writer& w : writers) {
        for (const Case& c : {Case{10, 9}, Case{65, 64}, Case{66, 64}, Case{200, 64}}) {
            for (FileType type : {FileType::Char, FileType::Other}) {
                SCOPED_TRACE(::testing::Message() << w.name << ", width " << c.width);
                SetUp();
                fake().outputType = type;
                console::WriteText(u"");  // open, so that every path is taken
                IoError = 2;
                w.write(c.width);
                console::WriteText(u"yz");
                console::WriteLine();
                console::FlushConsoleOut();
                EXPECT_EQ(fake().Output(), std::string(c.blanks, ' ') + "7yz\r\n");
                EXPECT_EQ(IoError, 2);
            }
        }
    }
}

}  // namespace
}  // namespace vektor
