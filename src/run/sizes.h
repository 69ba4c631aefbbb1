// Limits of the layout.

#ifndef QUIRLO_RUN_SIZES_H_
#define QUIRLO_RUN_SIZES_H_

#include <cstddef>

#include "settings/sizes.h"

// The most that one read of the layout returns.
inline constexpr int kReadLimit = 170;

// The directory part of the file argument and a found name.
inline constexpr size_t kFullPathSize = kMaxFileArg + 256;

// Room for an ordinary joined line (a carried tail and a chunk) without growing.
inline constexpr size_t kLineReserve = 512;

#endif  // QUIRLO_RUN_SIZES_H_
