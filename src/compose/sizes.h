// Limits of the page composition, derived from the ranges of the settings.

#ifndef QUIRLO_COMPOSE_SIZES_H_
#define QUIRLO_COMPOSE_SIZES_H_

#include <cstddef>

#include "settings/sizes.h"
#include "text/sizes.h"

// TABs may not take a line past this many characters: the most that a
// PString, in which a line once travelled whole, can hold.
inline constexpr size_t kMaxExpandedLine = kPStringMax;

// An expanded header or footer: the widest page, the one column more that
// line numbers allow, and a NUL.
inline constexpr size_t kExpansionSize = kMaxPageWidth + 1 + 1;

// The same with -utf8, where a column can take several bytes: a character of
// up to four and the zero-width marks that combine with it.
inline constexpr size_t kColumnExpansionSize = 4096;

// The blanks of the widest left margin and a NUL.
inline constexpr size_t kMarginTextSize = kMaxMargin + 1;

// A date stamp, "Mar/05/1997, 09:07", with room to spare for a damaged
// date.
inline constexpr size_t kStampSize = 41;

#endif  // QUIRLO_COMPOSE_SIZES_H_
