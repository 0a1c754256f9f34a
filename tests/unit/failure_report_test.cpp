// The failure report: its text, its cut, and how ReportFailure writes it out
// after the console output.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "console_fixture.h"
#include "failure/report.h"

namespace vektor {
namespace {

using console::IoError;
using platform::FileType;
using platform::StdStream;
using testing::Narrow;

class FailureReportTest : public testing::ConsoleTest {};

constexpr char16_t kUntouched = u'#';

// The report as bytes; fails the test when it is longer than the limit or
// writes past it.
std::string Format(const failure::Exception& failure, const void* address, std::size_t limit = failure::kReportLimit) {
    std::vector<char16_t> text(limit + 16, kUntouched);
    std::size_t length = failure::FormatFailureReport(failure, address, text.data(), limit);
    EXPECT_LE(length, limit);
    for (std::size_t i = limit; i < text.size(); ++i) {
        if (text[i] != kUntouched) {
            ADD_FAILURE() << "unit " << i << " written past the limit " << limit;
            break;
        }
    }
    return Narrow(text.data(), length < limit ? length : limit);
}

void SetMessage(failure::Exception& failure, const char* text) {
    failure.message.length = 0;
    console::BoundedText message = failure.message.Appender();
    console::AppendAscii(message, text);
}

failure::EInOutError InOutError(const char* message, std::int32_t code) {
    failure::EInOutError failure;
    SetMessage(failure, message);
    failure.IoCode = code;
    return failure;
}

const void* const kAddress = reinterpret_cast<const void*>(0x1234);

TEST_F(FailureReportTest, ReportOfInOutError) {
    const std::string expected = "Exception EInOutError in module vektor at 00001234.\r\nInvalid numeric input.\r\n";
    EXPECT_EQ(Format(InOutError("Invalid numeric input", 106), kAddress), expected);
    char16_t text[failure::kReportLimit];
    EXPECT_EQ(
        failure::FormatFailureReport(InOutError("Invalid numeric input", 106), kAddress, text, failure::kReportLimit),
        expected.size());
}

// The offset is always 8 uppercase hexadecimal digits with leading zeros:
// its low 32 bits when it is larger.
TEST_F(FailureReportTest, ReportOffsetHasEightDigits) {
    struct Case {
        std::uintptr_t offset;
        const char* digits;
    };
    for (const Case& c : {Case{0, "00000000"}, Case{0xC1A5, "0000C1A5"}, Case{0xABCDEF, "00ABCDEF"},
                          Case{0x12345678, "12345678"}, Case{0xDEADBEEF, "DEADBEEF"}, Case{0xFFFFFFFF, "FFFFFFFF"},
                          Case{static_cast<std::uintptr_t>(0x123456789ABull), "456789AB"}}) {
        SCOPED_TRACE(c.digits);
        fake().codeOffset = c.offset;
        EXPECT_EQ(Format(InOutError("Disk full", 101), kAddress),
                  std::string("Exception EInOutError in module vektor at ") + c.digits + ".\r\nDisk full.\r\n");
    }
}

// A period follows the message unless it already ends with one; an empty
// message leaves the second line empty.
TEST_F(FailureReportTest, ReportMessagePeriod) {
    const std::string full(console::ErrorText::kCapacity, 'm');
    struct Case {
        std::string message;
        std::string line;
    };
    for (const Case& c :
         {Case{"Disk full", "Disk full."}, Case{"Done.", "Done."}, Case{"a.b", "a.b."}, Case{"...", "..."},
          Case{".", "."}, Case{"", ""}, Case{"ends with a blank ", "ends with a blank ."}, Case{". ", ". ."},
          Case{full, full + "."}, Case{full + "cut", full + "."}}) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Format(InOutError(c.message.c_str(), 2), kAddress),
                  "Exception EInOutError in module vektor at 00001234.\r\n" + c.line + "\r\n");
    }
}

TEST_F(FailureReportTest, ReportNamesTheClass) {
    failure::ERangeError range;
    SetMessage(range, "Size 150 exceeds the vector capacity of 100");
    EXPECT_EQ(
        Format(range, kAddress),
        "Exception ERangeError in module vektor at 00001234.\r\nSize 150 exceeds the vector capacity of 100.\r\n");
    EXPECT_EQ(Format(*failure::FaultToFailure({failure::kFaultFloatOverflow, kAddress}), kAddress),
              "Exception EOverflow in module vektor at 00001234.\r\nFloating point overflow.\r\n");
    EXPECT_EQ(Format(failure::OutOfMemoryFailure(), kAddress),
              "Exception EOutOfMemory in module vektor at 00001234.\r\nOut of memory.\r\n");
    EXPECT_EQ(Format(failure::EHeapException{}, kAddress),
              "Exception EHeapException in module vektor at 00001234.\r\n\r\n");
    EXPECT_EQ(Format(failure::EMathError{}, kAddress), "Exception EMathError in module vektor at 00001234.\r\n\r\n");
    EXPECT_EQ(Format(failure::Exception{}, nullptr), "Exception Exception in module vektor at 00000000.\r\n\r\n");
}

