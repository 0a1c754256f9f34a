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
template <class Exchange>
void ExchangeSort(double* elements, std::int32_t count, Exchange exchange) {
    // The pairs (i - 1, i) for i below end are still to be looked at.
    std::int32_t end = count;
    while (end > 1) {
        std::int32_t lastExchange = 0;
        for (std::int32_t i = 1; i < end; ++i) {
            if (elements[i - 1] > elements[i]) {
                exchange(elements[i - 1], elements[i]);
                lastExchange = i;
            }
        }
        end = lastExchange;
    }
}

}  // namespace vektor::app
