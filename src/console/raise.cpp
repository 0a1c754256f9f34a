#include "console/raise.h"

#include "platform/platform.h"

namespace vektor::console {
namespace {

ErrorProc errorProc = nullptr;

}  // namespace

void AppendAscii(ErrorText& text, const char* ascii) {
    while (*ascii != 0 && text.length < ErrorText::Capacity) {
        text.units[text.length++] = static_cast<char16_t>(*ascii++);
    }
}

void AppendDecimal(ErrorText& text, std::int64_t value) {
    char digits[24];
    char* p = digits + sizeof digits;
    *--p = 0;
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    AppendAscii(text, p);
}

void SetErrorProc(ErrorProc proc) {
    errorProc = proc;
}

void RaiseError(ErrorKind kind, std::int32_t code, const ErrorText& message, const void* address) {
    if (errorProc != nullptr) errorProc(kind, code, message, address);
    platform::ExitProcess(1);
}

__attribute__((noinline)) void RaiseMathError(ErrorKind kind) {
    static constexpr ErrorText none{};
    RaiseError(kind, 0, none, __builtin_return_address(0));
}

}  // namespace vektor::console
