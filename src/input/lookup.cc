/*
 * Decides whether a path may serve as input by comparing its last part with a list of names and
 * then asking the file system what it is.
 */
#include "input/lookup.h"

#include "platform/files.h"
#include "text/strings.h"

namespace {

bool is_left_out(const char* name, const char* const* leave_out) {
  for (; *leave_out != nullptr; ++leave_out) {
    if (equals_ignoring_case(name, *leave_out)) return true;
  }
  return false;
}

}  // namespace

bool find_input_file(const char* path, const char* const* leave_out, FoundFile* found) {
  const char* base = path + dir_part_length(path);
  FileInfo info;
  // A path that ends in a slash has an empty name and is refused before the file system is asked.
  // On a refusal found keeps its old content.
  if (*base == '\0' || is_left_out(base, leave_out) || !stat_regular_file(path, &info))
    return false;
  found->date = info.date;
  found->time = info.time;
  return true;
}
