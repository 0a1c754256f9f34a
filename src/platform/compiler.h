// What the program asks of the compiler and learns of the machine beyond
// standard C++, in one place: the spellings below, which GCC and Clang both
// understand, the tests of the compiler's predefined macros, and the short
// copy that the compiler makes as moves in a fortified build too.  The x87
// unit's instructions stand in number/x87.h, which builds on these; whether
// long double is the x87 format the build finds (cmake/extended.cmake).
#pragma once

#include <cstddef>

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

// Stops the process on the spot, without a system call: an instruction that
// faults, which ends the process by a signal (SIGILL, SIGTRAP, or SIGFPE on
// PA-RISC).  GCC's trap on SPARC is the software trap 5, which qemu's
// user-mode emulator does not make a signal (it ends the process with
// status 1); an illegal instruction is SIGILL there as on the machine.
#if defined(__sparc__)
#define VEKTOR_TRAP()              \
    do {                           \
        asm volatile("illtrap 0"); \
        __builtin_unreachable();   \
    } while (0)
#else
#define VEKTOR_TRAP() __builtin_trap()
#endif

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

namespace vektor {

// A short copy of a fixed number of bytes, made as the compiler's own moves.
// With _FORTIFY_SOURCE=3 a memcpy into a buffer at a place known only at run
// time (the fill of the output buffer, an element of the vector, a digit's
// place in a text) is checked against the room left there, which is itself
// computed at run time; GCC 12 proves such a check only against a room that
// is a constant, so each of these copies stays a call of __memcpy_chk,
// however short.  A loop of N steps is no call: the compiler makes it one
// move or a few, as it makes a memcpy of N bytes in a build that is not
// fortified.  The caller makes sure of the room at to, as it did for the
// memcpy; a copy whose length comes from the data stays a memcpy, checked.
template <std::size_t N>
VEKTOR_ALWAYS_INLINE void CopyFixed(void* __restrict to, const void* __restrict from) {
    auto* target = static_cast<unsigned char*>(to);
    const auto* source = static_cast<const unsigned char*>(from);
    for (std::size_t i = 0; i < N; ++i) target[i] = source[i];
}

}  // namespace vektor
