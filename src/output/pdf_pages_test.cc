#include "output/pdf_pages.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "output/replace.h"
#include "output/sizes.h"
#include "pdf_tools.h"

namespace {

const PaperSize kA4 = {595.276, 841.89};
const PaperSize kLetter = {612, 792};

// Close enough for sizes printed to a few decimals.
constexpr double kSlack = 0.01;

// DejaVu Sans Mono's metrics.
const FontMetrics kFont = {0.602, 0.928, 0.236};

PdfFrame printable(PaperSize paper) {
  return {kPdfBorder, kPdfBorder, paper.width - 2 * kPdfBorder, paper.height - 2 * kPdfBorder};
}

TEST(FitGrid, RunsTheRowsDownTheFrameInTheLargestTypeThatFits) {
  const PaperSize a4_across = {kA4.height, kA4.width};
  // What sets the size: the width of the lines, the line pitch, or the cap.
  enum Bound { kWidth, kPitch, kCap };
  struct Case {
    PdfFrame frame;
    int columns;
    int rows;
    Bound bound;
  };
  const Case cases[] = {
      {printable(kA4), 91, 66, kWidth},       {printable(kA4), 91, 30, kWidth},
      {printable(kA4), 91, 80, kPitch},       {printable(kA4), 40, 30, kCap},
      {printable(kLetter), 91, 66, kPitch},   {printable(kLetter), 139, 80, kWidth},
      {printable(a4_across), 91, 66, kPitch}, {printable(a4_across), 139, 40, kWidth},
      {{0, 0, 300, 400}, 30, 80, kPitch},     {printable(kLetter), 1, 1, kCap},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " in " +
                 std::to_string(c.frame.width) + " x " + std::to_string(c.frame.height));
    PdfGrid g = fit_grid(c.frame, kFont, c.columns, c.rows);
    EXPECT_NEAR(g.left, c.frame.left, kSlack);
    EXPECT_NEAR(g.top, c.frame.top, kSlack);
    EXPECT_NEAR(g.line_pitch * c.rows, c.frame.height, kSlack) << "the rows fill the height";
    EXPECT_NEAR(g.cell_width, kFont.advance * g.font_size, kSlack);
    double width = c.columns * g.cell_width;
    double glyphs = (kFont.ascent + kFont.descent) * g.font_size;
    EXPECT_LE(width, c.frame.width + kSlack);
    EXPECT_LE(glyphs, g.line_pitch + kSlack);
    EXPECT_LE(g.font_size, kPdfMaxFontSize);
    double bound = c.bound == kWidth   ? width - c.frame.width
                   : c.bound == kPitch ? glyphs - g.line_pitch
                                       : g.font_size - kPdfMaxFontSize;
    EXPECT_NEAR(bound, 0, kSlack) << "size " << g.font_size;
  }
}

// A document drawn in a scratch directory, read back with poppler's tools.
class PdfDocument : public testing::Test {
 protected:
  Scratch s_;
  std::string name_ = s_.dir() + "/PAGES.PDF";
  std::string path() const { return name_; }
  // Draws each page's lines in rows 0, 1, ... and closes the document.
  void draw(const PageTexts& pages, int columns, int rows, PaperSize paper = kA4) {
    PdfPages* pdf =
        open_pdf(open_output(name_.c_str()), plan_sheets(paper, false, 1, false), {"PAGES"});
    set_pdf_grid(pdf, columns, rows);
    for (const std::vector<std::string>& page : pages) {
      for (size_t r = 0; r < page.size(); ++r) {
        draw_pdf_line(pdf, static_cast<int>(r), {"", 0}, {page[r].data(), page[r].size()});
      }
      end_pdf_page(pdf);
    }
    close_pdf(pdf);
    commit_outputs();
  }
};

// Pages of many characters, some in no font or in another font, so that
// threads look glyphs up at the same time.
PageTexts many_pages() {
  PageTexts pages;
  for (int p = 0; p < 40; ++p) {
    std::vector<std::string> page;
    for (int r = 0; r < 20; ++r) {
      std::string line = "  " + sample_text(static_cast<size_t>(10 + (p * 7 + r) % 50));
      for (int k = 0; k < 8; ++k)
        line += static_cast<char>(0x80 + (p * 20 + r * 8 + k) % 128);
      page.push_back(line);
    }
    pages.push_back(page);
  }
  return pages;
}

