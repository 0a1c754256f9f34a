#include "console/raise.h"

#include "number/overflow.h"
#include "platform/compiler.h"
#include "platform/platform.h"

namespace vektor::console {
namespace {

ErrorProc errorProc = nullptr;

}  // namespace

void SetErrorProc(ErrorProc proc) {
    errorProc = proc;
    // The number core's overflow is raised as every failure of the run is;
    // the failure layer gives it the class's message.
    constexpr number::OverflowProc kOverflowAsError = [](const void* address) {
        RaiseError(ErrorKind::Overflow, 0, kNoMessage, address);
    };
    number::SetOverflowProc(proc != nullptr ? kOverflowAsError : nullptr);
}

VEKTOR_NOINLINE void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address) {
    if (errorProc != nullptr) errorProc(kind, code, message, address);
    platform::ExitProcess(1);
}

}  // namespace vektor::console
