// Small routines on text and numbers that the settings and the layout share.

#ifndef QUIRLO_TEXT_STRINGS_H_
#define QUIRLO_TEXT_STRINGS_H_

#include <cstddef>
#include <cstdint>

// The one white-space class of the system: TAB, LF, VT, FF, CR and space.
// Bytes 128 to 255 are no white space.
inline bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the n bytes of text without their trailing white space: what
// of a page line is written.
inline size_t trimmed_length(const char* text, size_t n) {
  while (n > 0 && is_white(text[n - 1]))
    --n;
  return n;
}

inline bool is_digit(char c) { return c >= '0' && c <= '9'; }

// ASCII letters only: the case of other bytes is never changed.
inline char to_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

// Whether text begins with prefix, or equals word, when the case of ASCII
// letters is ignored.
bool starts_with_ignoring_case(const char* text, const char* prefix);
bool equals_ignoring_case(const char* text, const char* word);

// The number of leading bytes of text, out of n, that are no control
// character below CR: neither NUL to BS nor TAB, LF, VT or FF. It runs over
// nearly every byte of the input, so it looks at eight bytes at a time.
size_t plain_prefix(const char* text, size_t n);

// Trims white space at both ends of text, in place; with cut set, a "%" and
// everything after it go first. Returns text.
char* clean_line(char* text, bool cut);

// Alignment of num2str's field.
enum Align { kAlignLeftSign = -1, kAlignLeft = 0, kAlignRight = 1 };

// Writes value in decimal, a "-" before a negative one, into a field of
// exactly width characters padded with blanks: kAlignRight pads in front,
// kAlignLeft behind, and kAlignLeftSign also keeps a blank in front of a
// number without "-", so that signed and unsigned numbers line up. Ends the
// run when the number does not fit. Returns dst.
// REQUIRES: dst holds width + 1 bytes.
char* num2str(int64_t value, char* dst, int width, int align);

// Reads an optional "-" and decimal digits; "" and "-" read as 0. Any other
// character, more than ten digits after the leading zeros, or ten digits
// beginning above "1" give -1 and *ok false, so that every number accepted
// fits 32 bits.
int32_t str2num(const char* text, bool* ok = nullptr);

#endif  // QUIRLO_TEXT_STRINGS_H_
