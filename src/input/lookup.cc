#include "input/lookup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "platform/dir.h"
#include "platform/files.h"
#include "platform/sizes.h"
#include "text/strings.h"

namespace {

bool is_left_out(const char* name, const char* const* leave_out) {
  for (; *leave_out != nullptr; ++leave_out) {
    if (equals_ignoring_case(name, *leave_out)) return true;
  }
  return false;
}

// "*" matches any run of characters and "?" any one; every other character,
// a leading dot included, stands for itself, as in the DOS search.
bool matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') {
    for (const char* rest = name;; ++rest) {
      if (matches(pattern + 1, rest)) return true;
      if (*rest == '\0') return false;
    }
  }
  if (*name == '\0') return false;
  return (*pattern == '?' || *pattern == *name) && matches(pattern + 1, name + 1);
}

bool by_name(const FoundFile& a, const FoundFile& b) {
  return std::strcmp(a.name, b.name) < 0;
}

bool has_wildcard(const char* name) {
  return std::strpbrk(name, "*?") != nullptr;
}

// The one file that an exact name names, looked at directly: a directory that
// may be searched but not listed still gives it.
int find_exact(const char* path, const char* base, const char* const* leave_out,
               FoundFile (&list)[kMaxFound]) {
  FileInfo info;
  if (*base == '\0' || is_left_out(base, leave_out) || !stat_regular_file(path, &info)) return 0;
  std::snprintf(list[0].name, sizeof list[0].name, "%s", base);
  list[0].date = info.date;
  list[0].time = info.time;
  return 1;
}

}  // namespace

int find_input_files(const char* pattern, const char* const* leave_out,
                     FoundFile (&list)[kMaxFound]) {
  const char* base = pattern + dir_part_length(pattern);
  if (!has_wildcard(base)) return find_exact(pattern, base, leave_out, list);
  // The directory with its "/", so that a name found in it makes a path no
  // longer than the pattern: a pattern of the longest path still fits.
  char dir[kPathSize] = "./";
  if (base != pattern)
    std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(base - pattern), pattern);

  DirSearch* search = open_dir(dir);
  if (search == nullptr) return 0;
  int count = 0;
  while (const char* name = next_name(search)) {
    if (!matches(base, name) || is_left_out(name, leave_out)) continue;
    char path[2 * kPathSize];
    std::snprintf(path, sizeof path, "%s%s", dir, name);
    FileInfo info;
    if (!stat_regular_file(path, &info)) continue;
    if (count == kMaxFound) {
      close_dir(search);
      fatal_error("More than 64 files?");
    }
    FoundFile& found = list[count++];
    std::snprintf(found.name, sizeof found.name, "%s", name);
    found.date = info.date;
    found.time = info.time;
  }
  close_dir(search);
  std::sort(list, list + count, by_name);
  return count;
}
