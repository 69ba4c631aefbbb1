// Where page lines go: every line of a page to the output file of its side,
// QUIRLO.OUT in one-sided printing, QUIRLO.ODD and QUIRLO.EVN in two-sided.
// This is the one place where page lines leave the layout, so a further
// destination for them plugs in here.

#ifndef QUIRLO_OUTPUT_ROUTE_H_
#define QUIRLO_OUTPUT_ROUTE_H_

#include "settings/settings.h"
#include "text/pstring.h"

inline constexpr char kOutName[] = "QUIRLO.OUT";
inline constexpr char kEvenName[] = "QUIRLO.EVN";
inline constexpr char kOddName[] = "QUIRLO.ODD";

// The names above, which the file lookup leaves out; null-terminated.
inline constexpr const char* kOutputNames[] = {kOutName, kEvenName, kOddName, nullptr};

// Creates the output files of sided printing (1 or 2) and routes both sides
// to them. Ends the run as open_output does.
void open_outputs(int sided);

// Closes the output files, QUIRLO.EVN before QUIRLO.ODD; ends the run as
// close_output does.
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

// Writes count empty lines to the file of side.
void put_blank_lines(int count, Side side);

#endif  // QUIRLO_OUTPUT_ROUTE_H_
