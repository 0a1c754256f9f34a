// The command line.  The dialogue takes no arguments; like every Linux tool,
// the program answers "--help" and "--version" given alone, and ignores any
// other argument list.
#pragma once

namespace vektor::app {

using Run = void (*)();

// What the run does for this command line: the dialogue, or writing the
// usage text or the version to standard output.
Run ChooseRun(int argc, const char* const argv[]);

// "--help": what the program does, its number syntax, its exit statuses and
// where the manual is, with LF line ends.
void WriteHelp();
// "--version": "vektor" and the version, with an LF line end.
void WriteVersion();

}  // namespace vektor::app
