// TAB expansion: a TAB becomes the blanks up to the next tab stop, the stops
// being the columns 1 + k * TabSize. TABs may not take a line past
// kMaxExpandedLine characters; a line that was longer before its TABs were
// expanded is not refused.

#ifndef QUIRLO_COMPOSE_TABS_H_
#define QUIRLO_COMPOSE_TABS_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The column of the character that follows a TAB in column c: the first tab
// stop to the right of c.
int64_t next_tab_stop(int64_t c);

// Appends the len bytes of text to line with their TABs expanded; columns
// count from the start of line. first_tab is the index of the first TAB of
// text, or len when it has none: the caller has looked already. Returns
// tabs_fit for the whole line, which holds the whole expansion either way.
bool expand_tabs(std::string& line, const char* text, size_t len, size_t first_tab);

// Writes text, which begins a line, to dst with its TABs expanded and returns
// the length written; first_tab as for expand_tabs. For the usual line, which
// needs no buffer that grows.
// REQUIRES: dst holds len * kMaxTabSize bytes.
size_t expand_tabs_into(char* dst, const char* text, size_t len, size_t first_tab);

// expand_tabs for -utf8: the tab stops and the limit count the columns of the
// characters, not their bytes. columns_before: the columns of the line that
// come before the start of line, for a line whose front part is written, and
// those of the first measured bytes of line, whole characters, which so need
// no second look.
bool expand_tab_columns(std::string& line, const char* text, size_t len, size_t first_tab,
                        size_t columns_before = 0, size_t measured = 0);

// Whether a line of unexpanded characters may expand to expanded ones: true
// unless the TABs took it from kMaxExpandedLine characters or fewer to more.
bool tabs_fit(size_t unexpanded, size_t expanded);

#endif  // QUIRLO_COMPOSE_TABS_H_
