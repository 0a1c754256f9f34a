#include "failure/report.h"

#include "console/bounded_text.h"
#include "console/check_io.h"
#include "console/console_out.h"
#include "platform/platform.h"

namespace vektor::failure {

std::size_t FormatFailureReport(const Exception& failure, const void* address, char16_t* text, std::size_t limit) {
    platform::CodeLocation where;
    platform::LocateCode(address, where);
    std::size_t length = 0;
    console::BoundedText report{text, limit, length};
    console::Append(report, u"Exception ");
    console::Append(report, failure.ClassName());
    console::Append(report, u" in module ");
    console::Append(report, {where.name, where.nameLength});
    console::Append(report, u" at ");
    // The low 32 bits of the offset.
    console::AppendHex8(report, static_cast<std::uint32_t>(where.offset));
    console::Append(report, u".\r\n");
    const console::ErrorText& message = failure.message;
    console::Append(report, {message.units, message.length});
    if (message.length != 0 && message.units[message.length - 1] != u'.') console::Append(report, u".");
    console::Append(report, u"\r\n");
    return length;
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
