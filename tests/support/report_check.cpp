/*
 * Matches a failure report piece by piece: a fixed head, eight hexadecimal digits, then either an
 * exact tail or any one-line message. Each mismatch shows the whole text beside the expected
 * shape, both made printable by Escape.
 */
#include "report_check.h"

#include <cstdio>

namespace vektor::testing {

namespace {

bool IsUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

}  // namespace

::testing::AssertionResult IsReport(std::string_view err, std::string_view cls, std::string_view module,
                                    std::optional<std::string_view> message, std::string* offset) {
    const std::string head = "Exception " + std::string(cls) + " in module " + std::string(module) + " at ";
    // An empty message leaves its line empty, without a period.
    const std::string tail = !message           ? std::string()
                             : message->empty() ? std::string(".\r\n\r\n\r\n")
                                                : ".\r\n" + std::string(*message) + ".\r\n\r\n";
    // Serves only the failure text. The placeholder is written already escaped, while head and
    // tail go through Escape.
    const std::string shape = Escape(head) + "XXXXXXXX" + (message ? Escape(tail) : ".\\r\\n<message>.\\r\\n\\r\\n");
    auto mismatch = [&] {
        return ::testing::AssertionFailure() << "standard error is \"" << Escape(err) << "\"\n  expected \"" << shape
                                             << "\" (XXXXXXXX: 8 uppercase hexadecimal digits)";
    };
    // The length is checked first, so the substr calls below stay in range and `digits` has all
    // eight characters.
    if (err.size() < head.size() + 8 || err.substr(0, head.size()) != head) return mismatch();
    std::string_view digits = err.substr(head.size(), 8);
    for (char c : digits) {
        if (!IsUpperHexDigit(c)) return mismatch();
    }
    std::string_view rest = err.substr(head.size() + 8);
    if (message) {
        // Compares everything left, so extra bytes after the report fail as well.
        if (rest != tail) return mismatch();
    } else {
        // ".\r\n", a message of one line with its period, ".\r\n\r\n".
        constexpr std::string_view kEnd = ".\r\n\r\n";
        // The minimum of 8 bytes keeps the opening 3 and closing 5 from overlapping and the
        // subtraction from wrapping. In ".\r\nDisk full.\r\n\r\n" the 9 bytes between them are
        // searched for a line break.
        if (rest.size() < 3 + kEnd.size() || rest.substr(0, 3) != ".\r\n" ||
            rest.substr(rest.size() - kEnd.size()) != kEnd ||
            rest.substr(3, rest.size() - 3 - kEnd.size()).find_first_of("\r\n") != std::string_view::npos) {
            return mismatch();
        }
    }
    // Written only on success; after a mismatch the caller's string is unchanged.
    if (offset != nullptr) *offset = std::string(digits);
    return ::testing::AssertionSuccess();
}

std::string Escape(std::string_view bytes) {
    std::string shown;
    for (char byte : bytes) {
        // Where char is signed, byte 0xE9 would be negative; converted, it prints as \xE9 with two
        // digits.
        auto c = static_cast<unsigned char>(byte);
        switch (c) {
            case '\r':
                shown += "\\r";
                break;
            case '\n':
                shown += "\\n";
                break;
            case '\t':
                shown += "\\t";
                break;
            // Doubling the backslash keeps a literal backslash followed by r distinct from an
            // escaped CR.
            case '\\':
                shown += "\\\\";
                break;
            case '"':
                shown += "\\\"";
                break;
            default:
                if (c < 32 || c >= 127) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\x%02X", c);
                    shown += hex;
                } else {
                    shown += static_cast<char>(c);
                }
        }
    }
    return shown;
}

}  // namespace vektor::testing
