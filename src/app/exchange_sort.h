// The dialogue's exchange sort, with the exchange handed in so that a test
// can watch every exchange it makes.
#pragma once

#include <cstdint>

namespace vektor::app {

// Puts elements [0] to [count - 1] into ascending order by exchanging
// neighbours: a pass walks the pairs from the first on and exchanges a pair
// whose left element is strictly greater, and passes run until one exchanges
// nothing.  Behind the last exchange of a pass every pair is in order and
// nothing from in front can reach it, so the next pass ends there: the
// exchanges are those of passes over all count - 1 pairs, made in the same
// order, with about half the comparisons.
//
// A pass walks one pointer, the right element of the pair: the place of the
// last exchange is that pointer, not an index kept beside it, so a pair that
// is in order costs a load, a comparison and the step.
template <class Exchange>
void ExchangeSort(double* elements, std::int32_t count, Exchange exchange) {
    if (count < 2) return;
    // The pairs (right - 1, right) for right below end are still to be
    // looked at.
    double* const second = elements + 1;
    double* end = elements + count;
    while (end > second) {
        double* lastExchange = elements;
        for (double* right = second; right != end; ++right) {
            if (right[-1] > right[0]) {
                exchange(right[-1], right[0]);
                lastExchange = right;
            }
        }
        end = lastExchange;
    }
}

}  // namespace vektor::app
