// Test helper, built for Windows: runs a program with its standard input and
// output on Windows anonymous pipes, as a Windows parent process would.
//
//   pipe_feeder [HANDOVER] PROGRAM < input > output
//
// HANDOVER, a stream that the child cannot use, as a careless parent may
// hand over:
//   --output=null       no standard output (a null handle)
//   --output=event      an event, not a file, as standard output
//   --input=write-end   the writing end of the input pipe as standard input
//
// Everything on the helper's own standard input is written into the child's
// input pipe, whose writing end is then closed, so that the child's read at
// the end of the data fails with ERROR_BROKEN_PIPE.  The child's output pipe
// is copied to the helper's standard output; its standard error is the
// helper's.  The helper ends with the child's exit status, or 100 when it
// cannot run it.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "pipe_feeder: %s failed (error %lu)\n", what, GetLastError());
    ExitProcess(100);
}

std::string ReadAll(HANDLE from) {
    std::string bytes;
    char chunk[4096];
    DWORD n = 0;
    while (ReadFile(from, chunk, sizeof chunk, &n, nullptr) && n > 0) bytes.append(chunk, n);
    return bytes;
}

bool WriteAll(HANDLE to, const char* bytes, DWORD count) {
    while (count > 0) {
        DWORD n = 0;
        if (!WriteFile(to, bytes, count, &n, nullptr) || n == 0) return false;
        bytes += n;
        count -= n;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string handover = argc == 3 ? argv[1] : "";
    if (argc < 2 || argc > 3 ||
        (argc == 3 && handover != "--output=null" && handover != "--output=event" && handover != "--input=write-end")) {
        std::fprintf(stderr, "usage: pipe_feeder [--output=null|event | --input=write-end] PROGRAM\n");
        return 100;
    }
    const char* program = argv[argc - 1];
    std::string input = ReadAll(GetStdHandle(STD_INPUT_HANDLE));

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE inRead, inWrite, outRead, outWrite, errCopy;
    if (!CreatePipe(&inRead, &inWrite, &inherit, 65536)) Fail("CreatePipe");
    if (!CreatePipe(&outRead, &outWrite, &inherit, 65536)) Fail("CreatePipe");
    SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    if (!DuplicateHandle(GetCurrentProcess(), GetStdHandle(STD_ERROR_HANDLE), GetCurrentProcess(), &errCopy, 0, TRUE,
                         DUPLICATE_SAME_ACCESS)) {
        Fail("DuplicateHandle");
    }

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    HANDLE event = nullptr;
    if (handover == "--output=null") {
        startup.hStdOutput = nullptr;
    } else if (handover == "--output=event") {
        event = CreateEventA(&inherit, TRUE, FALSE, nullptr);
        if (event == nullptr) Fail("CreateEvent");
        startup.hStdOutput = event;
    } else if (handover == "--input=write-end") {
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
        startup.hStdInput = inWrite;
    }
    startup.hStdError = errCopy;
    PROCESS_INFORMATION child{};
    std::string commandLine = std::string("\"") + program + "\"";
    if (!CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &child)) {
        Fail("CreateProcess");
    }
    CloseHandle(inRead);
    CloseHandle(outWrite);
    CloseHandle(errCopy);
    if (event != nullptr) CloseHandle(event);

    // The pipe holds the whole input, so the write does not wait for the
    // child to read it.
    WriteAll(inWrite, input.data(), static_cast<DWORD>(input.size()));
    CloseHandle(inWrite);

    std::string output = ReadAll(outRead);
    WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), output.data(), static_cast<DWORD>(output.size()));

    WaitForSingleObject(child.hProcess, INFINITE);
    DWORD status = 100;
    GetExitCodeProcess(child.hProcess, &status);
    return static_cast<int>(status);
}
