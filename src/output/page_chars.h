// What the bytes of a page line show when the page is drawn rather than
// printed as text: each character's Unicode code point and the columns it
// fills. The one place that decides it, so that another encoding of the input
// changes only this unit.

#ifndef QUIRLO_OUTPUT_PAGE_CHARS_H_
#define QUIRLO_OUTPUT_PAGE_CHARS_H_

#include <cstddef>

struct PageChar {
  char32_t code;
  size_t bytes;  // taken from the line, at least 1
  int columns;
};

// A control character that the layout leaves in a line shows as this, so that
// it is seen rather than lost.
inline constexpr char32_t kControlPlaceholder = U'\uFFFD';

// The character that text begins with: one byte, one column; bytes below 128
// as ASCII, bytes 128 to 255 as the characters of code page 437 (the PC
// character set), control characters as kControlPlaceholder. In a file read
// as UTF-8 (-utf8, or recognised as UTF-8 text), a UTF-8 character in the columns that the layout
// gives it (text/columns.h), and a byte that begins none as kControlPlaceholder in one column.
// REQUIRES: len > 0.
PageChar page_char(const char* text, size_t len);

#endif  // QUIRLO_OUTPUT_PAGE_CHARS_H_
