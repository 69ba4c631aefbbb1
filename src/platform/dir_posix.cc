#include "platform/dir.h"

#include <dirent.h>

// DIR is what the search hands out; the name only hides it from callers.
struct DirSearch {};

DirSearch* open_dir(const char* path) { return reinterpret_cast<DirSearch*>(opendir(path)); }

const char* next_name(DirSearch* search) {
  struct dirent* entry = readdir(reinterpret_cast<DIR*>(search));
  return entry != nullptr ? entry->d_name : nullptr;
}

void close_dir(DirSearch* search) { closedir(reinterpret_cast<DIR*>(search)); }
