// The input file lookup: whether a file argument names a regular file that
// may be laid out. Arguments are names, never patterns: the shell has
// expanded any pattern before the program sees it, so "why?.txt" is the file
// of that name.

#ifndef QUIRLO_INPUT_LOOKUP_H_
#define QUIRLO_INPUT_LOOKUP_H_

#include <cstdint>

// What the lookup records of the file.
struct FoundFile {
  uint16_t date;  // packed DOS date and time of the last write
  uint16_t time;
};

// Whether path names a regular file (links followed) whose name, without its
// directory, is none of leave_out whatever the case of its letters: the
// program's own outputs are no input. Fills found if so. leave_out is
// null-terminated. A file in a directory that may be searched but not listed
// is found.
bool find_input_file(const char* path, const char* const* leave_out, FoundFile* found);

#endif  // QUIRLO_INPUT_LOOKUP_H_
