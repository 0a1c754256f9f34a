// The I/O error codes of the console: what IoError holds, what a failed
// platform request returns and what the message table is keyed by.  A failed
// request may return any other number too (the system's own, mapped by the
// platform layer); 0 always means success.
#pragma once

#include <cstdint>

namespace vektor::platform {

inline constexpr std::int32_t kIoFileNotFound = 2;
inline constexpr std::int32_t kIoInvalidFileName = 3;
inline constexpr std::int32_t kIoTooManyOpenFiles = 4;
inline constexpr std::int32_t kIoAccessDenied = 5;
inline constexpr std::int32_t kIoReadBeyondEnd = 100;
inline constexpr std::int32_t kIoDiskFull = 101;
inline constexpr std::int32_t kIoInputNotOpen = 104;
inline constexpr std::int32_t kIoOutputNotOpen = 105;
inline constexpr std::int32_t kIoInvalidNumericInput = 106;

}  // namespace vektor::platform
