// Decimal and hexadecimal digits: the test for a decimal digit that the number
// parsers share, and the one digit writer behind the integer output, the
// failure messages and the failure report.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vektor::console {

constexpr bool IsDecimal(unsigned char c) {
    return c >= '0' && c <= '9';
}

// Room for the digits of any 64-bit value in decimal, and a sign.
inline constexpr std::size_t kMaxDecimalLength = 21;

// The digits of value in Base (10 or 16, with capital letters), at least
// minDigits of them with leading zeros, stored so that they end just before
// end; returns where they start.  Written from the right, the lowest digit
// first, as each division by Base yields it.
template <std::uint32_t Base, typename Char>
constexpr Char* PutDigitsBefore(Char* end, std::uint64_t value, std::int32_t minDigits = 1) {
    static_assert(Base == 10 || Base == 16);
    do {
        *--end = static_cast<Char>("0123456789ABCDEF"[value % Base]);
        value /= Base;
        --minDigits;
    } while (value != 0 || minDigits > 0);
    return end;
}

// The value in decimal, with a minus sign when negative, ending just before
// end; returns where it starts.  At most kMaxDecimalLength characters.
template <typename Char>
constexpr Char* PutDecimalBefore(Char* end, std::int64_t value) {
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    Char* start = PutDigitsBefore<10>(end, magnitude);
    if (value < 0) *--start = static_cast<Char>('-');
    return start;
}

}  // namespace vektor::console
