#include "number/extended.h"

#include "number/overflow.h"

namespace vektor::number {
namespace {

double ToDouble(Extended x) {
#if VEKTOR_EXTENDED_SOFTWARE
    return SoftToDouble(x);
#else
    // The store through memory is what rounds, also where double arithmetic
    // would otherwise stay in extended registers.
    volatile double stored = static_cast<double>(x);
    return stored;
#endif
}

}  // namespace

// An infinite result comes of an infinite operand or of an overflow; a NaN
// operand gives a NaN, never an infinity.  So an infinite result of operands
// that are not infinite is an overflow.  A function of its own, never
// inlined: the conversion's overflow is then raised from a place of its own,
// which the optimiser cannot merge with the raise of the store to double in
// the same caller.
VEKTOR_NOINLINE Extended MultiplyChecked(Extended a, Extended b) {
    Extended product = a * b;
    if (IsInf(product) && !IsInf(a) && !IsInf(b)) RaiseOverflow();
    return product;
}

double RoundToDouble(Extended x) {
    double rounded = ToDouble(x);
    if (std::isinf(rounded) && !IsInf(x)) RaiseOverflow();
    return rounded;
}

}  // namespace vektor::number
