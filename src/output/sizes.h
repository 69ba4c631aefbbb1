// Buffer sizes of the output files.

#ifndef QUIRLO_OUTPUT_SIZES_H_
#define QUIRLO_OUTPUT_SIZES_H_

#include <cstddef>

// A stream hands its buffer to the system in one write each time it fills,
// and the rest at the close. No result shows the size: a run that does not
// succeed leaves no file at all, so it is the size that writes fastest.
inline constexpr size_t kOutBufSize = 128 * 1024;

// A body line's lead (its margin and number field) is copied as one block of
// this size, which costs less than a copy of its exact length.
inline constexpr size_t kBodyLeadSize = 64;

#endif  // QUIRLO_OUTPUT_SIZES_H_
