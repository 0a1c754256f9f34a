#include "failure/run.h"

#include <exception>
#include <new>

#include "console/check_io.h"
#include "console/console_in.h"
#include "console/console_out.h"
#include "failure/failures.h"
#include "failure/floating_point.h"
#include "failure/report.h"
#include "platform/platform.h"

namespace vektor::failure {
namespace {

[[noreturn]] void HandleTopLevel(std::exception_ptr failure);
[[noreturn]] void ReportFault(std::uint32_t code, const void* address);

void StartUp() {
    platform::StartUpPlatform();
    platform::SetFaultHandler(ReportFault);
    InitFloatingPoint();
    console::InitConsoleIn();
    console::InitConsoleOut();
    SetUpFailureLayer();
}

// Reports one failure.  A failure raised while the report is made (a write
// error when the console output is written out) leaves this function and is
// reported in its turn.
[[noreturn]] void Report(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& raised) {
        ReportFailure(raised, raised.address);
    } catch (const std::bad_alloc&) {
        ReportFailure(OutOfMemoryFailure(), nullptr);
    } catch (...) {
        Exception unknown;
        ReportFailure(unknown, nullptr);
    }
}

[[noreturn]] void HandleTopLevel(std::exception_ptr failure) {
    for (;;) {
        try {
            InitFloatingPoint();
            Report(failure);
        } catch (...) {
            failure = std::current_exception();
        }
    }
}

// A processor fault that reached the top becomes its failure and is reported
// like any other.
void ReportFault(std::uint32_t code, const void* address) {
    InitFloatingPoint();
    try {
        std::unique_ptr<EExternal> failure = FaultToFailure({code, address});
        ReportFailure(*failure, address);
    } catch (...) {
        HandleTopLevel(std::current_exception());
    }
}

}  // namespace

void RunProgram(void (*dialogue)()) {
    StartUp();
    std::exception_ptr failure;
    try {
        dialogue();
        // The output still buffered for a file or pipe is written out and
        // checked like every statement: output that could not be written ends
        // the run with a report, never with success.
        console::FlushConsoleOut();
        console::CheckIo();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) HandleTopLevel(failure);
    EndRun(0);
}

void EndRun(std::int32_t status) {
    TearDownFailureLayer();
    console::CloseConsoleIn();
    console::CloseConsoleOut();
    platform::SetFaultHandler(nullptr);
    platform::ExitProcess(status);
}

}  // namespace vektor::failure
