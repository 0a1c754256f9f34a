// What the program asks of the compiler and learns of the machine beyond
// standard C++, in one place: the spellings below, which GCC and Clang both
// understand, and the tests of the compiler's predefined macros.  The x87
// unit's instructions stand in number/x87.h, which builds on these; whether
// long double is the x87 format the build finds (cmake/extended.cmake).
#pragma once

// A failure is raised by a function of its own, never inlined: the code
// address that the failure report shows is that function's return address,
// which lies in the caller, just after the statement that failed; and the
// cold raising code stays out of the loops that call it.
#define VEKTOR_NOINLINE [[gnu::noinline]]

// For the short steps of a hot loop that the optimiser would otherwise keep
// as calls.  The coverage build (VEKTOR_COVERAGE, 0 or 1, set by the build)
// keeps them as functions, whose branches are then counted once each.
#if VEKTOR_COVERAGE
#define VEKTOR_ALWAYS_INLINE inline
#else
#define VEKTOR_ALWAYS_INLINE [[gnu::always_inline]] inline
#endif

// The return address of the function that uses it: a code address in its
// caller.
#define VEKTOR_CALLER_ADDRESS() __builtin_return_address(0)

// Marks a point that control never reaches.
#define VEKTOR_UNREACHABLE() __builtin_unreachable()

// The processor: x86, 32- or 64-bit, with its x87 unit; and whether the
// compiler also uses SSE there.
#if defined(__i386__) || defined(__x86_64__)
#define VEKTOR_X86 1
#else
#define VEKTOR_X86 0
#endif
#if VEKTOR_X86 && defined(__SSE__)
#define VEKTOR_X86_SSE 1
#else
#define VEKTOR_X86_SSE 0
#endif

// A 128-bit unsigned integer, where the compiler has one (GCC and Clang on
// 64-bit machines).
#if defined(__SIZEOF_INT128__)
#define VEKTOR_HAVE_UINT128 1
namespace vektor {
__extension__ using CompilerUInt128 = unsigned __int128;
}  // namespace vektor
#else
#define VEKTOR_HAVE_UINT128 0
#endif
