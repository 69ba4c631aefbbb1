// End to end: six layouts drawn as a PDF, each page read back as a reader
// would. The text equals the text output's pages; every word starts in the
// column and row of the grid that its place in the text output gives (a line
// wider than the grid narrowed across, the lines after it on the grid
// again); the file is sound, and every font embedded as a subset with a map
// back to Unicode.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <iconv.h>

#include "e2e.h"
#include "output/sizes.h"
#include "pdf_tools.h"

namespace {

// pdftotext prints positions to six decimals; the grid is exact to well
// within this.
constexpr double kGridSlack = 0.1;

struct Layout {
  const char* name;
  Config config;
  std::string text;
  std::vector<std::string> switches;
};

Config numbered(Config c) {
  c.Numbered = "1";
  return c;
}

Config two_sided(Config c) {
  c.Sided = "2";
  c.EvenMargin = "2";
  c.OddMargin = "14";
  return c;
}

// 75 columns, then a CR that keeps the rest of the line on it: a line as
// wide as 340 columns, narrowed to fit, and the lines after it.
std::string squeezed_text() {
  return "before\n" + std::string(75, 'x') + "\r" + sample_text(120) + " " + sample_text(140) +
         "\nafter the wide line\n  indented after it\n" + numbered_text(1, 5);
}

std::string box_drawing() {
  return "\xC9\xCD\xCD\xCD\xCD\xBB caf\x82\n\xBA \xB0\xB1\xB2 \xBA \x82t\x82\n"
         "\xC8\xCD\xCD\xCD\xCD\xBC \x9B\x9C\x9D\n";
}

// Wide characters, a combining accent, an emoji, a character that the
// monospace font lacks but another font has, and lines after them.
std::string utf8_text() {
  return "abc \u65E5\u672C\u8A9E x\ncafe\u0301 na\u00EFve\n\U0001F600 smile\n\u01C4 w\n"
         "after the fallback glyph\n";
}

const Layout kLayouts[] = {
    {"one-sided", Config(), numbered_text(1, 80), {}},
    {"two-sided", two_sided(Config()), numbered_text(1, 80), {}},
    {"numbered, TABs, a long line broken",
     numbered(Config()),
     "a\tb\tc\n\tindented\n" + sample_text(250) + "\n" + numbered_text(1, 30),
     {}},
    {"-utf8", Config(), utf8_text(), {"-utf8"}},
    {"a line too wide narrowed, the lines after it", Config(), squeezed_text(), {}},
    {"code page 437 box drawing", Config(), box_drawing(), {}},
};

// A line of the text output as a drawn page shows it: code page 437, its
// control characters as U+FFFD.
std::string from_cp437(const std::string& s) {
  iconv_t cd = iconv_open("UTF-8", "CP437");
  std::string out;
  for (char c : s) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      out += "\uFFFD";
    } else if (byte < 0x80) {
      out += c;
    } else {
      char in[1] = {c};
      char shown[8];
      char* from = in;
      char* to = shown;
      size_t in_left = 1;
      size_t out_left = sizeof shown;
      iconv(cd, &from, &in_left, &to, &out_left);
      out.append(shown, sizeof shown - out_left);
    }
  }
  iconv_close(cd);
  return out;
}

struct Drawn {
  RunResult text;
  RunResult pdf;
  std::string path;
};

Drawn draw(const Scratch& s, const Layout& l) {
  s.write("QUIRLO.CFG", l.config.text());
  s.write("a.txt", l.text);
  std::vector<std::string> args = l.switches;
  args.push_back("a.txt");
  Drawn d;
  d.text = s.run(args);
  args.insert(args.begin(), "-pdf");
  Launch launch;
  launch.env = {{"SOURCE_DATE_EPOCH", "1700000000"}};
  d.pdf = s.finish(s.start(args, launch));
  d.path = s.dir() + "/QUIRLO.PDF";
  return d;
}

// A word of the text output: its page, row and first column.
struct GridWord {
  int page;
  int row;
  int column;
  int end;  // the column after it
  std::string text;
};

std::vector<GridWord> grid_words(const PageTexts& pages) {
  std::vector<GridWord> words;
  for (size_t p = 0; p < pages.size(); ++p) {
    for (size_t r = 0; r < pages[p].size(); ++r) {
      const std::string& line = pages[p][r];
      for (size_t at = line.find_first_not_of(' '); at != std::string::npos;) {
        size_t end = line.find(' ', at);
        if (end == std::string::npos) end = line.size();
        words.push_back({static_cast<int>(p) + 1, static_cast<int>(r), static_cast<int>(at),
                         static_cast<int>(end), from_cp437(line.substr(at, end - at))});
        at = line.find_first_not_of(' ', end);
      }
    }
  }
  return words;
}

