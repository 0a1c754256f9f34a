// The 80-bit extended real in which the console converts and formats numbers,
// and the checked steps at which a floating-point overflow is detected.
//
// Extended is the x87 long double where the compiler has it, and otherwise
// the software type of soft_extended.h, which gives the same bits for every
// operation; the build chooses (VEKTOR_EXTENDED_SOFTWARE).  Code that uses
// Extended writes its constants with MakeExtended, converts with
// ExtendedFromInteger and ExtendedFromDouble, and asks its questions with
// IsNan, IsInf, SignBit, Abs, BinaryExponent and IntegerValue, which exist
// for both; nothing reads the memory layout of either.
//
// Overflow is found from the operands and the result of the two operations
// that cause it, never from processor exception flags, so it does not depend
// on how the compiler schedules floating-point code: MultiplyChecked (a
// finite product that rounds to infinity) and RoundToDouble (a finite value
// that rounds beyond the largest double).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "number/soft_extended.h"
#include "number/x87.h"

#if !defined(VEKTOR_EXTENDED_SOFTWARE)
#error "VEKTOR_EXTENDED_SOFTWARE must say, 0 or 1, whether the software type stands in (cmake/extended.cmake sets it)"
#endif

namespace vektor::number {

#if VEKTOR_EXTENDED_SOFTWARE
using Extended = SoftExtended;

inline constexpr Extended kExtendedZero = {0, 0};
inline constexpr Extended kExtendedInfinity = {kSoftIntegerBit, kSoftExponentMask};

// e with 2^e <= |x| < 2^(e+1), for a finite, non-zero x.
inline std::int32_t BinaryExponent(Extended x) {
    return SoftBinaryExponent(x);
}
// The value of an integral x with 0 <= x < 2^63 (both types).
inline std::uint64_t IntegerValue(Extended x) {
    return SoftIntegerValue(x);
}
#elif VEKTOR_HAVE_X87_EXTENDED
using Extended = long double;

inline constexpr Extended kExtendedZero = 0.0L;
inline constexpr Extended kExtendedInfinity = std::numeric_limits<long double>::infinity();

inline bool IsNan(Extended x) {
    return std::isnan(x);
}
inline bool IsInf(Extended x) {
    return std::isinf(x);
}
inline bool SignBit(Extended x) {
    return std::signbit(x);
}
inline Extended Abs(Extended x) {
    return std::fabs(x);
}
inline std::int32_t BinaryExponent(Extended x) {
    return x87::Exponent(x);
}
inline std::uint64_t IntegerValue(Extended x) {
    // The unit's own store of an integer, in the rounding of the run (the
    // value is integral already).  A conversion would switch the control
    // word to truncation and back around it, at many times the cost.
    return static_cast<std::uint64_t>(x87::StoreInteger(x));
}
#else
#error "This compiler has no x87 80-bit long double: build with the software extended type (VEKTOR_EXTENDED=software)."
#endif

// The functions whose parameters are the same for both types are written
// once, each choosing inside (and so standing at one place for both builds).

// significand × 2^exponent, exactly, for a significand with its top bit set
// and a result in the normal range.
constexpr Extended MakeExtended(std::uint64_t significand, std::int32_t exponent) {
#if VEKTOR_EXTENDED_SOFTWARE
    return MakeSoftExtended(significand, exponent);
#else
    Extended power = 1;
    Extended factor = exponent < 0 ? 0.5L : 2.0L;
    auto n = static_cast<std::uint32_t>(exponent < 0 ? -exponent : exponent);
    for (;;) {  // by squaring, never past the power needed
        if ((n & 1) != 0) power *= factor;
        n >>= 1;
        if (n == 0) break;
        factor *= factor;
    }
    return static_cast<Extended>(significand) * power;
#endif
}

inline Extended ExtendedFromInteger(std::uint64_t u) {
#if VEKTOR_EXTENDED_SOFTWARE
    return SoftFromInteger(u);
#else
    return static_cast<Extended>(u);
#endif
}

inline Extended ExtendedFromDouble(double d) {
#if VEKTOR_EXTENDED_SOFTWARE
    return SoftFromDouble(d);
#else
    return d;
#endif
}

// a × b rounded to nearest; raises the overflow failure when a finite product
// rounds beyond the largest finite extended value.
Extended MultiplyChecked(Extended a, Extended b);

// x rounded to double precision, to nearest, ties to even; raises the
// overflow failure when a finite x rounds beyond the largest finite double.
// Values too small for a double become subnormal or zero, and an infinite x
// stays infinite.
double RoundToDouble(Extended x);

}  // namespace vektor::number
