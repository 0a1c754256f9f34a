// The check of the failure report on standard error, shared by the unit
// tests of the dialogue and the fault handler, the end-to-end tests and the
// fault tests.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace vektor::testing {

// Checks that err is exactly one failure report, three lines with CR LF:
//   "Exception <cls> in module <module> at <8 uppercase hexadecimal digits>."
//   "<message>."
//   ""
// An empty message leaves the second line empty, without its period.  With
// no message given, any message of one line is taken.  Yields the
// offset's digits through offset when it is given.
::testing::AssertionResult IsReport(std::string_view err, std::string_view cls, std::string_view module,
                                    std::optional<std::string_view> message, std::string* offset = nullptr);

// Bytes with control characters, quotes and bytes beyond ASCII escaped, for
// failure messages.
std::string Escape(std::string_view bytes);

}  // namespace vektor::testing
