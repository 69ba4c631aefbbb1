// Limits of the run.

#ifndef QUIRLO_RUN_SIZES_H_
#define QUIRLO_RUN_SIZES_H_

#include <cstddef>

#include "settings/sizes.h"

// The directory part of the file argument and a found name.
inline constexpr size_t kFullPathSize = kPathSize + 256;

#endif  // QUIRLO_RUN_SIZES_H_
