// Block size of the output files.

#ifndef QUIRLO_OUTPUT_SIZES_H_
#define QUIRLO_OUTPUT_SIZES_H_

#include <cstddef>

// Output reaches the file in whole blocks of this size, and once more at the
// close. After a run that ended early a file holds exactly its whole blocks.
inline constexpr size_t kOutBlockSize = 4096;

// A stream gathers this many blocks and hands them to the system in one write,
// which costs far less than a write per block. Not visible in any result: a run
// that ends early still writes the whole blocks that it holds.
inline constexpr size_t kOutGatherBlocks = 32;
inline constexpr size_t kOutBufSize = kOutGatherBlocks * kOutBlockSize;

// A body line's lead (its margin and number field) is copied as one block of
// this size, which costs less than a copy of its exact length.
inline constexpr size_t kBodyLeadSize = 64;

#endif  // QUIRLO_OUTPUT_SIZES_H_
