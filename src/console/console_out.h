// ConsoleOut: the text stream that writes standard output through a 128-byte
// buffer.  Bytes reach a character device at the end of every statement, a
// file or pipe only when the buffer fills and when the stream is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "number/extended.h"
#include "platform/platform.h"

namespace vektor::console {

inline constexpr std::uint32_t kOutputBufferSize = 128;

struct TextOut {
    bool open;
    bool charDevice;  // set when the stream opened on a character device
    platform::Handle handle;
    std::uint32_t fill;  // bytes in the buffer, at most 127 between operations
    unsigned char buffer[kOutputBufferSize];
};

extern TextOut ConsoleOut;

// Puts ConsoleOut into its closed state (start-up).
void InitConsoleOut();

// Blanks to the width (counting the text's UTF-16 code units), then the text
// in the ANSI code page.
void WriteText(std::u16string_view text, std::int32_t width = 0);
// Blanks to the width, then the character in the ANSI code page.
void WriteChar(char16_t ch, std::int32_t width = 0);
// Blanks to the width, then the value in decimal.
void WriteInteger(std::int32_t value, std::int32_t width = 0);
// The value in fixed or exponent form, right-aligned in the width.
void WriteFixed(number::Extended value, std::int32_t width, std::int32_t decimals);
// The line end, CR LF on every system, then what EndStatement does.
void WriteLine();
// On a character device, hands the buffered bytes to the system.
void EndStatement();
// Hands the buffered bytes to the system, whatever the device.
void FlushConsoleOut();
// The end of the stream: hands the buffered bytes over, whatever the device.
void CloseConsoleOut();

}  // namespace vektor::console
