// The limits that the operating system sets on names.

#ifndef QUIRLO_PLATFORM_SIZES_H_
#define QUIRLO_PLATFORM_SIZES_H_

#include <cstddef>

// Any POSIX path: PATH_MAX less its NUL.
inline constexpr size_t kMaxPath = 4095;
inline constexpr size_t kPathSize = kMaxPath + 1;

#endif  // QUIRLO_PLATFORM_SIZES_H_
