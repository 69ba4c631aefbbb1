// What poppler's tools read back from a PDF: its page count, the text of each
// page as pdftotext -layout lays it out, and the box of every word.

#ifndef QUIRLO_TESTS_PDF_TOOLS_H_
#define QUIRLO_TESTS_PDF_TOOLS_H_

#include <string>
#include <vector>

// pdfinfo's "Pages:", or -1 when pdfinfo cannot read the file.
int pdf_page_count(const std::string& path);

// Pages of lines, compared after the normalisation below.
using PageTexts = std::vector<std::vector<std::string>>;

// pdftotext -layout at the pitch of the document's grid (-fixed), one entry
// per page, normalised as by layout_normalised.
PageTexts pdf_page_texts(const std::string& path);

// What a drawn page keeps of its lines when read back: the lines without
// their trailing blanks, without the blank lines before the first text and
// after the last of each page, and without the blanks that every line with
// text on every page begins with, which leave no trace on a page without a
// mark at its left edge.
PageTexts layout_normalised(PageTexts pages);

struct PdfWord {
  int page;  // from 1
  std::string text;
  double x_min, y_min, x_max, y_max;
};

struct PdfPageBox {
  double width, height;
};

// pdftotext -bbox: every word of every page, and the size of each page.
std::vector<PdfWord> pdf_words(const std::string& path, std::vector<PdfPageBox>* pages = nullptr);

#endif  // QUIRLO_TESTS_PDF_TOOLS_H_
