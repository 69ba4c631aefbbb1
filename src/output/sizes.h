// Block size of the output files.

#ifndef QUIRLO_OUTPUT_SIZES_H_
#define QUIRLO_OUTPUT_SIZES_H_

#include <cstddef>

// Output reaches the file in whole blocks of this size, and once more at the
// close. After a run that ended early a file holds exactly its whole blocks.
inline constexpr size_t kOutBlockSize = 4096;

#endif  // QUIRLO_OUTPUT_SIZES_H_
