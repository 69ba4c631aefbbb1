// How the pages of the layout lie on the sheets of a PDF. A page of
// PageHeight lines is a sheet of the printer: its lines run from the top to
// the bottom of the printable area, the sheet less kPdfBorder on every side.
// The sheet is the paper as it was given (upright, for a name), or with its
// long side across for -landscape and for two pages a sheet; a side of a sheet holds one page,
// two side by side or four in two rows, in reading order, kPdfSlotGap apart.
// A page on a sheet of several is built as a sheet of its own, the paper's
// printable area stretched to the shape of its slot, and reduced into the
// slot as a copier reduces pages, its type with it.

#ifndef QUIRLO_OUTPUT_SHEET_PLAN_H_
#define QUIRLO_OUTPUT_SHEET_PLAN_H_

#include "settings/paper_names.h"

// The most pages on one side of a sheet.
inline constexpr int kMaxSlots = 4;

// Where the lines of a page lie on it, in points: the left edge and the top
// from the page's top left corner, and the size.
struct PdfFrame {
  double left;
  double top;
  double width;
  double height;
};

struct SheetPlan {
  PaperSize sheet;  // every sheet of the document
  PaperSize page;   // a page, in the points it is built in
  PdfFrame frame;   // the printable area of a page: its lines run in it
  int slots;        // pages on a side of a sheet
  // A page in slot k (0 the top left, in reading order) lies on the sheet
  // scaled by scale, its bottom left corner at (origin_x[k], origin_y[k]).
  double scale;
  double origin_x[kMaxSlots];
  double origin_y[kMaxSlots];
  bool two_sided;  // the sheets are printed on both sides
};

// The sheets of paper for nup pages a side (1, 2 or 4), turned with the
// long side across for landscape; two_sided as the layout is.
SheetPlan plan_sheets(PaperSize paper, bool landscape, int nup, bool two_sided);

// Whether the sheets lie with their long side across: printed on both sides,
// they are turned on their short edge to be read as a book.
bool sheets_lie_across(const SheetPlan& plan);

#endif  // QUIRLO_OUTPUT_SHEET_PLAN_H_
