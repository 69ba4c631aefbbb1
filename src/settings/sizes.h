// Sizes of the settings' text fields and the limits on names.

#ifndef QUIRLO_SETTINGS_SIZES_H_
#define QUIRLO_SETTINGS_SIZES_H_

#include <cstddef>

#include "platform/sizes.h"

// A template holds at most 82 characters (the configuration line limit).
inline constexpr size_t kTemplateSize = 91;

// The file argument keeps the limit of the DOS design.
inline constexpr size_t kMaxFileArg = 80;

// The range of TabSize, for the -tab option and configuration entry 8 alike.
inline constexpr int kMinTabSize = 1;
inline constexpr int kMaxTabSize = 16;

#endif  // QUIRLO_SETTINGS_SIZES_H_
