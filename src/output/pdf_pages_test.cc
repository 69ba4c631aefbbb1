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

TEST(FitGrid, LiesInsideThePaperLessTheBorderAndFillsIt) {
  // DejaVu Sans Mono's metrics.
  const FontMetrics font = {0.602, 0.928, 0.236};
  struct Case {
    PaperSize paper;
    int columns;
    int rows;
  };
  const Case cases[] = {
      {kA4, 90, 66}, {kLetter, 90, 66}, {kA4, 139, 80}, {kLetter, 139, 80},
      {kA4, 30, 10}, {kA4, 255, 20},    {kA4, 40, 200}, {kLetter, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows) + " on " +
                 std::to_string(c.paper.width));
    PdfGrid g = fit_grid(c.paper, font, c.columns, c.rows);
    double right = g.left + c.columns * g.cell_width;
    double bottom = g.top + c.rows * g.line_pitch;
    EXPECT_GE(g.left, kPdfBorder - kSlack);
    EXPECT_GE(g.top, kPdfBorder - kSlack);
    EXPECT_LE(right, c.paper.width - kPdfBorder + kSlack);
    EXPECT_LE(bottom, c.paper.height - kPdfBorder + kSlack);
    EXPECT_NEAR(g.left - kPdfBorder, c.paper.width - kPdfBorder - right, kSlack) << "centred";
    bool fills = std::abs(right - (c.paper.width - kPdfBorder)) < kSlack ||
                 std::abs(bottom - (c.paper.height - kPdfBorder)) < kSlack;
    EXPECT_TRUE(fills || g.font_size == kPdfMaxFontSize) << "size " << g.font_size;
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
    PdfPages* pdf = open_pdf(open_output(name_.c_str()), paper, {"PAGES"});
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

TEST_F(PdfDocument, PagesBuiltOnTwoThreadsGiveTheBytesOfOneThread) {
  setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const PageTexts pages = many_pages();
  draw(pages, 60, 20);
  std::string one_thread = file_bytes(path());

  PdfPages* pdf = open_pdf(open_output(name_.c_str()), kA4, {"PAGES"});
  set_pdf_grid(pdf, 60, 20);
  std::vector<PdfPage*> built(pages.size());
  for (PdfPage*& page : built)
    page = new_pdf_page(pdf);
  auto build = [&](size_t first) {
    for (size_t p = first; p < pages.size(); p += 2) {
      for (size_t r = 0; r < pages[p].size(); ++r) {
        build_pdf_line(built[p], static_cast<int>(r), {"", 0},
                       {pages[p][r].data(), pages[p][r].size()});
      }
      finish_pdf_page(built[p]);
    }
  };
  std::thread even(build, 0);
  std::thread odd(build, 1);
  even.join();
  odd.join();
  for (PdfPage* page : built) {
    append_pdf_page(pdf, page);
    free_pdf_page(page);
  }
  close_pdf(pdf);
  commit_outputs();
  unsetenv("SOURCE_DATE_EPOCH");
  EXPECT_TRUE(file_bytes(path()) == one_thread) << "the documents differ";
  EXPECT_EQ(pdf_page_count(path()), 40);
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
      {"Header", "", "one  two   three", "  \u00E9t\u00E9 \u2554\u2550\u2557", "bell\uFFFD"},
      {},
      {"last"},
  };
  EXPECT_EQ(pdf_page_texts(path()), expected);
}

TEST_F(PdfDocument, TheWidestPageLiesInsideThePaperLessTheBorder) {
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
    for (const PdfWord& w : words) {
      EXPECT_EQ(w.text, page[0]);
      EXPECT_GE(w.x_min, kPdfBorder - kSlack);
      EXPECT_GE(w.y_min, kPdfBorder - kSlack);
      EXPECT_LE(w.x_max, boxes[0].width - kPdfBorder + kSlack);
      EXPECT_LE(w.y_max, boxes[0].height - kPdfBorder + kSlack);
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
