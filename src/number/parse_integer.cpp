/*
 * Converts a token in one pass of a single index over sign, prefix and digits; a foreign byte
 * anywhere fails the whole token. Both digit loops gather the magnitude unsigned, testing it
 * before each multiplication, and the sign is applied last.
 */
#include <cstdint>

#include "number/digits.h"
#include "number/parse_integer.h"

namespace vektor::number {
namespace {

// Digit values of the bytes; 0xFF for a byte that is no digit.
constexpr std::uint8_t kNoDigit = 0xFF;

constexpr auto kHexDigits = [] {
    struct Table {
        std::uint8_t value[256];
    } table{};
    for (auto& v : table.value) v = kNoDigit;
    for (int c = '0'; c <= '9'; ++c) table.value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) table.value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) table.value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
    return table;
}();

}  // namespace

bool ParseInteger(const unsigned char* s, std::size_t n, std::int32_t& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    bool hex = false;
    if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        i += 1;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    if (i == n) return false;  // nothing after the sign or the prefix

    std::uint32_t acc = 0;
    if (hex) {
        for (; i < n; ++i) {
            std::uint8_t d = kHexDigits.value[s[i]];
            // Above 0x0FFFFFFF another digit would push bits out of the top. Testing the value
            // instead of counting digits lets leading zeros through.
            if (d == kNoDigit || acc > 0x0FFFFFFFu) return false;
            acc = acc * 16 + d;
        }
        // The 32-bit pattern read as two's complement, negated modulo 2^32.
        value = static_cast<std::int32_t>(negative ? 0u - acc : acc);
        return true;
    }
    for (; i < n; ++i) {
        // From 214748364 a digit 9 gives 2147483649, which still fits 32 unsigned bits, so the
        // exact limit can wait until after the loop.
        if (!IsDecimal(s[i]) || acc > 214748364u) return false;
        acc = acc * 10 + (s[i] - '0');
    }
    // The negative side reaches one further: -2147483648 passes, 2147483648 does not.
    if (acc > (negative ? 2147483648u : 2147483647u)) return false;
    value = static_cast<std::int32_t>(negative ? 0u - acc : acc);
    return true;
}

}  // namespace vektor::number
