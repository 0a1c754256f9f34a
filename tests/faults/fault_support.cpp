/*
 * Supports runs of the program under test: it builds their options, reads their output as a
 * dialogue and watches their system calls. ShapeOf walks the output once from the front, matching
 * it against the prompt texts that the transcript helpers supply. WaitUntilPolling samples the
 * process through SyscallOf until a waiting call shows or the deadline passes.
 */
#include "fault_support.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "transcript.h"

namespace faults {

e2e::Options WithStreams(e2e::Stream in, e2e::Stream out, e2e::Stream err) {
    e2e::Options options;
    options.in = std::move(in);
    options.out = std::move(out);
    options.err = std::move(err);
    options.killAfter = kDeadline;
    return options;
}

::testing::AssertionResult IsReport(const std::string& err, std::string_view cls,
                                    std::optional<std::string_view> message) {
    return e2e::IsReport(err, cls, e2e::ModuleName(), message);
}

DialogueShape ShapeOf(const std::string& out) {
    DialogueShape shape;
    const std::string& sizePrompt = e2e::kSizePrompt;
    if (out.compare(0, sizePrompt.size(), sizePrompt) != 0) return shape;
    std::size_t at = sizePrompt.size();
    for (;;) {
        std::string prompt = e2e::ElementPrompt(shape.prompts + 1);
        // `at` moves only past matched text, so it never exceeds out.size(), beyond which compare
        // would throw. At the very end, compare sees an empty rest and the loop stops.
        if (out.compare(at, prompt.size(), prompt) != 0) break;
        at += prompt.size();
        ++shape.prompts;
    }
    // Output that stops right after a prompt is a dialogue without listings: the size prompt alone
    // gives prompts 0 and listed false.
    if (at == out.size()) {
        shape.isDialogue = true;
        return shape;
    }
    const std::string header = "Vektor A\r\n";
    std::string* lines[2] = {&shape.entered, &shape.sorted};
    for (std::string* line : lines) {
        if (out.compare(at, header.size(), header) != 0) return shape;
        at += header.size();
        std::size_t end = out.find("\r\n", at);
        if (end == std::string::npos) return shape;
        *line = out.substr(at, end - at);
        at = end + 2;
    }
    // Bytes after the second listing make this false, though entered and sorted are already
    // filled.
    shape.isDialogue = at == out.size();
    shape.listed = shape.isDialogue;
    return shape;
}

namespace {

// The number of the system call that the process sleeps in, -1 when it is
// in none, -2 when it runs or cannot be seen.
long SyscallOf(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(file >> first) || first == "running") return -2;
    try {
        return std::stol(first);
    } catch (...) {
        return -2;
    }
}

}  // namespace

// The system call numbers below are those of x86-64.  Under an emulator
// the program's process is the emulator, which makes this machine's calls.
bool CanSeeSyscalls() {
    // SyscallOf also gives -2 for a running process, so a file that opens is enough.
    return VEKTOR_HOST_X86_64 && (SyscallOf(getpid()) != -2 || std::ifstream("/proc/self/syscall").good());
}

bool WaitUntilPolling(pid_t pid) {
    constexpr long kPoll = 7, kPpoll = 271, kFutex = 202;  // x86-64
    const bool sleeps = e2e::TheTarget().web;
    auto until = e2e::Clock::now() + kDeadline;
    while (e2e::Clock::now() < until) {
        // A process that has ended reads as -2, so the loop then lasts until the deadline.
        long call = SyscallOf(pid);
        if (call == kPoll || call == kPpoll || (sleeps && call == kFutex)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace faults
