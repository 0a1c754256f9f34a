// How the Linux platform layer (linux.cpp) reports a failed request: errno
// mapped to the console's I/O error codes (io_codes.h).
#pragma once

#include <cstdint>

namespace vektor::platform {

std::int32_t IoCodeOf(int error);

}  // namespace vektor::platform
