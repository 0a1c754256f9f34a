// The failure report on standard error.
#pragma once

#include <cstddef>

#include "failure/failures.h"

namespace vektor::failure {

inline constexpr std::size_t kReportLimit = 1024;

// "Exception <class> in module <module> at <offset>." CR LF, the message with
// its period, CR LF; cut after limit UTF-16 code units.  Returns the length.
std::size_t FormatFailureReport(const Exception& failure, const void* address, char16_t* text, std::size_t limit);

// Writes out what ConsoleOut holds, checks it, then writes the report to
// standard error.  A failure to write out the console output is raised from
// here instead, to be reported in its turn.
void ReportFailure(const Exception& failure, const void* address);

}  // namespace vektor::failure
