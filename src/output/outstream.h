// The buffered output files: whole blocks reach the file, and every failure
// to write ends the run.

#ifndef QUIRLO_OUTPUT_OUTSTREAM_H_
#define QUIRLO_OUTPUT_OUTSTREAM_H_

#include <cstddef>

#include "output/sizes.h"
#include "text/pstring.h"

struct OutStream {
  int handle;
  size_t pending;  // bytes at the start of buffer not yet written
  const char* name;
  OutStream* next_open;  // the streams still open, for release_output_streams
  char buffer[kOutBufSize];
};

// Creates name, or empties it. Ends the run with "Can't create "%s"." when it
// cannot. REQUIRES: name outlives the stream.
OutStream* open_output(const char* name);

// Appends text to the stream, writing the buffer each time it fills. A failing
// or short write ends the run with "Can't write "%s".".
void myfputs(Span text, OutStream* out);

// Appends the line made of lead and then text, without its trailing white
// space, and CR LF. A body line is its margin and number field, then its
// text: the two are never joined first.
void write_line(OutStream* out, Span lead, Span text);

// write_line for a body line, whose lead lies at the start of a buffer of
// kBodyLeadSize bytes: the lead is copied as one block of that size.
// REQUIRES: lead.len <= kBodyLeadSize; lead.chars holds kBodyLeadSize bytes.
void write_body_line(OutStream* out, Span lead, Span text);

// Appends count empty lines, as count calls of write_line would, in fewer
// steps.
void write_blank_lines(OutStream* out, int count);

// Writes what is pending and closes the file; a failure ends the run with
// "Can't write "%s".". The stream is freed either way.
void close_output(OutStream* out);

// For a run that ended early: writes the whole blocks that each stream still
// open holds, drops the rest, and closes and frees the stream. So a file holds
// exactly what writing each block as it filled would have left.
void release_output_streams();

#endif  // QUIRLO_OUTPUT_OUTSTREAM_H_
