// The paper size that the system is set up for, found where the paper
// library of Debian systems looks: the PAPERSIZE variable, else the file that
// PAPERCONF names, else /etc/papersize.

#ifndef QUIRLO_PLATFORM_PAPER_H_
#define QUIRLO_PLATFORM_PAPER_H_

#include <cstddef>

// The outcome of the search; *source names the variable or the file.
enum PaperSource { kPaperUnset, kPaperNamed, kPaperUnreadable };

// Copies the paper name (PAPERSIZE's value, or the first word of the file's
// first line that is neither blank nor a "#" comment) into dst, NUL-terminated
// and cut to cap - 1 characters. A missing file leaves the paper unset; a file
// that opens but cannot be read is kPaperUnreadable.
// REQUIRES: cap > 0.
PaperSource system_paper_name(char* dst, size_t cap, const char** source);

#endif  // QUIRLO_PLATFORM_PAPER_H_
