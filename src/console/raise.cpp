#include "console/raise.h"

#include "number/digits.h"
#include "number/overflow.h"
#include "platform/compiler.h"
#include "platform/platform.h"

namespace vektor::console {
namespace {

ErrorProc errorProc = nullptr;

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
}

void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address) {
    if (errorProc != nullptr) errorProc(kind, code, message, address);
    platform::ExitProcess(1);
}

}  // namespace vektor::console

namespace vektor::number {

// The number core's one raising seam: its overflow is raised here, as every
// failure of the run is, through the console layer's raise procedure.
VEKTOR_NOINLINE void RaiseOverflow() {
    static constexpr console::ErrorText kNoMessage{};
    console::RaiseError(console::ErrorKind::Overflow, 0, kNoMessage, VEKTOR_CALLER_ADDRESS());
}

}  // namespace vektor::number
