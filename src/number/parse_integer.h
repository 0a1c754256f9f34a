// Conversion of one integer token.  A token is a run of bytes 33 to 255;
// only ASCII bytes can form a valid number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vektor::number {

// The token s[0] to s[n - 1]: a decimal or hexadecimal ($, x, X, 0x, 0X)
// integer with an optional sign.  False when the token is malformed or out
// of the 32-bit range; value is then unspecified.
bool ParseInteger(const unsigned char* s, std::size_t n, std::int32_t& value);

}  // namespace vektor::number
