#include "failure/report.h"

#include "console/check_io.h"
#include "console/console_out.h"
#include "number/digits.h"
#include "platform/platform.h"

namespace vektor::failure {
namespace {

// Appends to a text that is cut at its limit.
struct ReportText {
    char16_t* units;
    std::size_t length;
    std::size_t limit;

    void Add(char16_t unit) {
        if (length < limit) units[length++] = unit;
    }
    void Add(const char16_t* text, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) Add(text[i]);
    }
    void Add(const char16_t* text) {
        while (*text != 0) Add(*text++);
    }
    // The low 32 bits of value as 8 hexadecimal digits.
    void AddHex8(std::uintptr_t value) {
        char16_t digits[8];
        number::PutDigitsBefore<16>(digits + 8, static_cast<std::uint32_t>(value), 8);
        Add(digits, 8);
    }
};

}  // namespace

std::size_t FormatFailureReport(const Exception& failure, const void* address, char16_t* text, std::size_t limit) {
    platform::CodeLocation where;
    platform::LocateCode(address, where);
    ReportText report{text, 0, limit};
    report.Add(u"Exception ");
    report.Add(failure.ClassName());
    report.Add(u" in module ");
    report.Add(where.name, where.nameLength);
    report.Add(u" at ");
    report.AddHex8(where.offset);
    report.Add(u".\r\n");
    const console::ErrorText& message = failure.message;
    report.Add(message.units, message.length);
    if (message.length != 0 && message.units[message.length - 1] != u'.') report.Add(u'.');
    report.Add(u"\r\n");
    return report.length;
}

void ReportFailure(const Exception& failure, const void* address) {
    char16_t text[kReportLimit];
    std::size_t length = FormatFailureReport(failure, address, text, kReportLimit);

    console::FlushConsoleOut();
    console::CheckIo();

    static char bytes[kReportLimit * platform::kMaxBytesPerUnit];
    std::size_t count = platform::ToOem(text, length, bytes, sizeof bytes);
    // The empty third line is a request of its own, and the handle is asked
    // for again before it rather than kept from the first: the program this
    // one follows made its report so, each write asking for the handle, and
    // the requests are kept one for one.  Nothing else depends on it: the
    // handle cannot change in between, and a failed first write stops
    // neither.
    platform::Handle error;
    if (platform::GetStdHandle(platform::StdStream::Error, error)) {
        platform::WriteFile(error, bytes, static_cast<std::uint32_t>(count));
    }
    if (platform::GetStdHandle(platform::StdStream::Error, error)) {
        platform::WriteFile(error, "\r\n", 2);
    }
}

}  // namespace vektor::failure
