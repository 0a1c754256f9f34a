#include <cstdint>

#include "number/digits.h"
#include "number/parse_real.h"
#include "number/scale.h"
#include "platform/compiler.h"

namespace vektor::number {
namespace {

constexpr Extended kTen = kPowersOfTen[1];
constexpr Extended kTwoTo68 = MakeExtended(std::uint64_t{1} << 63, 5);

// The mantissa: v = v × 10 + digit for every digit, each step rounded in
// extended precision.  While the digits so far form an integer below 2^64
// every step is exact, so they are gathered in an integer first; the first
// 19 digits always fit.
struct Mantissa {
    std::uint64_t exact = 0;
    std::int32_t count = 0;  // digits gathered, counted up to 19
    bool wide = false;
    Extended v = kExtendedZero;

    void Push(unsigned digit) {
        if (!wide) {
            if (exact <= (UINT64_MAX - digit) / 10) {
                exact = exact * 10 + digit;
                return;
            }
            wide = true;
            v = ExtendedFromInteger(exact);
        }
        v = v * kTen;
        // From 2^68 on a unit in the last place is 32 or more, so adding a
        // digit of at most 9 rounds back to v (to nearest): the sum is left
        // out.
        if (v < kTwoTo68) v = v + ExtendedFromInteger(digit);
    }

    Extended Value() const { return wide ? v : ExtendedFromInteger(exact); }
};

// The digits of a run past the 19th.
VEKTOR_NOINLINE std::size_t PushMoreDigits(const unsigned char* s, std::size_t i, std::size_t n, Mantissa& mantissa) {
    Mantissa m = mantissa;  // a local copy keeps v in a register
    for (; i < n && IsDecimal(s[i]); ++i) m.Push(s[i] - '0');
    mantissa = m;
    return i;
}

// Pushes the run of digits from s[i] on; returns where it ends.  While the
// mantissa holds fewer than 19 digits they go straight into the integer.
VEKTOR_ALWAYS_INLINE std::size_t GatherDigits(const unsigned char* s, std::size_t i, std::size_t n,
                                              Mantissa& mantissa) {
    std::size_t room = static_cast<std::size_t>(19 - mantissa.count);
    // cppcheck-suppress knownConditionTrueFalse ; true for a run of more than room digits
    std::size_t exactEnd = n - i > room ? i + room : n;
    std::size_t first = i;
    std::uint64_t exact = mantissa.exact;
    // A byte below '0' wraps around to a large value: one test for a digit,
    // and the value is added as it is, unsigned, without a widening.
    for (; i < exactEnd; ++i) {
        std::uint32_t digit = static_cast<std::uint32_t>(s[i]) - '0';
        if (digit > 9) break;
        exact = exact * 10 + digit;
    }
    mantissa.exact = exact;
    mantissa.count += static_cast<std::int32_t>(i - first);
    if (i < n && IsDecimal(s[i])) i = PushMoreDigits(s, i, n, mantissa);
    return i;
}

// The exponent is taken at its full value; beyond this magnitude every
// power of ten lies far outside the scaling range, so it stops growing.
constexpr std::int64_t kExponentCap = 100000000;

}  // namespace

bool ParseReal(const unsigned char* s, std::size_t n, Extended& value) {
    std::size_t i = 0;
    bool negative = false;
    Mantissa mantissa;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i++] == '-';
        if (i == n) {  // a sign alone
            value = kExtendedZero;
            return false;
        }
    }

    i = GatherDigits(s, i, n, mantissa);
    std::int64_t fractionDigits = 0;
    if (i < n && s[i] == '.') {
        std::size_t first = ++i;
        i = GatherDigits(s, i, n, mantissa);
        fractionDigits = static_cast<std::int64_t>(i - first);
    }

    std::int64_t exponent = 0;
    if (i < n && (s[i] == 'E' || s[i] == 'e')) {
        ++i;
        bool exponentNegative = false;
        if (i < n && (s[i] == '+' || s[i] == '-')) exponentNegative = s[i++] == '-';
        if (i == n || !IsDecimal(s[i])) {
            value = mantissa.Value();
            return false;
        }
        for (; i < n && IsDecimal(s[i]); ++i) {
            exponent = exponent * 10 + (s[i] - '0');
            if (exponent > kExponentCap) exponent = kExponentCap;
        }
        if (exponentNegative) exponent = -exponent;
    }

    Extended v = mantissa.Value();
    if (i != n) {
        value = v;
        return false;
    }

    // The exponent is capped and a token is short, so the power fits 32 bits;
    // from ±5120 on ScaleByPowerOfTen gives infinity or zero itself.  A zero
    // mantissa is zero at every power of ten.
    std::int64_t power = exponent - fractionDigits;
    v = ScaleByPowerOfTen(v, static_cast<std::int32_t>(power));
    value = negative ? -v : v;
    return true;
}

}  // namespace vektor::number
