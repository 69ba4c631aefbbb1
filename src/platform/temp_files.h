// Temporary files: new files made beside the file they are to replace, and a
// list of the temporary files that exist, which the process removes when a
// run fails or SIGINT, SIGTERM or SIGHUP ends it, so that no half-written
// file is ever left under a name someone might take for a result.

#ifndef QUIRLO_PLATFORM_TEMP_FILES_H_
#define QUIRLO_PLATFORM_TEMP_FILES_H_

#include <cstddef>

// A temporary name: the final name's directory, a dot, its last part, a dot
// and six random letters or digits.
inline constexpr size_t kTempNameExtra = 8;

// Creates a new, empty file for writing in the directory of final_name, under
// a name that did not exist (never through an existing name, a link or a
// FIFO), with the mode a newly created file gets (0666 less the umask), and
// remembers it for removal. Returns the handle, or -1 with errno set and temp
// empty.
// REQUIRES: temp holds strlen(final_name) + kTempNameExtra + 1 bytes.
int create_temp_beside(const char* final_name, char* temp);

// As create_temp_beside, but only the file's owner may read or write it: for
// a copy of data that nobody else was given, in a directory that others share.
int create_private_temp_beside(const char* final_name, char* temp);

// The directory for the run's own temporary files: $TMPDIR, or /tmp.
const char* temp_dir();

// Renames temp to final_name, replacing whatever has that name (the link
// itself, never what it points to), and forgets temp. Returns false, temp
// still remembered, when the rename failed.
bool rename_temp(const char* temp, const char* final_name);

// Takes the directory of name for this process alone, waiting while another
// has it, so that the outputs of one run go into place, or are removed, in
// one step as the outputs of other runs there see it. Returns a handle for
// unlock_dir, or -1 when the directory cannot be taken (it is not readable,
// or its file system has no locks): the outputs then go in one by one.
int lock_dir_of(const char* name);
void unlock_dir(int handle);

// Removes temp and forgets it.
void remove_temp(const char* temp);

// Adds path, a temporary file made some other way, to the list, or drops it
// from the list again. remember_temp returns false when the list is full or
// the path too long. REQUIRES: path is absolute or relative to a current
// directory that the run never leaves.
bool remember_temp(const char* path);
void forget_temp(const char* path);

// Removes every file still on the list and empties it. Async-signal-safe.
void remove_temps();

// From here on SIGINT, SIGTERM and SIGHUP remove the files on the list, then
// end the process by that same signal. Called once, at the program's entry.
void remove_temps_on_signals();

// Holds those signals back, and lets them through again (one that came
// meanwhile then takes effect): for steps that must not be cut in two, such
// as renaming several outputs into place.
void hold_signals();
void release_signals();

#endif  // QUIRLO_PLATFORM_TEMP_FILES_H_
