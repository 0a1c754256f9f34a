// What the fuzz targets share: a check that reports the broken property with
// the values involved and aborts, so that libFuzzer keeps the input as a
// crash; and the start-up of the targets whose code raises failures.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "failure/failures.h"
#include "failure/floating_point.h"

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
