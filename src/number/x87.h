// The x87 unit's instructions that the program uses, in one place: taking an
// extended value's exponent apart, storing an integer, and loading the
// control words of the x87 unit and of SSE.  Defined on x86 only.
//
// Whether long double is the x87 80-bit format is found once, by the build
// (cmake/extended.cmake), and given to the code as VEKTOR_HAVE_X87_EXTENDED;
// here the compiler confirms it.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/compiler.h"

#if !defined(VEKTOR_HAVE_X87_EXTENDED)
#error "VEKTOR_HAVE_X87_EXTENDED must say whether long double is the x87 format (cmake/extended.cmake sets it)"
#endif

static_assert(VEKTOR_HAVE_X87_EXTENDED == (VEKTOR_X86 && std::numeric_limits<long double>::digits == 64 &&
                                           std::numeric_limits<long double>::max_exponent == 16384),
              "the build and the compiler disagree on whether long double is the x87 80-bit format");

#if VEKTOR_X86
namespace vektor::x87 {

// Resets the unit (flags cleared, register stack emptied) and loads the
// control word.
inline void ResetWithControlWord(std::uint16_t control) {
    asm volatile("fninit\n\tfldcw %0" : : "m"(control));
}

#if VEKTOR_X86_SSE
// Loads the SSE control and status register.
inline void LoadSseControl(std::uint32_t control) {
    asm volatile("ldmxcsr %0" : : "m"(control));
}
#endif

#if VEKTOR_HAVE_X87_EXTENDED
// e with 2^e <= |x| < 2^(e+1), for a finite, non-zero x: the unit takes the
// exponent apart itself, normalising a subnormal.
inline std::int32_t Exponent(long double x) {
    long double exponent, significand;
    asm("fxtract" : "=t"(significand), "=u"(exponent) : "0"(x));
    std::int32_t e;
    asm("fistpl %0" : "=m"(e) : "t"(exponent) : "st");
    return e;
}

// The unit's own store of x as a 64-bit integer, in the rounding of the
// control word.
inline std::int64_t StoreInteger(long double x) {
    std::int64_t integer;
    asm("fistpll %0" : "=m"(integer) : "t"(x) : "st");
    return integer;
}
#endif

}  // namespace vektor::x87
#endif
