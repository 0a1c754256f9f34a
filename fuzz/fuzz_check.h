// What the fuzz targets share: a check that reports the broken property with
// the values involved and aborts, so that libFuzzer keeps the input as a
// crash (and the replay of the corpora, fuzz/replay/, fails); the start-up of
// the targets whose code raises failures; and the way to the x87 unit's
// long double for the checks that compute with it.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "extended_bits.h"
#include "failure/failures.h"
#include "failure/floating_point.h"
#include "number/extended.h"

#define FUZZ_CHECK(condition, ...)                                                                 \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "\n%s:%d: check failed: %s\n  ", __FILE__, __LINE__, #condition); \
            std::fprintf(stderr, __VA_ARGS__);                                                     \
            std::fprintf(stderr, "\n");                                                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// The start-up of a target whose code raises the program's failures: the
// floating-point control word that the program runs under, and the failure
// layer.  Written once in such a target, at global scope.
#define FUZZ_START_UP_FAILURES()                         \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { \
        vektor::failure::InitFloatingPoint();            \
        vektor::failure::SetUpFailureLayer();            \
        return 0;                                        \
    }

// The value of an extended as the x87 unit's long double, all 80 bits the
// same, whichever arithmetic the program was built with.  Checks that
// compute with the unit's arithmetic and its C library (strtold, log10, pow)
// stand under #if VEKTOR_HAVE_X87_EXTENDED: on x86, where the fuzzing is
// done, they always run; the replay of the corpora on the other machines
// leaves them out and runs the rest.
#if VEKTOR_HAVE_X87_EXTENDED
inline long double OnX87(vektor::number::Extended x) {
    const vektor::testing::ExtendedBits bits = vektor::testing::BitsOf(x);
    return vektor::testing::X87FromBits(bits.signAndExponent, bits.significand);
}
#endif

// An extended value in a check's message: in hexadecimal floating point where
// the x87 unit can print it, else as its bits (sign and exponent, then the
// significand).
struct ShownExtended {
    char text[48];
};
inline ShownExtended Shown(vektor::number::Extended x) {
    ShownExtended shown;
#if VEKTOR_HAVE_X87_EXTENDED
    std::snprintf(shown.text, sizeof shown.text, "%La", OnX87(x));
#else
    const vektor::testing::ExtendedBits bits = vektor::testing::BitsOf(x);
    std::snprintf(shown.text, sizeof shown.text, "%04X:%016llX", bits.signAndExponent,
                  static_cast<unsigned long long>(bits.significand));
#endif
    return shown;
}
