// Limits of the layout.

#ifndef QUIRLO_LAYOUT_SIZES_H_
#define QUIRLO_LAYOUT_SIZES_H_

#include <cstddef>
#include <cstdint>

#include "compose/sizes.h"
#include "output/sizes.h"
#include "settings/sizes.h"
#include "text/sizes.h"

// The most that one read of the layout returns.
inline constexpr int kReadLimit = 170;

// The lead of a body line, copied by the output as one block, holds at most
// the widest margin, the digits of a 64-bit count and the number field's gap.
static_assert(kMaxMargin + kNumTextSize + kNumberGap <= kBodyLeadSize,
              "a body line's lead fits its block");

// Room for an ordinary joined line (a carried tail and a chunk) without growing.
inline constexpr size_t kLineReserve = 512;

// A line that a CR keeps whole goes to the page in parts once it holds this
// many bytes, all but the last kHeldLineKeep or so: memory, and the work of
// counting the columns of what is held, stay bounded however long the line
// is. What stays is longer than the TAB limit, which so holds for no line
// that is written in parts.
inline constexpr size_t kHeldLineFlush = 8 * 1024;
inline constexpr size_t kHeldLineKeep = 512;
static_assert(kHeldLineKeep > kMaxExpandedLine,
              "a part written leaves no line the TAB limit holds");

// The pre-scan counts a file in threads from this size on; below it, the
// threads would cost more than they save.
inline constexpr int64_t kThreadedScanMin = 4 * 1024 * 1024;

// The most threads of one pre-scan or layout: beyond four, reading the file
// costs more than counting it.
inline constexpr int kMaxScanThreads = 4;

// A large file is counted and laid out in ranges of about this size. The
// pages of a few ranges wait in memory for their turn to be written, so the
// size bounds the memory that a run needs, whatever the size of the file.
inline constexpr int64_t kRangeSize = 64 * 1024;

// The search for the line start nearest a range's nominal start reads blocks
// of this size, the first a sixteenth of it.
inline constexpr size_t kSplitBlockSize = 64 * 1024;

#endif  // QUIRLO_LAYOUT_SIZES_H_
