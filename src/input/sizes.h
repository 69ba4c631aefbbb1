// Block and chunk sizes of the input side.

#ifndef QUIRLO_INPUT_SIZES_H_
#define QUIRLO_INPUT_SIZES_H_

#include <cstddef>

// One read of an input stream, for the pre-scan and the layout alike. Not
// visible in any result, so it is the size that reads a file fastest.
inline constexpr size_t kInBufSize = 256 * 1024;

// One read of the plain-text check, which looks at the first characters only.
inline constexpr size_t kProbeBlockSize = 4096;

// The plain-text check looks at this many characters after CR bytes are
// dropped, as DOS text mode would deliver them.
inline constexpr size_t kPlainTextProbe = 1024;

// Without -utf8 or -utf8-, the start of a file that the pre-scan looks at to
// choose how to count it: most files show what they are long before.
inline constexpr size_t kUtf8Probe = 64 * 1024;

// One read of standard input as it is copied to its spool.
inline constexpr size_t kSpoolBlockSize = 64 * 1024;

#endif  // QUIRLO_INPUT_SIZES_H_
