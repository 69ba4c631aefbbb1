// Inputs that cannot be read twice, as a file of their own: the layout reads
// its input twice, and a pipe or a terminal gives its data only once, so
// standard input is first copied to a temporary file; so is a file whose
// data the system makes anew at every read, such as those under /proc.

#ifndef QUIRLO_INPUT_SPOOL_H_
#define QUIRLO_INPUT_SPOOL_H_

#include "input/instream.h"

// The file argument that names standard input.
inline constexpr char kStdinName[] = "-";

// Copies standard input, to its end, into a new file that only its owner can
// read and that has no name, so that no way of ending the process leaves it
// behind (where the system cannot make such a file, it has a name for a
// moment), and returns the copy as the input file "-". Ends the run with
// "Can't read "-"." when standard input cannot be read, and with the spool's
// own message when it cannot be made or written.
InputFile* spool_stdin();

// Opens path as open_input_file does. A file whose data the system makes as
// it is read (is_generated_file) is read once, to its end, into a copy as
// standard input is, and the file's reads go to the copy, so that both passes
// read one state of its data. Ends the run as spool_stdin does, with "Can't
// read "%s"." for path.
// REQUIRES: path outlives the file.
InputFile* open_text_file(const char* path);

#endif  // QUIRLO_INPUT_SPOOL_H_
