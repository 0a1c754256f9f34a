/*
 * Text and formatted numbers all pass through one loop that advances the holder's length, so
 * successive calls continue where the last one stopped.
 */
#include "console/bounded_text.h"

#include "number/digits.h"

namespace vektor::console {
namespace {

// The one bounded append: each unit in turn while there is room.
template <typename Char>
void AppendUnits(BoundedText& text, std::basic_string_view<Char> units) {
    for (Char unit : units) {
        // Only equality stops the loop, so the length must not start above the limit.
        if (text.length == text.limit) return;
        text.units[text.length++] = static_cast<char16_t>(unit);
    }
}

}  // namespace

void Append(BoundedText& text, std::u16string_view units) {
    AppendUnits(text, units);
}

void AppendAscii(BoundedText& text, std::string_view ascii) {
    AppendUnits(text, ascii);
}

void AppendDecimal(BoundedText& text, std::int64_t value) {
    char16_t digits[number::kMaxDecimalLength];
    char16_t* end = digits + number::kMaxDecimalLength;
    // The number ends at end and begins at start: 42 takes the last two places.
    char16_t* start = number::PutDecimalBefore(end, value);
    AppendUnits(text, std::u16string_view(start, static_cast<std::size_t>(end - start)));
}

// The one writer of hexadecimal digits.
void AppendHex8(BoundedText& text, std::uint32_t value) {
    char16_t digits[8];
    // The highest four bits come first, shifts running from 28 to 0: 0x1F gives 0000001F.
    for (std::size_t i = 0; i < 8; ++i) digits[i] = u"0123456789ABCDEF"[(value >> (28 - 4 * i)) & 0xF];
    AppendUnits(text, std::u16string_view(digits, 8));
}

}  // namespace vektor::console
