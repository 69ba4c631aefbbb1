#include "input/spool.h"

#include <cstring>

#include "base/fatal.h"
#include "input/sizes.h"
#include "platform/files.h"
#include "platform/sizes.h"
#include "platform/temp_files.h"

namespace {

// The spool's name, where it needs one, before the temporary letters.
constexpr char kSpoolName[] = "quirlo-stdin";

// Room for the name of a spool file.
constexpr size_t kSpoolPathSize = kPathSize + kTempNameExtra;

[[noreturn]] void spool_not_made(const char* dir) {
  fatal_error("Can't create a temporary file in \"%s\".", dir);
}

// The named form: made, opened to be read, and its name removed at once.
int create_named_spool(const char* dir, int* read_handle) {
  // The directory, "/", the name and the temporary letters must fit.
  require_name_fits(std::strlen(dir) + 1 + std::strlen(kSpoolName) + kTempNameExtra, kMaxPath);
  char final_name[kPathSize];
  std::strcat(std::strcat(std::strcpy(final_name, dir), "/"), kSpoolName);
  char path[kSpoolPathSize];
  int out = create_private_temp_beside(final_name, path);
  if (out < 0) spool_not_made(dir);
  *read_handle = open_read(path);
  remove_temp(path);
  if (*read_handle < 0) {
    close_file(out);
    spool_not_made(dir);
  }
  return out;
}

// A new spool in the directory for temporary files. Returns the handle to
// write it, and in *read_handle the one to read it.
int create_spool(int* read_handle) {
  const char* dir = temp_dir();
  int out = create_unnamed_file(dir, read_handle);
  return out >= 0 ? out : create_named_spool(dir, read_handle);
}

// The copy is gone by the time the report is read, so the report names the
// directory that could not take it.
[[noreturn]] void spool_not_written() {
  fatal_error("Can't write a temporary file in \"%s\".", temp_dir());
}

// Writes the got bytes of block and then all that from gives, read after
// read, to the spool out, and closes out; spool is the handle that reads
// the copy. A failure closes both and ends the run, a read's under name.
void copy_to_spool(int from, const char* name, char* block, long got, int out, int spool) {
  for (; got != 0; got = read_file(from, block, kSpoolBlockSize)) {
    if (got < 0) {
      close_file(out);
      close_file(spool);
      fatal_error("Can't read \"%s\".", name);
    }
    if (write_file(out, block, static_cast<size_t>(got)) != got) {
      close_file(out);
      close_file(spool);
      spool_not_written();
    }
  }
  if (close_file(out) != 0) {
    close_file(spool);
    spool_not_written();
  }
}

}  // namespace

InputFile* spool_stdin() {
  int spool;
  int out = create_spool(&spool);
  char block[kSpoolBlockSize];
  long got = read_file(kStdinHandle, block, sizeof block);
  copy_to_spool(kStdinHandle, kStdinName, block, got, out, spool);
  return adopt_input_file(spool, kStdinName);
}

InputFile* open_text_file(const char* path) {
  InputFile* file = open_input_file(path);
  if (!is_generated_file(file->handle)) return file;
  char block[kSpoolBlockSize];
  long got = read_file(file->handle, block, sizeof block);
  if (got < 0) fatal_error("Can't read \"%s\".", path);
  // Nothing to copy: an empty file, also where TMPDIR would take no copy.
  if (got == 0) return file;
  int spool;
  int out = create_spool(&spool);
  copy_to_spool(file->handle, path, block, got, out, spool);
  close_file(file->handle);
  file->handle = spool;
  return file;
}
