// The command line.  The dialogue takes no arguments; like every Linux tool,
// the program answers "--help" and "--version" given alone, and ignores any
// other argument list.
#pragma once

#include <cstdint>

namespace vektor::app {

using Run = void (*)();

// What the run does for this command line: the dialogue, or writing the
// usage text or the version to standard output.
Run ChooseRun(int argc, const char* const argv[]);

// The systems whose words the usage text speaks, and this build's.
enum class HelpSystem : std::uint8_t { Linux, Windows, WebAssembly };
#if defined(_WIN32)
inline constexpr HelpSystem kThisSystem = HelpSystem::Windows;
#elif defined(__EMSCRIPTEN__)
inline constexpr HelpSystem kThisSystem = HelpSystem::WebAssembly;
#else
inline constexpr HelpSystem kThisSystem = HelpSystem::Linux;
#endif

// "--help": what the program does, its number syntax, its exit statuses and
// where the manual is, with LF line ends, in the words of this build's
// system.
void WriteHelp();
// The same in the words of the given system: the end of input at the
// keyboard and where the manual is.
void WriteHelpOf(HelpSystem system);
// "--version": "vektor" and the version, with an LF line end.
void WriteVersion();

}  // namespace vektor::app
