// Output files that take their final names only when the whole run has
// succeeded. Each is written to a new file beside its final name; a run that
// fails, is interrupted or writes nothing leaves no new file, and no stale or
// partial file under a final name. Where no new file can be made beside an
// output, or put in its place (a directory that may not be written, a mount
// on the output's name), the output is written in place, as a run that
// cannot replace it must: then only the atomicity is lost, and a failed run
// empties it. platform/temp_files.h draws the states of an output.

#ifndef QUIRLO_OUTPUT_REPLACE_H_
#define QUIRLO_OUTPUT_REPLACE_H_

// The most outputs one run may begin.
inline constexpr int kMaxOutputs = 4;

// Makes the files that are to become the count outputs names[], in that
// order, before any is begun, so that what cannot be made is known before
// anything is written: ends the run with "Can't create "%s"." naming the
// first that cannot be made (a directory has its name, no file can be made
// beside it nor written in its place), and the run's failure then removes
// the earlier outputs of all the names, which go together.
// REQUIRES: the names outlive the run; at most kMaxOutputs outputs per run.
void plan_outputs(const char* const names[], int count);

// Returns the handle for writing the file that is to become final_name,
// planned by plan_outputs or, when it was not, made now as plan_outputs
// makes it; an output written in place is emptied now. The caller closes
// the handle, checking the close, before commit_outputs. Ends the run as
// plan_outputs does. REQUIRES: as for plan_outputs.
int begin_output(const char* final_name);

// For a run that succeeded, once every output is closed: puts each output
// into place, in the order made, replacing what has its name (a link is
// replaced, never followed), while the directory is held against other runs
// of QUIRLO. Ends the run with "Can't create "%s"." when one cannot be put
// in place, which leaves none of the run's outputs; with "Directory "%s" is
// locked by another program." when the directory cannot be had within a few
// seconds, which leaves the directory as it was. Signals wait until all are
// in place.
void commit_outputs();

// For a run that failed or wrote nothing: removes the new files and the final
// names of every output made, also of one that could not be made (an output
// written in place is emptied). A run that made none touches nothing. Ends
// the run as commit_outputs does when the directory cannot be had, having
// removed the new files only.
void discard_outputs();

#endif  // QUIRLO_OUTPUT_REPLACE_H_
