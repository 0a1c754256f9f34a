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

bool IsFinite(Extended x) {
    return !IsInf(x) && !IsNan(x);
}

}  // namespace

Extended MultiplyChecked(Extended a, Extended b) {
    Extended product = a * b;
    if (IsInf(product) && IsFinite(a) && IsFinite(b)) RaiseOverflow();
    return product;
}

double RoundToDouble(Extended x) {
    double rounded = ToDouble(x);
    if (std::isinf(rounded) && IsFinite(x)) RaiseOverflow();
    return rounded;
}

}  // namespace vektor::number
