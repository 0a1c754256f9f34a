#include <cstdint>

#include "console/parse.h"
#include "console/scale.h"

namespace vektor::console {
namespace {

bool IsDecimal(unsigned char c) {
    return c >= '0' && c <= '9';
}

// The mantissa: v = v × 10 + digit for every digit, each step rounded in
// extended precision.  While the digits so far form an integer below 2^64
// every step is exact, so they are gathered in an integer first.
struct Mantissa {
    std::uint64_t exact = 0;
    bool wide = false;
    Extended v = 0;

    void Push(unsigned digit) {
        if (!wide) {
            if (exact <= (UINT64_MAX - digit) / 10) {
                exact = exact * 10 + digit;
                return;
            }
            wide = true;
            v = static_cast<Extended>(exact);
        }
        v = v * 10;
        v = v + digit;
    }

    Extended Value() const { return wide ? v : static_cast<Extended>(exact); }
};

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
            value = 0;
            return false;
        }
    }

    for (; i < n && IsDecimal(s[i]); ++i) mantissa.Push(s[i] - '0');
    std::int64_t fractionDigits = 0;
    if (i < n && s[i] == '.') {
        for (++i; i < n && IsDecimal(s[i]); ++i, ++fractionDigits) mantissa.Push(s[i] - '0');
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

    std::int64_t power = exponent - fractionDigits;
    if (power > kScaleLimit) power = kScaleLimit;
    if (power < -kScaleLimit) power = -kScaleLimit;
    // A zero mantissa is zero at every power of ten.
    v = ScaleByPowerOfTen(v, static_cast<std::int32_t>(power));
    value = negative ? -v : v;
    return true;
}

}  // namespace vektor::console