// Each kind that the console layer raises becomes its own class, with its
// message, its code or fault record, and the address it was raised at.
TEST_F(FailureReportTest, EachKindRaisesItsClass) {
    const void* const at = reinterpret_cast<const void*>(std::uintptr_t{0x4321});
    try {
        console::RaiseError(console::ErrorKind::InOutError, 106, console::kNoMessage, at);
    } catch (const failure::EInOutError& raised) {
        EXPECT_EQ(Narrow(raised.message.units, raised.message.length), "Invalid numeric input");
        EXPECT_EQ(raised.IoCode, 106);
        EXPECT_EQ(raised.address, at);
    }
    console::ErrorText message{};
    console::BoundedText text = message.Appender();
    console::AppendAscii(text, "out of range");
    try {
        console::RaiseError(console::ErrorKind::RangeError, 0, message, at);
    } catch (const failure::ERangeError& raised) {
        EXPECT_EQ(typeid(raised), typeid(failure::ERangeError));
        EXPECT_EQ(Narrow(raised.message.units, raised.message.length), "out of range");
        EXPECT_EQ(raised.address, at);
    }
    try {
        console::RaiseError(console::ErrorKind::Overflow, 0, console::kNoMessage, at);
    } catch (const failure::EOverflow& raised) {
        EXPECT_EQ(Narrow(raised.message.units, raised.message.length), "Floating point overflow");
        EXPECT_EQ(raised.fault.code, failure::kFaultFloatOverflow);
        EXPECT_EQ(raised.fault.address, at);
        EXPECT_EQ(raised.address, at);
    }
}

// The text is cut after the limit, wherever that falls.
TEST_F(FailureReportTest, ReportCutAtLimit) {
    const failure::EInOutError failure = InOutError("Invalid numeric input", 106);
    const std::string full = Format(failure, kAddress);
    for (std::size_t limit : {std::size_t{0}, std::size_t{1}, std::size_t{10}, full.size() - 3, full.size() - 2,
                              full.size() - 1, full.size(), full.size() + 10}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(Format(failure, kAddress, limit), full.substr(0, limit));
    }
}

// A failure whose class name alone is longer than a report may be.
struct ELongNamed : failure::Exception {
    std::u16string name = std::u16string(1100, u'N');
    const char16_t* ClassName() const override { return name.c_str(); }
};

TEST_F(FailureReportTest, ReportCutAt1024) {
    ELongNamed failure;
    SetMessage(failure, "lost");
    const std::string report = Format(failure, kAddress);
    ASSERT_EQ(report.size(), 1024u);
    EXPECT_EQ(report, ("Exception " + std::string(1100, 'N')).substr(0, 1024));
    // Written out whole: its bytes fit the conversion's buffer.
    failure::ReportFailure(failure, kAddress);
    ASSERT_EQ(fake().errorRequests.size(), 2u);
    EXPECT_EQ(fake().errorRequests[0], report);
}

// What ConsoleOut still buffers goes out first; the report follows on
// standard error in two requests.
TEST_F(FailureReportTest, ReportFailureWritesOutConsoleFirst) {
    fake().outputType = FileType::Other;
    console::WriteText(u"Zadej rozmer: ");
    console::EndStatement();
    ASSERT_TRUE(fake().writeLog.empty());

    failure::ReportFailure(InOutError("Invalid numeric input", 106), kAddress);
    ASSERT_EQ(fake().writeLog.size(), 3u);
    EXPECT_EQ(fake().writeLog[0].stream, StdStream::Output);
    EXPECT_EQ(fake().writeLog[0].bytes, "Zadej rozmer: ");
    EXPECT_EQ(fake().writeLog[1].stream, StdStream::Error);
    EXPECT_EQ(fake().writeLog[1].bytes,
              "Exception EInOutError in module vektor at 00001234.\r\nInvalid numeric input.\r\n");
    EXPECT_EQ(fake().writeLog[2].stream, StdStream::Error);
    EXPECT_EQ(fake().writeLog[2].bytes, "\r\n");
}

// Console output is converted to the ANSI code page, the report to the OEM
// code page.
TEST_F(FailureReportTest, ReportInOemCodePage) {
    fake().ansiDefault = 'A';
    fake().oemDefault = 'O';
    console::WriteText(u"\u0159");
    failure::EInOutError failure = InOutError("Chyba ", 2);
    failure.message.units[failure.message.length++] = u'\u0159';
    failure::ReportFailure(failure, kAddress);
    EXPECT_EQ(fake().Output(), "A");
    ASSERT_EQ(fake().errorRequests.size(), 2u);
    EXPECT_EQ(fake().errorRequests[0], "Exception EInOutError in module vektor at 00001234.\r\nChyba O.\r\n");
}

// A report that cannot be written is lost, and nothing else fails with it.
TEST_F(FailureReportTest, ReportFailureWithoutStandardError) {
    fake().errorAvailable = false;
    console::WriteText(u"abc");
    failure::ReportFailure(InOutError("Disk full", 101), kAddress);
    EXPECT_TRUE(fake().errorRequests.empty());
    EXPECT_EQ(fake().Output(), "abc");
}

// When the console output cannot be written out, that write error leaves
// ReportFailure as a failure of its own, and nothing reaches standard error.
TEST_F(FailureReportTest, ReportFailureRaisesWriteError) {
    fake().outputType = FileType::Other;
    fake().writeErrors = {5};
    console::WriteText(u"Zadej rozmer: ");
    std::int32_t raisedCode = 0;
    try {
        failure::ReportFailure(InOutError("Invalid numeric input", 106), kAddress);
    } catch (const failure::EInOutError& raised) {
        raisedCode = raised.IoCode;
    }
    EXPECT_EQ(raisedCode, 5);
    EXPECT_EQ(IoError, 0);
    EXPECT_TRUE(fake().errorRequests.empty());
    EXPECT_EQ(console::ConsoleOut.fill, 0u);
}

}  // namespace
}  // namespace vektor
