#include "console/extended.h"

#include <cmath>

#include "console/raise.h"

namespace vektor::console {

Extended MultiplyChecked(Extended a, Extended b) {
    Extended product = a * b;
    if (std::isinf(product) && std::isfinite(a) && std::isfinite(b)) RaiseMathError(ErrorKind::Overflow);
    return product;
}

double RoundToDouble(Extended x) {
    // The store through memory is what rounds, also where double arithmetic
    // would otherwise stay in extended registers.
    volatile double stored = static_cast<double>(x);
    double rounded = stored;
    if (std::isinf(rounded) && std::isfinite(x)) RaiseMathError(ErrorKind::Overflow);
    return rounded;
}

}  // namespace vektor::console
