// The 80-bit extended real in which the console converts and formats numbers,
// and the checked steps at which a floating-point overflow is detected.
//
// Overflow is found from the operands and the result of the one operation
// that causes it (a finite product that rounds to infinity), never from
// processor exception flags, so it does not depend on how the compiler
// schedules floating-point code.
#pragma once

#include <limits>

namespace vektor::console {

static_assert(std::numeric_limits<long double>::digits == 64,
              "long double must be the x87 80-bit extended format (64-bit significand)");
static_assert(std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format (15-bit exponent)");
static_assert(std::numeric_limits<long double>::has_denorm == std::denorm_present);

using Extended = long double;

// a × b rounded to nearest; raises the overflow failure when a finite product
// rounds beyond the largest finite extended value.
Extended MultiplyChecked(Extended a, Extended b);

// x rounded to double precision, to nearest, ties to even; raises the
// overflow failure when a finite x rounds beyond the largest finite double.
// Values too small for a double become subnormal or zero, and an infinite x
// stays infinite.
double RoundToDouble(Extended x);

}  // namespace vektor::console
