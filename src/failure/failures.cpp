#include "failure/failures.h"

#include "number/digits.h"

namespace vektor::failure {
namespace {

EOutOfMemory outOfMemory;

void SetMessage(Exception& failure, const char* text) {
    failure.message.length = 0;
    console::AppendAscii(failure.message, text);
}

// Installed into the console layer: builds the failure of the given kind and
// raises it.
void RaiseFailure(console::ErrorKind kind, std::int32_t code, const console::ErrorText& message, const void* address) {
    if (kind == console::ErrorKind::InOutError) {
        EInOutError failure;
        failure.message = message;
        failure.IoCode = code;
        failure.address = address;
        failure.Raise();
    }
    if (kind == console::ErrorKind::RangeError) {
        ERangeError failure;
        failure.message = message;
        failure.address = address;
        failure.Raise();
    }
    // The third kind, a floating-point overflow, as the processor's fault
    // would give it.
    const std::unique_ptr<EExternal> failure = FaultToFailure({kFaultFloatOverflow, address});
    // The compiler's clean-up of the pointer when Raise throws, as it
    // always does, is the one branch it counts here.
    failure->Raise();  // GCOVR_EXCL_BR_LINE: see above
}

}  // namespace

std::unique_ptr<EExternal> FaultToFailure(const FaultRecord& fault) {
    std::unique_ptr<EExternal> failure;
    switch (fault.code) {
        case kFaultFloatOverflow:
            failure = std::make_unique<EOverflow>();
            SetMessage(*failure, "Floating point overflow");
            break;
        case kFaultFloatInvalidOperation:
            failure = std::make_unique<EInvalidOp>();
            SetMessage(*failure, "Invalid floating point operation");
            break;
        case kFaultFloatDivideByZero:
            failure = std::make_unique<EZeroDivide>();
            SetMessage(*failure, "Floating point division by zero");
            break;
        default: {
            failure = std::make_unique<EExternal>();
            SetMessage(*failure, "External exception ");
            char digits[9] = {};
            number::PutDigitsBefore<16>(digits + 8, fault.code, 8);
            console::AppendAscii(failure->message, digits);
            break;
        }
    }
    failure->fault = fault;
    failure->address = fault.address;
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
