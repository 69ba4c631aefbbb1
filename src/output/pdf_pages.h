// Pages drawn into a PDF document instead of printed as text: one PDF page per
// page of the layout, its lines in the rows of a monospace grid that fits the
// paper, drawn as text so that it can be selected and searched.

#ifndef QUIRLO_OUTPUT_PDF_PAGES_H_
#define QUIRLO_OUTPUT_PDF_PAGES_H_

#include "output/outstream.h"
#include "output/paper_size.h"
#include "text/pstring.h"

// A font's metrics at size 1.
struct FontMetrics {
  double advance;  // of every character: the font is monospace
  double ascent;
  double descent;
};

// Where a grid of characters lies on the paper, in points.
struct PdfGrid {
  double font_size;
  double cell_width;
  double line_pitch;
  double left;  // of the first column
  double top;   // of the first row
};

// The largest grid, up to kPdfMaxFontSize, whose columns x rows cells lie
// inside the paper less kPdfBorder on every side: centred across, at the top.
// REQUIRES: columns > 0, rows > 0.
PdfGrid fit_grid(PaperSize paper, FontMetrics font, int columns, int rows);

struct PdfPages;

// Begins a document on paper, to be written to out, in the monospace font
// that fontconfig finds for DejaVu Sans Mono. Ends the run when no font is
// found. The document closes out (close_pdf), or lets go of it (release_pdf).
PdfPages* open_pdf(OutStream* out, PaperSize paper);

// From the next line on, pages hold rows lines of columns characters.
void set_pdf_grid(PdfPages* pdf, int columns, int rows);

// Draws the line made of lead and then text in row (0 the top) of the page
// being drawn, each character (output/page_chars.h) in its columns. A line
// wider than the grid is narrowed to fit it rather than cut. A page begins
// with its first line.
void draw_pdf_line(PdfPages* pdf, int row, Span lead, Span text);

// Ends the page being drawn; a page without lines is an empty page.
void end_pdf_page(PdfPages* pdf);

// Finishes the document and closes its file; frees the document. A failure
// of the drawing or of a write ends the run, here or in the calls above, with
// "Can't write "%s"." or the drawing's own reason.
void close_pdf(PdfPages* pdf);

// For a run that ended early: frees the open document, if any, without
// touching its file, which release_output_streams lets go of.
void release_pdf();

#endif  // QUIRLO_OUTPUT_PDF_PAGES_H_
