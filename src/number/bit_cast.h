// The bits of one value read as another type of the same size, as
// std::bit_cast reads them: kept here because not every standard library
// that builds the program has std::bit_cast yet (Emscripten's libc++ lacks
// it), while GCC and Clang have had the builtin beneath it for years.
#pragma once

#include <type_traits>

namespace vektor {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace vektor
