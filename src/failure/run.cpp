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

void ReportFault(std::uint32_t code, const void* address);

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
void Report(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Exception& raised) {
        ReportFailure(raised, raised.address);
    } catch (const std::bad_alloc&) {  // FaultToFailure's new failure, the program's one allocation
        ReportFailure(OutOfMemoryFailure(), nullptr);
    } catch (...) {
        Exception unknown;
        ReportFailure(unknown, nullptr);
    }
}

// Reports the failure, and in turn each failure that its report raises;
// gives the status of a reported run.
std::int32_t HandleTopLevel(std::exception_ptr failure) {
    for (;;) {
        try {
            InitFloatingPoint();
            Report(failure);
            return 1;
        } catch (...) {
            failure = std::current_exception();
        }
    }
}

// The dialogue and the final write of its output, inside the top-level
// handler.
std::int32_t RunGuarded(void (*dialogue)()) {
    try {
        dialogue();
        // The output still buffered for a file or pipe is written out and
        // checked like every statement: output that could not be written ends
        // the run with a report, never with success.
        console::FlushConsoleOut();
        console::CheckIo();
        return 0;
    } catch (...) {
        return HandleTopLevel(std::current_exception());
    }
}

// A processor fault that reached the top becomes its failure and is reported
// like any other.  There is no run to return to: the process ends here.
void ReportFault(std::uint32_t code, const void* address) {
    InitFloatingPoint();
    try {
        std::unique_ptr<EExternal> failure = FaultToFailure({code, address});
        ReportFailure(*failure, address);
    } catch (...) {
        HandleTopLevel(std::current_exception());
    }
    EndRun(1);
}

}  // namespace

std::int32_t RunProgram(void (*dialogue)()) {
    StartUp();
    return RunGuarded(dialogue);
}

void CloseRun() {
    TearDownFailureLayer();
    console::CloseConsoleIn();
    console::CloseConsoleOut();
    platform::SetFaultHandler(nullptr);
}

void EndRun(std::int32_t status) {
    CloseRun();
    platform::ExitProcess(status);
}

}  // namespace vektor::failure
