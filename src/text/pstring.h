// The length-prefixed string in which configuration and page lines travel, and
// the conversions between it and NUL-terminated text.

#ifndef QUIRLO_TEXT_PSTRING_H_
#define QUIRLO_TEXT_PSTRING_H_

#include <cstddef>

#include "text/sizes.h"

// One length byte, then exactly that many characters of any value (NUL, CR and
// LF included). There is no terminator.
struct PString {
  unsigned char len;
  char text[kPStringMax];
};

// Bytes of any value that someone else owns. Body lines travel as spans because
// a carried tail or a line kept whole by a CR can pass the 255 characters of a
// PString.
struct Span {
  const char* chars;
  size_t len;
};

inline Span span_of(const PString& s) { return {s.text, s.len}; }

// CR LF: written as a blank line, and unchanged by any number of uses.
extern const PString EmptyLine;

// PString to NUL-terminated text. A NUL inside the PString ends the text early
// for every reader. Ends the run for a length of 255.
// REQUIRES: dst holds kPStringMax bytes.
char* convert_str(char* dst, const PString& src);

// NUL-terminated text to PString. Ends the run for a text of 255 characters or
// more; dst never receives more than 254 characters.
PString* convert_str(PString* dst, const char* src);

#endif  // QUIRLO_TEXT_PSTRING_H_
