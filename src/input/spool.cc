#include "input/spool.h"

#include <cstring>

#include "base/fatal.h"
#include "input/sizes.h"
#include "platform/files.h"

namespace {

// The spool's name before the temporary letters are added.
constexpr char kSpoolName[] = "quirlo-stdin";

int create_spool(char* path) {
  const char* dir = temp_dir();
  // The directory, "/", the name and the temporary letters must fit.
  require_name_fits(std::strlen(dir) + 1 + std::strlen(kSpoolName) + kTempNameExtra, kMaxPath);
  char final_name[kPathSize];
  std::strcat(std::strcat(std::strcpy(final_name, dir), "/"), kSpoolName);
  int out = create_private_temp_beside(final_name, path);
  if (out < 0) fatal_error("Can't create a temporary file in \"%s\".", dir);
  return out;
}

// The copy is gone by the time the report is read, so the report names the
// directory that could not take it.
[[noreturn]] void spool_not_written() {
  fatal_error("Can't write a temporary file in \"%s\".", temp_dir());
}

}  // namespace

void spool_stdin(char* path) {
  int out = create_spool(path);
  char block[kSpoolBlockSize];
  for (;;) {
    long got = read_file(kStdinHandle, block, sizeof block);
    if (got < 0) {
      close_file(out);
      fatal_error("Can't read \"%s\".", kStdinName);
    }
    if (got == 0) break;
    if (write_file(out, block, static_cast<size_t>(got)) != got) {
      close_file(out);
      spool_not_written();
    }
  }
  if (close_file(out) != 0) spool_not_written();
}
