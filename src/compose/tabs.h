// TAB expansion to the stops 1 + k * TabSize.

#ifndef QUIRLO_COMPOSE_TABS_H_
#define QUIRLO_COMPOSE_TABS_H_

#include <cstddef>
#include <cstdint>
#include <string>

// The column where the next character goes after a TAB in column c: the first
// tab stop to the right of c (TabSize + 1 for any c up to TabSize).
int64_t next_tab_stop(int64_t c);

// Appends len characters of text to line with their TABs replaced by blanks up
// to the next tab stop; column 1 is the first character of line. Returns false
// when the TABs took a line of at most kMaxExpandedLine characters past that
// limit; line holds the whole expansion either way. The caller has found the
// first TAB already: it is at index first_tab, or first_tab is len.
bool expand_tabs(std::string& line, const char* text, size_t len, size_t first_tab);

// Writes text, the start of a line, to dst with its TABs expanded and returns
// the length written; its first TAB is at index first_tab. For a line that
// needs no buffer that grows.
// REQUIRES: dst holds len * kMaxTabSize bytes.
size_t expand_tabs_into(char* dst, const char* text, size_t len, size_t first_tab);

// The limit on TAB expansion: whether a line of unexpanded characters may
// have expanded ones, that is, its TABs did not take a line of at most
// kMaxExpandedLine characters past that.
bool tabs_fit(size_t unexpanded, size_t expanded);

#endif  // QUIRLO_COMPOSE_TABS_H_
