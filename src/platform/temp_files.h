// Temporary files: the new files that are to replace outputs, made beside
// them, and a list of the temporary files that have names, which the process
// removes when a run fails or a signal ends it, so that no half-written file
// is ever left under a name someone might take for a result.

#ifndef QUIRLO_PLATFORM_TEMP_FILES_H_
#define QUIRLO_PLATFORM_TEMP_FILES_H_

#include <cstddef>

#include "platform/sizes.h"

// A temporary name: the final name's directory, a dot, its last part, a dot
// and six random letters or digits.
inline constexpr size_t kTempNameExtra = 8;

// The states of an output file, from make_output_file on, and what each
// leaves when the process dies in it: by a signal that ends it through the
// handler of remove_temps_on_signals ("caught": any but SIGKILL, and none
// while the signals are held), or by SIGKILL.
//
//   UNNAMED    O_TMPFILE in the output's directory, written, then closed;
//   (kUnnamed) a reference is kept for the link.
//              Dies: nothing is left, the system frees the file.
//      |
//      |  place_output_file, in commit_outputs: the directory is held
//      |  against other runs, the signals are held
//      |
//      +-- nothing has the final name: linkat to it ------------> PLACED
//      |
//      +-- else linkat to a temporary name --> LINKED   on the list.
//                                              Dies: caught, removed;
//                                              SIGKILL, left.
//                                                 |  renameat2 RENAME_EXCHANGE
//                                                 |  with the final name
//                                                 v  (rename, where it cannot)
//                                              SWAPPED  the old file under
//                                              the temporary name, on the list
//                                                 |  unlink
//                                                 v
//                                              PLACED
//
//   NAMED      where O_TMPFILE is refused: made under a temporary name on the
//   (kNamed)   list, as LINKED from the start, and swapped in as LINKED is.
//
//   IN PLACE   where no file can be made beside the output, or a mount is on
//   (kInPlace) its name: the output itself, untouched until begin_output_file
//              empties it and puts it on the list. Dies: caught, emptied;
//              SIGKILL, left partial. PLACED as it stands.
//
//   DROPPED    drop_output_file, for a run that failed: a temporary name
//              goes, an output in place is emptied; the final name is the
//              caller's to remove.

// How a new output is made; make_output_file chooses, once, before any page.
enum class OutputForm {
  // A file without a name in the output's directory, which takes its name at
  // the commit: a process that dies before leaves nothing.
  kUnnamed,
  // A file under a temporary name beside the output, on the list until it
  // takes the output's name: where the system has no files without names.
  kNamed,
  // The output itself, written where it is: where no file can be made beside
  // it (a directory that may not be written) or none can take its name (a
  // mount on it). A failed run empties it, as it cannot be removed.
  kInPlace,
};

struct OutputFile {
  OutputForm form;
  // kUnnamed: what the file is linked in by. kInPlace: what empties it.
  int kept;
  // Its temporary name while it has one, else empty.
  char temp[kPathSize + kTempNameExtra];
};

// Makes the file that is to become final_name and returns its handle for
// writing, filling file. A new file gets the mode, owner and group of the
// regular file that final_name names, as far as the process may set them,
// else the mode a newly created file gets (0666 less the umask); a link, a
// FIFO or the file that another user left in a shared directory (one with
// the sticky bit, as /tmp) is replaced by a file of the process's own. An
// output in place is not emptied yet. Returns -1 with errno set, nothing
// made, when no form can be had; final_name a directory gives EISDIR.
// REQUIRES: strlen(final_name) < kPathSize.
int make_output_file(const char* final_name, OutputFile* file);

// When the writing begins, once every output of the run is made: an output
// in place is emptied, and from here on a failed or interrupted run empties
// it again. Returns false when it cannot be emptied.
bool begin_output_file(OutputFile* file, int handle);

// At the commit, once the handle for writing is closed: gives the file
// final_name, replacing whatever has that name (the link itself, never what
// it points to). Returns false, what the name had left as it was, when it
// cannot.
bool place_output_file(OutputFile* file, const char* final_name);

// For a run that failed: the new file goes, or, written in place, is emptied.
void drop_output_file(OutputFile* file);

// Lets go of what file still holds, once it is placed or dropped.
void end_output_file(OutputFile* file);

// As for an output made in the directory of final_name, but only the file's
// owner may read or write it: for a copy of data that nobody else was given,
// in a directory that others share. The file has a name and is on the list.
// Returns the handle, or -1 with errno set and temp empty.
// REQUIRES: temp holds strlen(final_name) + kTempNameExtra + 1 bytes.
int create_private_temp_beside(const char* final_name, char* temp);

// The directory for the run's own temporary files: $TMPDIR, or /tmp when it
// is unset or empty.
const char* temp_dir();

// Takes the directory of name for this process alone, so that the outputs of
// one run go into place, or are removed, in one step as the outputs of other
// runs there see it. A run of QUIRLO holds it for a moment only, so it is
// waited for a few seconds at most. Returns a handle for unlock_dir, or -1:
// errno EWOULDBLOCK when another program held it all that time, any other
// when the directory cannot be taken (it is not readable, or its file system
// has no locks), and the outputs then go in one by one.
int lock_dir_of(const char* name);
void unlock_dir(int handle);

// Removes temp and forgets it.
void remove_temp(const char* temp);

// Drops path from the list: it is no longer the run's to remove.
void forget_temp(const char* path);

// Removes every file still on the list, empties the outputs written in place
// that are on it, and empties the list. Async-signal-safe.
void remove_temps();

// From here on every signal that would end the process, and is neither
// ignored nor handled already (nohup, a sanitizer), first does what
// remove_temps does, then ends the process by that same signal. Called once,
// at the program's entry.
void remove_temps_on_signals();

// Holds those signals back, but for those that a fault of the program raises
// (SIGSEGV and its kind), and lets them through again (one that came
// meanwhile then takes effect): for steps that must not be cut in two, such
// as putting several outputs into place.
void hold_signals();
void release_signals();

// Holds the signals until drop_held_signals, which drops every one that
// came meanwhile: for a run whose outputs are going into place, which then
// finishes as the run that succeeded, whatever came. drop_held_signals does
// nothing when hold_signals_to_end was not called.
void hold_signals_to_end();
void drop_held_signals();

#endif  // QUIRLO_PLATFORM_TEMP_FILES_H_
