#include "failure/failures.h"

#include <string_view>

#include "console/check_io.h"

namespace vektor::failure {
namespace {

EOutOfMemory outOfMemory;

void SetMessage(Exception& failure, std::string_view text) {
    failure.message.length = 0;
    console::BoundedText message = failure.message.Appender();
    console::AppendAscii(message, text);
}

// A failure made from a processor fault: its message, the system's record
// and the fault's code address.
void SetFault(EExternal& failure, const FaultRecord& fault, std::string_view message) {
    SetMessage(failure, message);
    failure.fault = fault;
    failure.address = fault.address;
}

constexpr std::string_view kOverflowMessage = "Floating point overflow";

// Installed into the console layer: builds the failure of the given kind, in
// place, and throws it.  The switch names every kind, and the compiler checks
// that it does.
void RaiseFailure(console::ErrorKind kind, std::int32_t code, const console::ErrorText& message, const void* address) {
    switch (kind) {  // GCOVR_EXCL_BR_LINE: the compiler's way past every case, for a kind that no caller has
        case console::ErrorKind::InOutError: {
            EInOutError failure;
            console::IoErrorMessage(code, failure.message);
            failure.IoCode = code;
            failure.address = address;
            throw failure;  // NOLINT(cert-err09-cpp,cert-err61-cpp): built in place, thrown as itself
        }
        case console::ErrorKind::RangeError: {
            ERangeError failure;
            failure.message = message;
            failure.address = address;
            throw failure;  // NOLINT(cert-err09-cpp,cert-err61-cpp): built in place, thrown as itself
        }
        case console::ErrorKind::Overflow: {
            // As the processor's fault would give it (FaultToFailure), but
            // without taking memory for it.
            EOverflow failure;
            SetFault(failure, {kFaultFloatOverflow, address}, kOverflowMessage);
            throw failure;  // NOLINT(cert-err09-cpp,cert-err61-cpp): built in place, thrown as itself
        }
    }
}

}  // namespace

std::unique_ptr<EExternal> FaultToFailure(const FaultRecord& fault) {
    std::unique_ptr<EExternal> failure;
    switch (fault.code) {
        case kFaultFloatOverflow:
            failure = std::make_unique<EOverflow>();
            SetFault(*failure, fault, kOverflowMessage);
            break;
        case kFaultFloatInvalidOperation:
            failure = std::make_unique<EInvalidOp>();
            SetFault(*failure, fault, "Invalid floating point operation");
            break;
        case kFaultFloatDivideByZero:
            failure = std::make_unique<EZeroDivide>();
            SetFault(*failure, fault, "Floating point division by zero");
            break;
        default: {
            failure = std::make_unique<EExternal>();
            SetFault(*failure, fault, "External exception ");
            console::BoundedText message = failure->message.Appender();
            console::AppendHex8(message, fault.code);
            break;
        }
    }
    return failure;
}

void SetUpFailureLayer() {
    outOfMemory = EOutOfMemory{};
    SetMessage(outOfMemory, "Out of memory");
    console::SetErrorProc(RaiseFailure);
}

void TearDownFailureLayer() {
    console::SetErrorProc(nullptr);
}

const EOutOfMemory& OutOfMemoryFailure() {
    return outOfMemory;
}

}  // namespace vektor::failure
