// The vector sorting dialogue: ask for a size, read that many reals, list
// them, sort them ascending by exchanging neighbours, list them again, wait
// for Enter.
#pragma once

#include <cstdint>
#include <string_view>

namespace vektor::app {

inline constexpr std::int32_t VectorCapacity = 100;

// Elements 1 to VectorCapacity are [0] to [VectorCapacity - 1].
using TVector = double[VectorCapacity];

extern TVector Vector;
extern std::int32_t Size;

void ReadVector(TVector& vector, std::u16string_view name, std::int32_t count);
void WriteVector(const TVector& vector, std::u16string_view name, std::int32_t count);
void SortVector(TVector& vector, std::int32_t count);
void SwapReals(double& a, double& b);

// The whole dialogue, from the size prompt to the final wait.  A size above
// VectorCapacity ends it with a range failure right after the size is read.
void RunDialogue();

}  // namespace vektor::app
