// libFuzzer options: -max_len=128 (longer inputs only slow the fuzzing down)
// ParseInteger on any token.  Besides running it under the sanitizers, the
// target compares it with a second reading of the integer syntax that works
// another way: the digits are read in 64 bits, saturating, and the range is
// checked once at the end.  A decimal accumulator that is refused once it
// passes 214748364, or a hexadecimal one once it passes 0FFFFFFF, comes to
// the same thing.
#include <cstddef>
#include <cstdint>

#include "fuzz_check.h"
#include "number/parse_integer.h"

namespace {

struct Expected {
    bool valid = false;
    std::int32_t value = 0;
};

int DigitValue(unsigned char c, int base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

Expected Read(const unsigned char* s, std::size_t n) {
    std::size_t i = 0;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int base = 10;
    if (i < n && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        base = 16;
        i += 1;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == n) return {};
    constexpr std::uint64_t kSaturated = std::uint64_t{1} << 40;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        int digit = DigitValue(s[i], base);
        if (digit < 0) return {};
        magnitude = magnitude * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (magnitude > kSaturated) magnitude = kSaturated;
    }
    if (base == 10) {
        if (magnitude > (negative ? 2147483648u : 2147483647u)) return {};
        auto value = static_cast<std::int64_t>(magnitude);
        return {true, static_cast<std::int32_t>(negative ? -value : value)};
    }
    if (magnitude > 0xFFFFFFFFu) return {};
    auto pattern = static_cast<std::uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    return {true, static_cast<std::int32_t>(pattern)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::int32_t value = 0;
    bool valid = vektor::number::ParseInteger(data, size, value);
    Expected expected = Read(data, size);
    FUZZ_CHECK(valid == expected.valid, "ParseInteger says %s, the syntax says %s", valid ? "valid" : "malformed",
               expected.valid ? "valid" : "malformed");
    if (valid) FUZZ_CHECK(value == expected.value, "ParseInteger gives %d, the digits spell %d", value, expected.value);
    return 0;
}
