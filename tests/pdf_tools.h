// What poppler's tools read back from a PDF: its page count, the text of each
// page as pdftotext -layout lays it out, the box of every word, and the font
// of every piece of text.

#ifndef QUIRLO_TESTS_PDF_TOOLS_H_
#define QUIRLO_TESTS_PDF_TOOLS_H_

#include <string>
#include <vector>

// pdfinfo's "Pages:", or -1 when pdfinfo cannot read the file.
int pdf_page_count(const std::string& path);

// What pdfinfo prints of the file, dates in UTC.
std::string pdf_info(const std::string& path);

// pdftotext's text of the whole file: in the order in which it is drawn
// (-raw), or in the reading order that pdftotext finds.
std::string pdf_text(const std::string& path, bool raw);

// Pages of lines, compared after the normalisation below.
using PageTexts = std::vector<std::vector<std::string>>;

// pdftotext -layout at the pitch of the document's grid (-fixed), one entry
// per page, normalised as by layout_normalised.
PageTexts pdf_page_texts(const std::string& path);

// The pages of rows lines each, one a sheet, as the words' boxes place them:
// each word in the row and column of the grid where it begins, the rows
// counted by their baselines from the top of the printable area, the columns
// from the leftmost word of the document; normalised as by grid_normalised.
PageTexts pdf_page_grid(const std::string& path, int rows);

// The lines of pages without their trailing blanks and without the blank
// lines after the last text of each page, and the blanks that every line with
// text on every page begins with gone: a drawn page has no mark at its left
// edge to measure them from.
PageTexts grid_normalised(PageTexts pages);

// A piece of text in one font, as pdftohtml -xml reads the PDF: a line's
// text splits where the font changes.
struct PdfTextRun {
  std::string text;
  std::string font;  // the embedded font's family, subset prefix included
};

std::vector<PdfTextRun> pdf_text_runs(const std::string& path);

// What pdftotext -layout gives back of pages: grid_normalised, then without
// blank lines. pdftotext places the lines by the size of their type, which
// is less than the line pitch of a page of few lines, so the blank lines it
// puts between them tell nothing of the page.
PageTexts layout_normalised(PageTexts pages);

struct PdfWord {
  int page;  // from 1
  std::string text;
  double x_min, y_min, x_max, y_max;
};

// The baseline of a word of the monospace font, from the top of its page:
// pdftotext's box of a word spans the font's ascent above the baseline and
// its descent below, which for DejaVu Sans Mono are 1901 and 483 of its
// 2048 units.
double word_baseline(const PdfWord& w);

struct PdfPageBox {
  double width, height;
};

// pdftotext -bbox: every word of every page, and the size of each page. A
// file that qpdf --check finds unsound fails the test that reads it.
std::vector<PdfWord> pdf_words(const std::string& path, std::vector<PdfPageBox>* pages = nullptr);

// qpdf --check: whether it found the file sound; its report in *report.
bool pdf_is_sound(const std::string& path, std::string* report);

// pdffonts: one row per font, whether it is embedded, a subset, and has a
// map back to Unicode.
struct PdfFontRow {
  std::string name;
  bool embedded, subset, unicode;
};
std::vector<PdfFontRow> pdf_fonts(const std::string& path);

#endif  // QUIRLO_TESTS_PDF_TOOLS_H_
