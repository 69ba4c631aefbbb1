// Block and chunk sizes of the input side.

#ifndef QUIRLO_INPUT_SIZES_H_
#define QUIRLO_INPUT_SIZES_H_

#include <cstddef>

// One read of an input stream. Not visible in any result.
inline constexpr size_t kInBufSize = 4096;

// The plain-text check looks at this many characters after CR bytes are
// dropped, as DOS text mode would deliver them.
inline constexpr size_t kPlainTextProbe = 1024;

// The most matching files one argument may name.
inline constexpr int kMaxFound = 64;

#endif  // QUIRLO_INPUT_SIZES_H_
