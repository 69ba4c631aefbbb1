// The room that UTF-8 text takes on a page, in columns, as a terminal shows
// it: most characters one column, East Asian wide and fullwidth ones two,
// combining marks and other zero-width characters none. The layout of -utf8
// measures every width here. A byte that begins no valid character counts one
// column and passes unchanged, so that no input is refused for its encoding.
// Every ASCII byte, control characters included, counts one column, as it
// does without -utf8: an ASCII file is laid out alike either way.

#ifndef QUIRLO_TEXT_COLUMNS_H_
#define QUIRLO_TEXT_COLUMNS_H_

#include <cstddef>

// One character of text: its bytes, its columns and its code point.
struct CharStep {
  size_t len;  // 0: the text ends inside a character that more bytes may complete
  int width;
  char32_t code;  // kNotUtf8 for a byte that begins no character
};

// U+FFFD, the replacement character: what a byte that begins no character shows.
inline constexpr char32_t kNotUtf8 = U'\uFFFD';

// The character at the start of text.
// REQUIRES: n >= 1.
CharStep next_char(const char* text, size_t n);

// The columns of text. A character cut by the end of text counts a column per
// byte, as bytes that begin no character do.
size_t text_columns(const char* text, size_t n);

// The number of leading bytes of text that are ASCII, each of which takes a
// column.
size_t ascii_prefix(const char* text, size_t n);

// The longest start of text that takes at most width columns without
// splitting a character. Zero-width characters after the last column belong
// to it; a wide character that would straddle the last column does not.
struct Fit {
  size_t len;      // bytes of that start
  size_t columns;  // its columns
  bool cut;        // it stops where text ends inside a character
};
Fit fit_columns(const char* text, size_t n, size_t width);

// The length of the UTF-8 byte-order mark at the start of text, 0 without one.
size_t byte_order_mark(const char* text, size_t n);

// What a text is as UTF-8, seen piece after piece: whether every byte belongs
// to a valid character, and whether a character takes more than one byte.
// A text that is valid and holds such a character is UTF-8 text; ASCII is
// valid but holds none.
struct Utf8Check {
  bool invalid;
  bool multibyte;
  size_t held;  // bytes of a character that the last piece cut, in start
  char start[4];
};

// Folds the n bytes of text, which follow what check has seen, into check.
void check_utf8(Utf8Check& check, const char* text, size_t n);

// The text has ended: a character that it cut is no valid one.
void end_utf8_check(Utf8Check& check);

#endif  // QUIRLO_TEXT_COLUMNS_H_
