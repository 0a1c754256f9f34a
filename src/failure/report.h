// The failure report on standard error.
#pragma once

#include <cstddef>

#include "failure/failures.h"

namespace vektor::failure {

inline constexpr std::size_t kReportLimit = 1024;

// The report's text, its first two lines: "Exception <class> in module
// <module> at <offset>." CR LF, then the message with its period and CR LF;
// cut after limit UTF-16 code units.  Returns the length.
std::size_t FormatFailureReport(const Exception& failure, const void* address, char16_t* text, std::size_t limit);

// Writes out what ConsoleOut holds and checks it: a failure to write it out
// is raised from here instead, to be reported in its turn (and the first
// failure is never reported).  Then the report goes to standard error as
// three lines in two write requests: the text above, converted to the OEM
// code page, in the first, and a CR LF, the empty third line, in the second.
// The standard error handle is asked for before each of the two requests
// (report.cpp says why).  Their outcome is ignored: with standard error
// closed or failing, the report is lost and the run still ends with status
// 1.
void ReportFailure(const Exception& failure, const void* address);

}  // namespace vektor::failure
