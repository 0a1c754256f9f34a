// What the fault-injection tests share: the deadline of every run, a
// reading of any output as a dialogue cut off somewhere, and a way to see
// that the program waits in poll(2).  The dialogue's texts are the
// end-to-end tests' (transcript.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

#include <gtest/gtest.h>

#include "harness.h"

namespace faults {

// Every run is killed this long after its start; a run that is right ends
// long before.
inline constexpr e2e::Millis kDeadline{20000};

// Options for a run with the deadline and the given standard streams.
e2e::Options WithStreams(e2e::Stream in, e2e::Stream out, e2e::Stream err);
inline e2e::Options Pipes() {
    return WithStreams({}, {}, {});
}

// Exactly one report of the class and message (any message when none is
// given) on standard error.
::testing::AssertionResult IsReport(const std::string& err, std::string_view cls,
                                    std::optional<std::string_view> message);

// Standard output read as a dialogue that may have been cut off: the size
// prompt, then element prompts numbered from 1 on, then possibly the two
// listings.  Anything else in it makes it not a dialogue.
struct DialogueShape {
    bool isDialogue = false;
    int prompts = 0;
    bool listed = false;          // both listings, each ending with its line end
    std::string entered, sorted;  // the values lines
};
DialogueShape ShapeOf(const std::string& out);

// Whether this system shows which system call a process sleeps in
// (/proc/PID/syscall on x86-64).
bool CanSeeSyscalls();
// Waits, up to the deadline, until the process sleeps in poll(2) or
// ppoll(2), or under Node in futex(2) between two tries; false when it did
// not get there.
bool WaitUntilPolling(pid_t pid);

}  // namespace faults
