// Directory search: the names in one directory, one after another.

#ifndef QUIRLO_PLATFORM_DIR_H_
#define QUIRLO_PLATFORM_DIR_H_

struct DirSearch;

// Returns null when the directory cannot be read.
DirSearch* open_dir(const char* path);

// The next name, or null after the last. The text lasts until the next call.
const char* next_name(DirSearch* search);

void close_dir(DirSearch* search);

#endif  // QUIRLO_PLATFORM_DIR_H_
