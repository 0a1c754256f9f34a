// libFuzzer options: -max_len=128 (longer inputs only slow the fuzzing down)
// ParseReal on any token.  The target reads the token's syntax a second way
// (a state machine over its bytes) and checks ParseReal against it:
//
// - valid exactly when the syntax says so, the overflow failure included;
// - a malformed token yields the unsigned, unscaled value of the mantissa
//   digits before the offending byte: finite, not negative, below 10^64 for
//   a token of at most 64 bytes (the longest token that is ever read);
// - a valid token never yields a NaN, and its sign is the token's;
// - the value is the decimal value of the token: exactly the correctly
//   rounded one where a single rounding is all there is (mantissa below
//   2^64, power of ten from -27 to 27), otherwise within the few roundings
//   of the conversion; infinity from a power of ten of 5120 on, zero from
//   -5120 down, and the overflow failure only beyond the extended range.
//
// The checks of the value itself (its distance from the C library's strtold,
// the residue's size) compute in the x87 unit's long double; the replay of
// the corpus on a machine without one (fuzz/replay/) runs the others.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "failure/failures.h"
#include "failure/floating_point.h"
#include "fuzz_check.h"
#include "number/parse_real.h"

namespace {

using vektor::number::Extended;
namespace number = vektor::number;

constexpr std::int64_t kScaleLimit = 5120;

struct Syntax {
    bool valid = false;
    bool negative = false;
    std::string digits;      // the mantissa digits up to the first offending byte
    std::int64_t power = 0;  // exponent minus fraction digits, saturated
};

bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

Syntax Read(const unsigned char* s, std::size_t n) {
    enum class State { Start, Sign, Integer, Point, Fraction, Exponent, ExponentSign, ExponentDigits, Bad };
    Syntax syntax;
    State state = State::Start;
    std::int64_t fractionDigits = 0;
    std::int64_t exponent = 0;
    bool exponentNegative = false;
    for (std::size_t i = 0; i < n && state != State::Bad; ++i) {
        unsigned char c = s[i];
        bool digit = IsDigit(c);
        bool mark = c == 'e' || c == 'E';
        bool sign = c == '+' || c == '-';
        switch (state) {
            case State::Start:
            case State::Sign:
            case State::Integer:
                if (state == State::Start && sign) {
                    syntax.negative = c == '-';
                    state = State::Sign;
                } else if (digit) {
                    syntax.digits += static_cast<char>(c);
                    state = State::Integer;
                } else if (c == '.') {
                    state = State::Point;
                } else if (mark) {
                    state = State::Exponent;
                } else {
                    state = State::Bad;
                }
                break;
            case State::Point:
            case State::Fraction:
                if (digit) {
                    syntax.digits += static_cast<char>(c);
                    ++fractionDigits;
                    state = State::Fraction;
                } else {
                    state = mark ? State::Exponent : State::Bad;
                }
                break;
            case State::Exponent:
            case State::ExponentSign:
            case State::ExponentDigits:
                if (state == State::Exponent && sign) {
                    exponentNegative = c == '-';
                    state = State::ExponentSign;
                } else if (digit) {
                    exponent = exponent < 1000000000000 ? exponent * 10 + (c - '0') : exponent;
                    state = State::ExponentDigits;
                } else {
                    state = State::Bad;
                }
                break;
            case State::Bad:
                break;
        }
    }
    syntax.valid = state == State::Start || state == State::Integer || state == State::Point ||
                   state == State::Fraction || state == State::ExponentDigits;
    syntax.power = (exponentNegative ? -exponent : exponent) - fractionDigits;
    return syntax;
}

struct Mantissa {
    bool zero = true;
    bool exact = false;       // below 2^64
    std::uint64_t value = 0;  // when exact
    long double log10 = 0;    // of the digits' value, when not zero
    std::size_t significant = 0;
};

Mantissa ValueOf(const std::string& digits) {
    Mantissa m;
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        m.exact = true;
        return m;
    }
    m.zero = false;
    m.significant = digits.size() - first;
    std::uint64_t lead = 0;
    std::size_t taken = 0;
    for (; taken < m.significant && taken < 19; ++taken)
        lead = lead * 10 + static_cast<unsigned>(digits[first + taken] - '0');
    m.log10 = std::log10(static_cast<long double>(lead)) + static_cast<long double>(m.significant - taken);
    m.exact = true;
    for (std::size_t i = 0; i < m.significant && m.exact; ++i) {
        auto digit = static_cast<unsigned>(digits[first + i] - '0');
        m.exact = m.value <= (UINT64_MAX - digit) / 10;
        if (m.exact) m.value = m.value * 10 + digit;
    }
    return m;
}

