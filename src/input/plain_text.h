// The plain-text check: whether a file holds a NUL where DOS text mode would
// have delivered it, which marks it as no text to lay out.

#ifndef QUIRLO_INPUT_PLAIN_TEXT_H_
#define QUIRLO_INPUT_PLAIN_TEXT_H_

#include "input/instream.h"

// Whether the first 1024 characters, as DOS text mode delivers them (CR bytes
// dropped, Ctrl-Z ending the data), hold no NUL. Ends the run with "Can't
// read "%s"." when a read fails.
bool is_plain_text(const InputFile* file);

#endif  // QUIRLO_INPUT_PLAIN_TEXT_H_
