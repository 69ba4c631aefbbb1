// Output files that take their final names only when the whole run has
// succeeded. Each is written to a new temporary file beside its final name;
// a run that fails, is interrupted or writes nothing leaves no temporary
// file, and no stale or partial file under a final name.

#ifndef QUIRLO_OUTPUT_REPLACE_H_
#define QUIRLO_OUTPUT_REPLACE_H_

// The most outputs one run may begin.
inline constexpr int kMaxOutputs = 4;

// Creates the temporary file that is to become final_name and returns its
// handle for writing; the caller closes it, checking the close, before
// commit_outputs. Ends the run with "Can't create "%s"." and final_name when
// the file cannot be created (the directory is not writable, final_name is a
// directory). REQUIRES: final_name outlives the run; at most kMaxOutputs
// calls per run.
int begin_output(const char* final_name);

// For a run that succeeded, once every output is closed: renames each output
// into place, in the order begun, replacing what has its name (a link is
// replaced, never followed). Ends the run with "Can't create "%s"." when a
// rename fails. Signals wait until all are renamed.
void commit_outputs();

// For a run that failed or wrote nothing: removes the temporary files and the
// final names of every output begun, also of one that could not be created. A
// run that began none touches nothing.
void discard_outputs();

#endif  // QUIRLO_OUTPUT_REPLACE_H_
