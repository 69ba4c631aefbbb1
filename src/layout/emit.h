// The page line emitter: places one line in the next body line slot, opening
// and closing pages around it.

#ifndef QUIRLO_LAYOUT_EMIT_H_
#define QUIRLO_LAYOUT_EMIT_H_

#include <cstdint>

#include "text/pstring.h"

// Writes count copies of c and a NUL; a count of 0 or less gives "".
void fill_chars(char* buffer, char c, int count);

// Reports a closed page on the console: "[%u] " with its number.
void note_page(uint64_t PageNo);

// At a page's first slot fixes its parity and margin and writes its top block;
// writes the margin, the number field (LineNo when numbered and show_number)
// and the line; after a page's last slot writes its bottom block, reports the
// page on the console and moves on to the next page. advance: the line ends a
// source line.
// REQUIRES: MarginText holds kMarginTextSize bytes.
void emit_line(Span line, bool advance, bool show_number, int64_t& LineNo, int64_t& BodyLineNo,
               uint64_t& PageNo, int& PageParity, int& PageMargin, char* MarginText,
               uint64_t PageCount, int NumWidth, const char* FullPath);

#endif  // QUIRLO_LAYOUT_EMIT_H_