std::string file_bytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  std::string bytes;
  char buf[65536];
  for (size_t n; f != nullptr && (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
    bytes.append(buf, n);
  if (f != nullptr) std::fclose(f);
  return bytes;
}

// Builds rows [from(p), to(p)) of every page p for which mine(p) holds into
// parts[p], on a thread of its own.
template <typename Rows>
std::thread build_parts(PdfPages* pdf, const PageTexts& pages, std::vector<PdfPart>& parts,
                        Rows rows) {
  return std::thread([pdf, &pages, &parts, rows] {
    PdfPage* page = new_pdf_page(pdf);
    for (size_t p = 0; p < pages.size(); ++p) {
      auto [from, to] = rows(p);
      if (from > to) continue;
      for (size_t r = from; r < to && r < pages[p].size(); ++r) {
        build_pdf_line(page, static_cast<int>(r), {"", 0},
                       {pages[p][r].data(), pages[p][r].size()});
      }
      finish_pdf_part(page, &parts[p]);
    }
    free_pdf_page(page);
  });
}

// The document of pages, built on two threads and written in page order by
// this one: each page built whole by one of the threads, or in two parts, the
// first rows by one thread and the rest by the other, as when a range of the
// layout ends inside a page.
void write_built_on_two_threads(const std::string& name, const PageTexts& pages, bool in_parts) {
  PdfPages* pdf = open_pdf(open_output(name.c_str()), plan_sheets(kA4, false, 1, false), {"PAGES"});
  set_pdf_grid(pdf, 60, 20);
  std::vector<PdfPart> first(pages.size());
  std::vector<PdfPart> second(pages.size());
  const size_t kAll = 1000;
  auto cut = [](size_t p) { return 1 + p % 25; };
  auto rows_of = [=](size_t half) {
    return [=](size_t p) -> std::pair<size_t, size_t> {
      if (!in_parts)
        return p % 2 == half ? std::pair<size_t, size_t>{0, kAll} : std::pair<size_t, size_t>{1, 0};
      return half == 0 ? std::pair<size_t, size_t>{0, cut(p)}
                       : std::pair<size_t, size_t>{cut(p), kAll};
    };
  };
  std::thread one = build_parts(pdf, pages, first, rows_of(0));
  std::thread two = build_parts(pdf, pages, second, rows_of(1));
  one.join();
  two.join();
  for (size_t p = 0; p < pages.size(); ++p) {
    if (in_parts || p % 2 == 0) append_pdf_part(pdf, first[p]);
    if (in_parts || p % 2 == 1) append_pdf_part(pdf, second[p]);
    end_pdf_page(pdf);
  }
  close_pdf(pdf);
  commit_outputs();
}

TEST_F(PdfDocument, PagesBuiltOnTwoThreadsGiveTheBytesOfOneThread) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const PageTexts pages = many_pages();
  draw(pages, 60, 20);
  const std::string one_thread = file_bytes(path());
  const PageTexts one_thread_texts = pdf_page_texts(path());

  write_built_on_two_threads(name_, pages, false);
  EXPECT_TRUE(file_bytes(path()) == one_thread) << "the documents differ";

  // Pages in parts hold their contents in an array: other bytes, the same
  // pages.
  write_built_on_two_threads(name_, pages, true);
  EXPECT_EQ(pdf_page_count(path()), 40);
  EXPECT_EQ(pdf_page_texts(path()), one_thread_texts);
  unsetenv("SOURCE_DATE_EPOCH");
}

TEST_F(PdfDocument, GivesEveryLineBackInItsRowAndColumns) {
  const PageTexts pages = {
      {"", "  Header", "", "  one  two   three", "    \x82t\x82 \xC9\xCD\xBB", "  bell\x07"},
      {},
      {"", "", "", "", "  last"},
  };
  draw(pages, 20, 6);
  EXPECT_EQ(pdf_page_count(path()), 3);
  const PageTexts expected = {
      {"Header", "one  two   three", "  \u00E9t\u00E9 \u2554\u2550\u2557", "bell\uFFFD"},
      {},
      {"last"},
  };
  EXPECT_EQ(pdf_page_texts(path()), expected);
}

// Its lines stand on the rows of the printable area, the last at its foot;
// only the descenders of that one reach below it, into the border.
TEST_F(PdfDocument, TheWidestPageLiesInsideThePrintableArea) {
  // The widest line of any settings: margin 40, a number field of 7 digits
  // and its 2 blanks, 85 columns of text; 80 of them, on A4 and on Letter.
  const int columns = 40 + 7 + 2 + 85;
  const int rows = 80;
  std::vector<std::string> page;
  for (int r = 0; r < rows; ++r)
    page.push_back(sample_text(columns));
  for (PaperSize paper : {kA4, kLetter}) {
    SCOPED_TRACE(paper.width);
    draw({page}, columns, rows, paper);
    std::vector<PdfPageBox> boxes;
    std::vector<PdfWord> words = pdf_words(path(), &boxes);
    ASSERT_EQ(words.size(), static_cast<size_t>(rows));
    EXPECT_NEAR(boxes[0].width, paper.width, kSlack);
    double pitch = (paper.height - 2 * kPdfBorder) / rows;
    for (size_t r = 0; r < words.size(); ++r) {
      const PdfWord& w = words[r];
      EXPECT_EQ(w.text, page[0]);
      EXPECT_NEAR(w.x_min, kPdfBorder, kSlack);
      EXPECT_LE(w.x_max, paper.width - kPdfBorder + kSlack);
      EXPECT_GE(w.y_min, kPdfBorder - kSlack);
      EXPECT_NEAR(word_baseline(w), kPdfBorder + static_cast<double>(r + 1) * pitch, kSlack);
      EXPECT_LE(w.y_max, paper.height - kPdfBorder / 2);
    }
  }
}

TEST_F(PdfDocument, NarrowsALineWiderThanTheGridInsteadOfCuttingIt) {
  std::string wide = sample_text(300);
  draw({{"short", wide}}, 139, 20);  // as wide as the paper allows
  std::vector<PdfPageBox> boxes;
  std::vector<PdfWord> words = pdf_words(path(), &boxes);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[1].text, wide);
  EXPECT_LE(words[1].x_max, boxes[0].width - kPdfBorder + kSlack);
  EXPECT_GE(words[1].x_min, kPdfBorder - kSlack);
}

}  // namespace
