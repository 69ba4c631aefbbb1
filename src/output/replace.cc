#include "output/replace.h"

#include <cerrno>
#include <cstring>

#include "base/fatal.h"
#include "platform/files.h"
#include "platform/sizes.h"
#include "platform/temp_files.h"

namespace {

struct Output {
  const char* final_name;
  OutputFile file;
  bool made;
  int handle;  // for writing, until begin_output gives it out; else -1
};

Output outputs[kMaxOutputs];
int named = 0;  // outputs whose names are this run's
int committed = 0;

[[noreturn]] void cannot_create(const char* name) {
  fatal_error("Can't create \"%s\".", name);
}

// From here on the name is this run's: a failure removes what it holds.
Output& name_output(const char* final_name) {
  if (named == kMaxOutputs || std::strlen(final_name) >= kPathSize) cannot_create(final_name);
  Output& out = outputs[named++];
  out.final_name = final_name;
  out.made = false;
  out.handle = -1;
  return out;
}

void make_output(Output& out) {
  out.handle = make_output_file(out.final_name, &out.file);
  if (out.handle < 0) cannot_create(out.final_name);
  out.made = true;
}

Output* planned(const char* final_name) {
  for (int i = 0; i < named; ++i) {
    if (outputs[i].made && outputs[i].handle >= 0 &&
        std::strcmp(outputs[i].final_name, final_name) == 0) {
      return &outputs[i];
    }
  }
  return nullptr;
}

// The new files that are not in place go, and the outputs written in place
// are emptied; the final names stay as they are.
void drop_new_files() {
  for (int i = 0; i < named; ++i) {
    Output& out = outputs[i];
    if (!out.made) continue;
    if (out.handle >= 0) close_file(out.handle);
    if (i >= committed || out.file.form == OutputForm::kInPlace) drop_output_file(&out.file);
    end_output_file(&out.file);
  }
}

void forget_outputs() {
  named = committed = 0;
}

// The run's outputs, each with what has its name, go.
void remove_outputs() {
  hold_signals();
  drop_new_files();
  for (int i = 0; i < named; ++i) {
    if (!outputs[i].made || outputs[i].file.form != OutputForm::kInPlace) {
      remove_file(outputs[i].final_name);
    }
  }
  release_signals();
  forget_outputs();
}

// Takes the directory of the outputs, so that another run that puts its
// outputs into place, or away, waits, and the files left are one run's set,
// never a mix of two. Without it nothing there is touched: held by another
// program, the new files go and the run ends.
int hold_dir() {
  int lock = lock_dir_of(outputs[0].final_name);
  if (lock >= 0 || errno != EWOULDBLOCK) return lock;
  char dir[kPathSize];
  dir_name(outputs[0].final_name, dir, sizeof dir);
  hold_signals();
  drop_new_files();
  release_signals();
  forget_outputs();
  fatal_error("Directory \"%s\" is locked by another program.", dir);
}

}  // namespace

void plan_outputs(const char* const names[], int count) {
  int first = named;
  for (int i = 0; i < count; ++i)
    name_output(names[i]);
  for (int i = first; i < named; ++i)
    make_output(outputs[i]);
}

int begin_output(const char* final_name) {
  Output* out = planned(final_name);
  if (out == nullptr) {
    out = &name_output(final_name);
    make_output(*out);
  }
  int handle = out->handle;
  out->handle = -1;
  if (!begin_output_file(&out->file, handle)) {
    close_file(handle);
    cannot_create(final_name);
  }
  return handle;
}

void commit_outputs() {
  if (named == 0) return;
  int lock = hold_dir();
  hold_signals();
  for (; committed < named; ++committed) {
    Output& out = outputs[committed];
    if (!place_output_file(&out.file, out.final_name)) {
      remove_outputs();
      release_signals();
      unlock_dir(lock);
      cannot_create(out.final_name);
    }
  }
  for (int i = 0; i < named; ++i)
    end_output_file(&outputs[i].file);
  release_signals();
  unlock_dir(lock);
  forget_outputs();
}

void discard_outputs() {
  if (named == 0) return;
  int lock = hold_dir();
  remove_outputs();
  unlock_dir(lock);
}
