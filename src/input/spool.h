// Standard input as a file: the layout reads its input twice, and a pipe or a
// terminal gives its data only once, so standard input is first copied to a
// temporary file.

#ifndef QUIRLO_INPUT_SPOOL_H_
#define QUIRLO_INPUT_SPOOL_H_

#include "platform/sizes.h"
#include "platform/temp_files.h"

// The file argument that names standard input.
inline constexpr char kStdinName[] = "-";

// Room for the name of a spool file.
inline constexpr size_t kSpoolPathSize = kPathSize + kTempNameExtra;

// Copies standard input, to its end, into a new temporary file that only its
// owner can read, and names the file in path. The file is on the list of
// temporary files, so it goes at the end of the run and on a signal; the
// caller may remove it sooner with remove_temp. Ends the run with "Can't
// read "-"." when standard input cannot be read, and with the spool's own
// message when it cannot be made or written.
// REQUIRES: path holds kSpoolPathSize bytes.
void spool_stdin(char* path);

#endif  // QUIRLO_INPUT_SPOOL_H_
