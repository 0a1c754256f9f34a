#include "console/raise.h"

#include "number/digits.h"
#include "number/overflow.h"
#include "platform/compiler.h"
#include "platform/platform.h"

namespace vektor::console {
namespace {

ErrorProc errorProc = nullptr;

// The number core's overflow, raised as every failure of the run is: the
// overflow carries no message of its own here, the failure layer supplies
// the class's message.
[[noreturn]] void RaiseOverflowError(const void* address) {
    static constexpr ErrorText kNoMessage{};
    RaiseError(ErrorKind::Overflow, 0, kNoMessage, address);
}

}  // namespace

void AppendAscii(ErrorText& text, const char* ascii) {
    while (*ascii != 0 && text.length < ErrorText::kCapacity) {
        text.units[text.length++] = static_cast<char16_t>(*ascii++);
    }
}

void AppendDecimal(ErrorText& text, std::int64_t value) {
    char digits[number::kMaxDecimalLength + 1];
    digits[number::kMaxDecimalLength] = 0;
    AppendAscii(text, number::PutDecimalBefore(digits + number::kMaxDecimalLength, value));
}

void SetErrorProc(ErrorProc proc) {
    errorProc = proc;
    number::SetOverflowProc(proc != nullptr ? RaiseOverflowError : nullptr);
}

void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address) {
    if (errorProc != nullptr) errorProc(kind, code, message, address);
    platform::ExitProcess(1);
}

}  // namespace vektor::console
