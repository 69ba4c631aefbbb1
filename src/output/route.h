// Where page lines go: every line of a page to the output file of its side,
// QUIRLO.OUT in one-sided printing, QUIRLO.ODD and QUIRLO.EVN in two-sided;
// or, with -pdf, every page in turn to one page of QUIRLO.PDF, whatever its
// side. This is the one place where page lines leave the layout.

#ifndef QUIRLO_OUTPUT_ROUTE_H_
#define QUIRLO_OUTPUT_ROUTE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "text/pstring.h"

inline constexpr char kOutName[] = "QUIRLO.OUT";
inline constexpr char kEvenName[] = "QUIRLO.EVN";
inline constexpr char kOddName[] = "QUIRLO.ODD";
inline constexpr char kPdfName[] = "QUIRLO.PDF";

// The names above, which the file lookup leaves out; null-terminated.
inline constexpr const char* kOutputNames[] = {kOutName, kEvenName, kOddName, nullptr};

// Creates the output files of sided printing (1 or 2) and routes both sides
// to them; with pdf, QUIRLO.PDF alone on the system's paper, title the name
// of its first input. Ends the run as open_output and open_pdf do.
void open_outputs(int sided, bool pdf = false, const char* title = nullptr);

// The widest line of the pages from here on, in columns: a drawn page is
// laid out to hold it. Text outputs need no notice.
void size_pages(int columns);

// Closes the output files, QUIRLO.EVN before QUIRLO.ODD; ends the run as
// close_output and close_pdf do.
void close_outputs();

// For a run that ended early: forgets the routes and releases the streams as
// release_output_streams does, which leaves none of the files behind.
void release_outputs();

// Writes line without its trailing white space and with CR LF to the file of
// side.
void put_line(Span line, Side side);

// The same for the line made of lead and then text, without joining them.
void put_line(Span lead, Span text, Side side);

// put_line(lead, text, side) for a body line, whose lead lies at the start of
// a buffer of kBodyLeadSize bytes.
// REQUIRES: lead.len <= kBodyLeadSize; lead.chars holds kBodyLeadSize bytes.
void put_body_line(Span lead, Span text, Side side);

// put_body_line in parts, for a line too long to hold (start_line,
// add_to_line and end_line of outstream.h): the lead and the first of the
// text, then more text, then the line's end.
void put_body_line_start(Span lead, Span text, Side side);
void put_body_line_more(Span text, Side side);
void put_body_line_end(Side side);

// Writes count empty lines to the file of side.
void put_blank_lines(int count, Side side);

// The pages of one range of a file, laid out by a thread that does not write:
// the bytes that the routes would write, with the page notes between them,
// in the order they came, so that the thread that writes can give the files
// and the console the same bytes in the same order as if it had laid the
// range out itself.
struct PageCapture {
  enum Kind { kEven = kEvenSide, kOdd = kOddSide, kNote };
  struct Piece {
    Kind kind;
    size_t len;
  };
  std::string bytes;
  std::vector<Piece> pieces;
};

// What capturing throws for pages that it cannot hold: more than
// kCaptureLimit bytes, or a line too long to hold that comes in parts.
struct CaptureFull {};

// From here on, on the calling thread only, the lines put go to *capture
// instead of the files; null puts them to the files again.
// REQUIRES: the routes lead to text outputs; *capture outlives its use.
void capture_pages(PageCapture* capture);

// Keeps a console note with the captured lines. Returns false, keeping
// nothing, when the calling thread does not capture.
bool capture_note(const char* text, size_t n);

// Writes the captured lines to the files of their sides and the notes to the
// console, in their order, as put_line and console_text would; then empties
// capture. Ends the run as put_line does.
void write_captured(PageCapture& capture);

#endif  // QUIRLO_OUTPUT_ROUTE_H_