// Every word of the PDF in its grid place: rows lines from the top to the
// bottom of the printable area of A4, each with its baseline at its foot;
// the pitch across from the first word, the left edge at the printable
// area's.
void expect_on_grid(const std::vector<GridWord>& expected, std::vector<PdfWord> words, int columns,
                    int rows) {
  ASSERT_EQ(words.size(), expected.size());
  ASSERT_FALSE(words.empty());
  const double kA4Height = 841.89;
  double pitch = (kA4Height - 2 * kPdfBorder) / rows;
  // pdftotext gives a page's words in an order of its own: taken here row
  // by row, left to right.
  std::sort(words.begin(), words.end(), [&](const PdfWord& a, const PdfWord& b) {
    long ra = std::lround(word_baseline(a) / pitch);
    long rb = std::lround(word_baseline(b) / pitch);
    return a.page != b.page ? a.page < b.page : ra != rb ? ra < rb : a.x_min < b.x_min;
  });
  const PdfWord& first = words[0];
  double cell = (first.x_max - first.x_min) / (expected[0].end - expected[0].column);
  double left = first.x_min - expected[0].column * cell;
  EXPECT_NEAR(left, kPdfBorder, kGridSlack);
  for (size_t i = 0; i < words.size(); ++i) {
    const GridWord& e = expected[i];
    const PdfWord& w = words[i];
    SCOPED_TRACE("page " + std::to_string(e.page) + " row " + std::to_string(e.row) + ": " +
                 e.text);
    EXPECT_EQ(w.page, e.page);
    EXPECT_EQ(w.text, e.text);
    EXPECT_NEAR(word_baseline(w), kPdfBorder + (e.row + 1) * pitch, kGridSlack);
    // A line wider than the grid is narrowed to its width.
    int line_end = e.end;
    for (size_t j = i + 1; j < words.size() && expected[j].row == e.row; ++j)
      line_end = expected[j].end;
    double squeeze = std::min(1.0, static_cast<double>(columns) / static_cast<double>(line_end));
    EXPECT_NEAR(w.x_min, left + e.column * cell * squeeze, kGridSlack);
  }
}

// The columns of the grid: the widest line that the settings allow, the
// wider margin and the page width (and a column for numbers).
int grid_columns(const Config& c) {
  int margin = std::stoi(c.OddMargin);
  if (c.Sided == "2") margin = std::max(margin, std::stoi(c.EvenMargin));
  return margin + std::stoi(c.PageWidth) + std::stoi(c.Numbered);
}

void expect_sound(const std::string& path) {
  std::string report;
  EXPECT_TRUE(pdf_is_sound(path, &report)) << report;
  std::vector<PdfFontRow> fonts = pdf_fonts(path);
  EXPECT_FALSE(fonts.empty());
  for (const PdfFontRow& f : fonts) {
    EXPECT_TRUE(f.embedded && f.subset && f.unicode) << f.name;
    EXPECT_EQ(f.name[6], '+') << f.name;
  }
}

}  // namespace

TEST(PdfGeometry, EveryLayoutReadsBackInItsGridAndIsSound) {
  for (const Layout& l : kLayouts) {
    SCOPED_TRACE(l.name);
    Scratch s;
    Drawn d = draw(s, l);
    ASSERT_EQ(d.pdf.status, 0) << d.pdf.out;
    expect_sound(d.path);
    PageTexts pages = text_pages(d.text, std::stoi(l.config.PageHeight));
    EXPECT_EQ(pdf_page_count(d.path), static_cast<int>(pages.size()));
    if (l.switches.empty()) {
      PageTexts shown = pages;
      for (auto& page : shown) {
        for (std::string& line : page)
          line = from_cp437(line);
      }
      // The line too wide has no place in a grid of text.
      if (std::string(l.name).find("too wide") == std::string::npos) {
        EXPECT_EQ(pdf_page_texts(d.path), layout_normalised(shown));
      }
      expect_on_grid(grid_words(pages), pdf_words(d.path), grid_columns(l.config),
                     std::stoi(l.config.PageHeight));
    }
  }
}

// After a line drawn in another font, the next lines are drawn in the
// monospace font again, each character in its column.
TEST(PdfGeometry, TheLinesAfterAFallbackGlyphKeepTheMonospaceGrid) {
  Scratch s;
  Drawn d = draw(s, kLayouts[3]);
  ASSERT_EQ(d.pdf.status, 0);
  std::vector<PdfWord> words = pdf_words(d.path);
  auto find = [&](const std::string& text) {
    auto w = std::find_if(words.begin(), words.end(),
                          [&](const PdfWord& word) { return word.text == text; });
    EXPECT_NE(w, words.end()) << text;
    return w == words.end() ? PdfWord{} : *w;
  };
  PdfWord abc = find("abc");
  double cell = (abc.x_max - abc.x_min) / 3;
  for (const char* text : {"after", "the", "fallback", "glyph", "w", "smile", "x"}) {
    PdfWord w = find(text);
    double chars = static_cast<double>(std::string(text).size());
    EXPECT_NEAR(w.x_max - w.x_min, chars * cell, 0.01) << text;
  }
  EXPECT_NEAR(find("after").x_min, abc.x_min, 0.01);
  EXPECT_NEAR(find("fallback").x_min - abc.x_min, 10 * cell, 0.01);
  EXPECT_NEAR(find("w").x_min - abc.x_min, 2 * cell, 0.01);
  EXPECT_NEAR(find("\u01C4").x_min, abc.x_min, 0.01);
  EXPECT_NEAR(find("x").x_min - abc.x_min, 11 * cell, 0.01);
}
