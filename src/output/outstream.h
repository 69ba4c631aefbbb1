// The buffered output files, and the routing of every page line to the file of
// its page: QUIRLO.OUT, or QUIRLO.ODD and QUIRLO.EVN.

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

// Writes line without its trailing white space and with CR LF, to OutAll in
// one-sided printing, else to OutOdd or OutEven by the odd flag.
void put_line(Span line, int odd);

// The same for the line made of lead and then text, without joining them
// first: a body line is its margin and number field, then its text.
void put_line(Span lead, Span text, int odd);

// put_line(lead, text, odd) for a body line, whose lead lies at the start of
// a buffer of kBodyLeadSize bytes.
// REQUIRES: lead.len <= kBodyLeadSize; lead.chars holds kBodyLeadSize bytes.
void put_body_line(Span lead, Span text, int odd);

// Writes count empty lines to the file of the page, as count calls of
// put_line with EmptyLine would, in fewer steps.
void put_blank_lines(int count, int odd);

// Writes what is pending and closes the file; a failure ends the run with
// "Can't write "%s".". The stream is freed either way.
void close_output(OutStream* out);

// For a run that ended early: writes the whole blocks that each stream still
// open holds, drops the rest, and closes and frees the stream. So a file holds
// exactly what writing each block as it filled would have left.
void release_output_streams();

#endif  // QUIRLO_OUTPUT_OUTSTREAM_H_
