#include "output/replace.h"

#include <cstring>

#include "base/fatal.h"
#include "platform/files.h"
#include "platform/sizes.h"
#include "platform/temp_files.h"

namespace {

struct Output {
  const char* final_name;
  char temp[kPathSize + kTempNameExtra + 1];
};

Output outputs[kMaxOutputs];
int begun = 0;
int committed = 0;

}  // namespace

int begin_output(const char* final_name) {
  if (begun == kMaxOutputs || std::strlen(final_name) >= kPathSize) {
    fatal_error("Can't create \"%s\".", final_name);
  }
  // From here on the name is this run's: a failure removes what it holds.
  Output& out = outputs[begun++];
  out.final_name = final_name;
  out.temp[0] = '\0';
  // Found now rather than at the rename, before any page is laid out.
  if (is_directory(final_name)) fatal_error("Can't create \"%s\".", final_name);
  int handle = create_temp_beside(final_name, out.temp);
  if (handle < 0) fatal_error("Can't create \"%s\".", final_name);
  return handle;
}

void commit_outputs() {
  if (begun == 0) return;
  // Another run that puts its outputs into place waits, so that the files
  // left are one run's set, never a mix of two.
  int lock = lock_dir_of(outputs[0].final_name);
  hold_signals();
  for (; committed < begun; ++committed) {
    const Output& out = outputs[committed];
    if (!rename_temp(out.temp, out.final_name)) {
      release_signals();
      unlock_dir(lock);
      fatal_error("Can't create \"%s\".", out.final_name);
    }
  }
  release_signals();
  unlock_dir(lock);
  begun = committed = 0;
}

void discard_outputs() {
  if (begun == 0) return;
  int lock = lock_dir_of(outputs[0].final_name);
  for (int i = 0; i < begun; ++i) {
    if (i >= committed && outputs[i].temp[0] != '\0') remove_temp(outputs[i].temp);
    remove_file(outputs[i].final_name);
  }
  unlock_dir(lock);
  begun = committed = 0;
}
