// Limits of the shared string forms.

#ifndef QUIRLO_TEXT_SIZES_H_
#define QUIRLO_TEXT_SIZES_H_

#include <cstddef>

// The most characters a PString can carry: its length is one byte.
inline constexpr int kPStringMax = 255;

// Room for any 64-bit number in decimal: a sign, 19 digits and a NUL.
inline constexpr size_t kNumTextSize = 21;

#endif  // QUIRLO_TEXT_SIZES_H_