#if VEKTOR_HAVE_X87_EXTENDED
// The correctly rounded value of the token, by the C library.
long double Correctly(const unsigned char* s, std::size_t n) {
    std::string text(reinterpret_cast<const char*>(s), n);
    return std::strtold(text.c_str(), nullptr);
}
#endif

}  // namespace

FUZZ_START_UP_FAILURES()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Extended v = -number::ExtendedFromInteger(1);
    bool valid = false;
    bool overflow = false;
    try {
        valid = number::ParseReal(data, size, v);
    } catch (const vektor::failure::EOverflow&) {
        overflow = true;
    }
    const Syntax syntax = Read(data, size);
    const Mantissa mantissa = ValueOf(syntax.digits);
    const long double magnitude = mantissa.log10 + static_cast<long double>(syntax.power);  // log10 of the value
    const bool finite = !number::IsNan(v) && !number::IsInf(v);

    FUZZ_CHECK(syntax.valid == (valid || overflow), "ParseReal says %s, the syntax says %s",
               overflow ? "overflow"
               : valid  ? "valid"
                        : "malformed",
               syntax.valid ? "valid" : "malformed");

    if (overflow) {
        FUZZ_CHECK(!mantissa.zero && syntax.power > 0 && syntax.power < kScaleLimit && magnitude > 4931.9L,
                   "overflow for a value of about 10^%.3Lf (power %lld)", magnitude,
                   static_cast<long long>(syntax.power));
        return 0;
    }

    if (!valid) {
        FUZZ_CHECK(finite && !number::SignBit(v), "residue %s is not finite and non-negative", Shown(v).text);
        if (mantissa.exact) {
            FUZZ_CHECK(v == number::ExtendedFromInteger(mantissa.value),
                       "residue %s, the digits before the offending byte spell %llu", Shown(v).text,
                       static_cast<unsigned long long>(mantissa.value));
        }
#if VEKTOR_HAVE_X87_EXTENDED
        const long double residue = OnX87(v);
        if (size <= 64) FUZZ_CHECK(residue < 1e64L, "residue %La reaches 10^64", residue);
        if (!mantissa.exact) {
            FUZZ_CHECK(std::fabs(std::log10(residue) - mantissa.log10) < 1e-15L,
                       "residue %La, the digits spell about 10^%.6Lf", residue, mantissa.log10);
        }
#endif
        return 0;
    }

    FUZZ_CHECK(!number::IsNan(v), "a valid token gives a NaN");
    FUZZ_CHECK(number::SignBit(v) == syntax.negative, "sign of %s differs from the token's", Shown(v).text);
    if (mantissa.zero) {
        if (syntax.power < kScaleLimit)
            FUZZ_CHECK(number::Abs(v) == number::kExtendedZero, "a zero mantissa gives %s", Shown(v).text);
        return 0;
    }
    if (syntax.power >= kScaleLimit) {
        FUZZ_CHECK(number::IsInf(v), "power %lld gives %s, not infinity", static_cast<long long>(syntax.power),
                   Shown(v).text);
        return 0;
    }
    if (syntax.power <= -kScaleLimit) {
        FUZZ_CHECK(number::Abs(v) == number::kExtendedZero, "power %lld gives %s, not zero",
                   static_cast<long long>(syntax.power), Shown(v).text);
        return 0;
    }
    FUZZ_CHECK(finite, "a value of about 10^%.3Lf gives %s without the overflow failure", magnitude, Shown(v).text);
    FUZZ_CHECK(magnitude < 4932.2L, "a value of about 10^%.3Lf gives %s without the overflow failure", magnitude,
               Shown(v).text);

#if VEKTOR_HAVE_X87_EXTENDED
    if (magnitude < -4930 || magnitude > 4930) return 0;  // subnormal results and the edge of the range
    const long double value = OnX87(v);
    long double expected = Correctly(data, size);
    if (mantissa.exact && syntax.power >= -27 && syntax.power <= 27) {
        FUZZ_CHECK(value == expected, "%La, the correctly rounded value is %La", value, expected);
    } else {
        // At most three rounded powers of ten, three roundings of the
        // products, and one rounding per digit beyond the 19th.
        long double tolerance = (8.0L + static_cast<long double>(mantissa.significant)) * 0x1p-64L;
        FUZZ_CHECK(std::fabs(value - expected) <= tolerance * std::fabs(expected), "%La is too far from %La", value,
                   expected);
    }
#endif
    return 0;
}
