// The rules that place a file's lines in body line slots: form-feed page
// breaks, TAB expansion and the breaking of lines wider than the text. The
// pre-scan runs them to count and the pagination to write, so the page count
// that headers show is always the number of pages written.

#ifndef QUIRLO_LAYOUT_LAYOUT_H_
#define QUIRLO_LAYOUT_LAYOUT_H_

#include "input/instream.h"
#include "layout/emit.h"

// Places every line of the stream. While counting, a form feed that does not
// begin a line ends the run; while writing, a file that needs more slots than
// the pre-scan counted, or a line whose TABs take it past 255 characters,
// ends it as having changed since the pre-scan.
void lay_out_lines(InStream* in, Layout& lay);

// Blank slots up to the end of the page that the last line left open.
void fill_last_page(Layout& lay);

#endif  // QUIRLO_LAYOUT_LAYOUT_H_
