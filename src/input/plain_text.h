// The looks at the start of a file before its pre-scan: whether it holds a
// NUL where DOS text mode would have delivered it, which marks it as no text
// to lay out, and what it is as UTF-8.

#ifndef QUIRLO_INPUT_PLAIN_TEXT_H_
#define QUIRLO_INPUT_PLAIN_TEXT_H_

#include "input/instream.h"

// Whether the first 1024 characters, as DOS text mode delivers them (CR bytes
// dropped, Ctrl-Z ending the data), hold no NUL. Ends the run with "Can't
// read "%s"." when a read fails.
bool is_plain_text(const InputFile* file);

// What the first kUtf8Probe bytes of file are as UTF-8 (text/columns.h); a
// character cut where they end is not counted against them. Ends the run with
// "Can't read "%s"." when a read fails.
Utf8Check probe_utf8(const InputFile* file);

#endif  // QUIRLO_INPUT_PLAIN_TEXT_H_
