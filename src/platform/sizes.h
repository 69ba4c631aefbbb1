// The limits that the operating system sets on names.

#ifndef QUIRLO_PLATFORM_SIZES_H_
#define QUIRLO_PLATFORM_SIZES_H_

#include <cstddef>

// Any POSIX path: PATH_MAX less its NUL.
inline constexpr size_t kMaxPath = 4095;
inline constexpr size_t kPathSize = kMaxPath + 1;

// How long a read of a FIFO or a device that the user named waits for data
// before it fails (open_read_bounded): long enough for any writer that is
// at work, such as a process substitution, short enough that an idle one
// cannot hold the run.
inline constexpr int kReadWaitSeconds = 3;

#endif  // QUIRLO_PLATFORM_SIZES_H_
