// UTF-16 text built by appending and cut at its limit: the failure messages
// and the failure report are made so.  The one place where UTF-16 text is
// appended to, and where a number becomes text in UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vektor::console {

// Appends to units[length] and on, up to limit units; what does not fit is
// dropped.  The length is the holder's own, kept up to date.
struct BoundedText {
    char16_t* units;
    std::size_t limit;
    std::size_t& length;
};

void Append(BoundedText& text, std::u16string_view units);
// ASCII text, a byte a unit.
void AppendAscii(BoundedText& text, std::string_view ascii);
// The value in decimal, with a minus sign when negative.
void AppendDecimal(BoundedText& text, std::int64_t value);
// The value as 8 hexadecimal digits, capital letters, with leading zeros.
void AppendHex8(BoundedText& text, std::uint32_t value);

}  // namespace vektor::console
