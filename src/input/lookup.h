// The input file lookup: the regular files that the file argument names,
// sorted by name.

#ifndef QUIRLO_INPUT_LOOKUP_H_
#define QUIRLO_INPUT_LOOKUP_H_

#include <cstdint>

#include "input/sizes.h"

// The directory entry of a matching file.
struct FoundFile {
  char name[256];  // without its directory
  uint16_t date;   // packed DOS date and time of the last write
  uint16_t time;
};

// Fills the first entries of list with the files that pattern names (a path
// whose last part may hold * and ?), sorted byte-wise by name, and returns
// their number. Names in leave_out, a null-terminated list, are left out
// whatever the case of their letters: the program's own outputs are no input.
// Ends the run with "More than 64 files?" for a 65th match. A name without
// wildcards is looked at directly, not searched for, so a file in a directory
// that may be searched but not listed is found.
int find_input_files(const char* pattern, const char* const* leave_out,
                     FoundFile (&list)[kMaxFound]);

#endif  // QUIRLO_INPUT_LOOKUP_H_
