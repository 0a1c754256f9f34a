// What the program asks of the compiler beyond standard C++, in one place.
// GCC and Clang both understand these spellings.
#pragma once

// A failure is raised by a function of its own, never inlined: the code
// address that the failure report shows is that function's return address,
// which lies in the caller, just after the statement that failed; and the
// cold raising code stays out of the loops that call it.
#define VEKTOR_NOINLINE [[gnu::noinline]]

// For the short steps of a hot loop that the optimiser would otherwise keep
// as calls.
#define VEKTOR_ALWAYS_INLINE [[gnu::always_inline]] inline

// The return address of the function that uses it: a code address in its
// caller.
#define VEKTOR_CALLER_ADDRESS() __builtin_return_address(0)

// Marks a point that control never reaches.
#define VEKTOR_UNREACHABLE() __builtin_unreachable()
