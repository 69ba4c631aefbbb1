// The buffered output files: the buffer reaches the file each time it fills,
// and every failure to write ends the run.

#ifndef QUIRLO_OUTPUT_OUTSTREAM_H_
#define QUIRLO_OUTPUT_OUTSTREAM_H_

#include <cstddef>
#include <cstdint>

#include "output/sizes.h"
#include "text/pstring.h"
#include "text/strings.h"

struct OutStream {
  int handle;
  bool owns_handle;   // the stream closes the handle; else its opener does
  size_t pending;     // bytes at the start of buffer not yet written
  int64_t written;    // bytes the file holds
  int64_t line_kept;  // in a line written in parts: where its text up to
                      // its last byte that is no white space ends
  const char* name;
  OutStream* next_open;  // the streams still open, for release_output_streams
  char buffer[kOutBufSize];
};

// Starts the output that is to replace name when the run has succeeded
// (output/replace.h). Ends the run with "Can't create "%s"." when it cannot.
// REQUIRES: name outlives the run.
OutStream* open_output(const char* name);

// The name under which failures to write standard output are reported.
inline constexpr char kStandardOutputName[] = "-";

// An output to standard output, written as it goes: what has been written
// cannot be taken back.
OutStream* open_standard_output();

// An output to the open file handle, which the caller closes after the
// stream; failures to write it are reported under name.
// REQUIRES: name outlives the run.
OutStream* open_output_handle(int handle, const char* name);

// Appends text to the stream, writing the buffer each time it fills. A failing
// or short write ends the run with "Can't write "%s".", a pipe whose reader
// has gone ends it at once with no report (reader_gone).
void myfputs(Span text, OutStream* out);

// The offset in the file of the next byte written, those still held
// included.
int64_t output_position(const OutStream* out);

// What a file gets of the line made of lead and then text: the text without
// its trailing white space, and the lead without its own when no text is
// left. Every way a line reaches a file applies this one rule.
inline void trim_line(Span& lead, Span& text) {
  text.len = trimmed_length(text.chars, text.len);
  if (text.len == 0) lead.len = trimmed_length(lead.chars, lead.len);
}

// Appends the line made of lead and then text, without its trailing white
// space, and CR LF. A body line is its margin and number field, then its
// text: the two are never joined first.
void write_line(OutStream* out, Span lead, Span text);

// write_line for a body line, whose lead lies at the start of a buffer of
// kBodyLeadSize bytes: the lead is copied as one block of that size.
// REQUIRES: lead.len <= kBodyLeadSize; lead.chars holds kBodyLeadSize bytes.
void write_body_line(OutStream* out, Span lead, Span text);

// A line written in parts, for one too long to hold: its lead, its text as
// it comes, then its end. The file gets what write_line would write for the
// whole: the white space that turns out to end the line is taken back at its
// end, from the file if need be. A failure ends the run as write_line does.
void start_line(OutStream* out, Span lead);
void add_to_line(OutStream* out, Span text);
void end_line(OutStream* out);

// Appends count empty lines, as count calls of write_line would, in fewer
// steps.
void write_blank_lines(OutStream* out, int count);

// Writes what is pending and closes the file; a failure ends the run with
// "Can't write "%s".". The stream is freed either way.
void close_output(OutStream* out);

// For a run that ended early: closes and frees every stream still open,
// dropping what it holds, and discards the outputs, so that no partial page
// is left under any name.
void release_output_streams();

#endif  // QUIRLO_OUTPUT_OUTSTREAM_H_
