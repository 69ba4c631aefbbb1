// Limits of the page composition.

#ifndef QUIRLO_COMPOSE_SIZES_H_
#define QUIRLO_COMPOSE_SIZES_H_

#include <cstddef>

// TABs may not take a line past this many characters, the most a PString of
// the DOS design could hold.
inline constexpr size_t kMaxExpandedLine = 255;

// The widest page (PageWidth 90), one more column with line numbers, a NUL.
inline constexpr size_t kExpansionSize = 90 + 1 + 1;

// Left margins are at most 40 columns.
inline constexpr size_t kMaxMargin = 40;
inline constexpr size_t kMarginTextSize = kMaxMargin + 1;

// A date stamp, "Mar/05/1997, 09:07", with room to spare for a damaged
// date.
inline constexpr size_t kStampSize = 41;

#endif  // QUIRLO_COMPOSE_SIZES_H_
