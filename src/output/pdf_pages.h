// Pages drawn into a PDF document instead of printed as text: each page of
// the layout on a side of a sheet of its own, or in its slot of a sheet of
// several (output/sheet_plan.h), its lines in the rows of a monospace grid
// that fits its printable area, drawn as text so that it can be selected and
// searched.
//
// The document streams: each sheet is written when its last page ends, and
// nothing of it is kept but a few bytes for the cross-reference table; a line
// too long to hold is drawn in pieces as it comes. The fonts are embedded
// when the document is closed, cut to the glyphs used.
//
// A page is built in its own points, as if it were the sheet: on a sheet of
// several, the sheet's contents place it in its slot by a transformation
// that all the pages of the slot share, before its parts, and undo it after
// them. So the pages are built the same way wherever they go.
//
// One thread draws with the document's own page (draw_pdf_line, end_pdf_page).
// Worker threads may build pages, or parts of pages, of their own instead and
// hand them, in page order, to the thread that writes. A range of the layout
// can begin and end inside a page: a page is then made of the parts that
// several workers built, and of what the writing thread draws itself.
//
//   PdfPage* page = new_pdf_page(pdf);        // one per worker
//   for each page, or part of a page, of the worker's range:
//     build_pdf_line(page, row, lead, text);  // any number of lines
//     PdfPart part;
//     finish_pdf_part(page, &part);           // compressed on the worker
//     ... hand it over; the writing thread, in page order:
//     append_pdf_part(pdf, part);             // written as the next part
//     ... and where the page ends:
//     end_pdf_page(pdf);                      // the page, of all its parts
//   free_pdf_page(page);
//
// Workers may build at the same time as each other and as the writing thread
// appends; the bytes of the document do not depend on which thread built a
// page or when (but see pdf_fonts.h for the two cases where the order in
// which characters are first met counts). set_pdf_grid, begin_pdf_file and
// the held line (draw_pdf_line_start and its kin) belong to the writing
// thread while no worker builds: a held line is written as it is drawn.

#ifndef QUIRLO_OUTPUT_PDF_PAGES_H_
#define QUIRLO_OUTPUT_PDF_PAGES_H_

#include <string>

#include "output/pdf_fonts.h"
#include "output/sheet_plan.h"
#include "text/pstring.h"

// Where a grid of characters lies on a page, in points. Row r is the line
// pitch high and has its baseline at its foot, top + (r + 1) * line_pitch
// from the top of the page.
struct PdfGrid {
  double font_size;
  double cell_width;
  double line_pitch;
  double left;  // of the first column
  double top;   // of the first row
};

// The grid of rows lines that run from the top to the bottom of frame, the
// first column at its left edge, in the largest type, up to
// kPdfMaxFontSize, whose lines of columns characters fit its width and
// whose glyphs fit the line pitch. REQUIRES: columns > 0, rows > 0.
PdfGrid fit_grid(PdfFrame frame, FontMetrics font, int columns, int rows);

// What the document information says beside the dates and the creator.
struct PdfInfo {
  const char* title;  // the first input's name as shown; null: none
};

struct PdfPages;
struct PdfPage;

// Begins a document of the sheets of plan, to be written to out, in the
// monospace font that fontconfig finds for DejaVu Sans Mono. Its creation date is
// SOURCE_DATE_EPOCH, when set to a number of seconds, else the time of the
// run. Ends the run when no font is found. The document closes out
// (close_pdf), or lets go of it (release_pdf).
PdfPages* open_pdf(OutStream* out, const SheetPlan& plan, const PdfInfo& info);

// From the next line on, pages hold rows lines of columns characters.
void set_pdf_grid(PdfPages* pdf, int columns, int rows);

// The pages from here on are those of another file: the first of them begins
// a sheet of its own, in two-sided printing on its front. The sheet that the
// file before left partly filled is written now; the back it may leave
// empty, only when a page follows.
void begin_pdf_file(PdfPages* pdf);

// Draws the line made of lead and then text in row (0 the top) of the page
// being drawn, each character (output/page_chars.h) in its columns, without
// the white space that ends it. A line wider than the grid is narrowed to
// fit it rather than cut. A page begins with its first line.
void draw_pdf_line(PdfPages* pdf, int row, Span lead, Span text);

// The same line in pieces, for one too long to hold: each piece is drawn as
// it comes, and the line is narrowed at its end if it is wider than the grid.
void draw_pdf_line_start(PdfPages* pdf, int row, Span lead, Span text);
void draw_pdf_line_more(PdfPages* pdf, Span text);
void draw_pdf_line_end(PdfPages* pdf);

// Ends the page being drawn, after the parts appended to it, and writes its
// sheet when the page fills it; a page without lines is an empty page, which
// takes its place on the sheet all the same.
void end_pdf_page(PdfPages* pdf);

// Writes the sheet that the last pages left partly filled, the fonts, the
// page tree and the cross-reference table, and closes the file; frees the
// document. A failing write ends the run, here or in the
// calls above, with "Can't write "%s".".
void close_pdf(PdfPages* pdf);

// For a run that ended early: frees the open document, if any, without
// touching its file, which release_output_streams lets go of.
void release_pdf();

// A page, or a part of one, built apart from the document, by a worker
// thread (see above), and compressed there.
PdfPage* new_pdf_page(PdfPages* pdf);
void build_pdf_line(PdfPage* page, int row, Span lead, Span text);
struct PdfPart {
  std::string packed;  // its content stream, compressed
  bool empty;          // it draws nothing
};
// Compresses what page holds into part, and empties page for the next.
void finish_pdf_part(PdfPage* page, PdfPart* part);
// Empties page of what it holds, for a range given back: nothing is kept.
void drop_pdf_part(PdfPage* page);
// Writes part as the next part of the page being made; end_pdf_page ends it.
// A part that draws nothing is left out.
void append_pdf_part(PdfPages* pdf, const PdfPart& part);
// What the document's own page holds so far becomes the next part of the
// page being made, so that parts built elsewhere can follow it.
void end_pdf_part(PdfPages* pdf);
void free_pdf_page(PdfPage* page);

#endif  // QUIRLO_OUTPUT_PDF_PAGES_H_
