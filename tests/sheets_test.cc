// End to end: the sheets of a PDF, as a reader finds them with pdftotext
// -bbox and pdfinfo. A page of PageHeight lines is a sheet of the printer:
// its lines run from the top to the bottom of the printable area, the sheet
// less its border, the first column at its left edge; -paper, -landscape and
// -nup choose the sheet and how many pages each side holds, in reading order
// and in the order of the sides in two-sided printing, each file from a
// sheet of its own; -pages fills the places with the pages listed.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "output/sizes.h"
#include "pdf_tools.h"

namespace {

constexpr double kMm = 72 / 25.4;
const PdfPageBox kA4 = {210 * kMm, 297 * kMm};
const PdfPageBox kA4Across = {297 * kMm, 210 * kMm};
const PdfPageBox kLetter = {612, 792};

// Positions come to six decimals; the pages' geometry is exact to well
// within this.
constexpr double kSlack = 0.01;

// DejaVu Sans Mono: the advance of a character and the height of a word's
// box, in font sizes.
constexpr double kAdvance = 1233.0 / 2048;
constexpr double kBoxHeight = (1901.0 + 483) / 2048;

// Odd and even pages with margins and templates of their own, so that a page
// shows its side wherever it lies: its footer names it, as "Page 3 of 6
// A.TXT", and its margin is that of its side. One line of top margin, none
// at the bottom: the footer is the last line.
Config sheet_config(int height, const char* sided) {
  Config c;
  c.PageHeight = std::to_string(height);
  c.PageWidth = "80";
  c.Sided = sided;
  c.TopMargin = "1";
  c.BottomMargin = "0";
  c.EvenMargin = "2";
  c.OddMargin = "12";
  c.OddHeader = "\\filename\\hfill\\page";
  c.EvenHeader = "\\page\\hfill\\filename";
  c.OddFooter = c.EvenFooter = "Page \\page of \\npages \\filename";
  c.Numbered = "1";
  return c;
}

// The widest line of sheet_config: the odd margin, then a number field of
// three digits and its gap and 75 columns of text, or PageWidth + 1.
constexpr int kWidestLine = 12 + 81;

// Five pages of sheet_config(height).
std::string five_pages(int height) {
  return numbered_text(1, (height - 7) * 5);
}

// Where the lines of a page lie on a sheet, in points from its top left
// corner, as pdftotext gives positions.
struct Area {
  double left, top, right, bottom;
};

// The places of the pages on a side of a sheet, in reading order: the
// printable area, or two slots side by side, or four in two rows.
std::vector<Area> slots_of(const PdfPageBox& sheet, int nup) {
  int columns = nup == 1 ? 1 : 2;
  int rows = nup == 4 ? 2 : 1;
  double width = (sheet.width - 2 * kPdfBorder - (columns - 1) * kPdfSlotGap) / columns;
  double height = (sheet.height - 2 * kPdfBorder - (rows - 1) * kPdfSlotGap) / rows;
  std::vector<Area> slots;
  for (int k = 0; k < nup; ++k) {
    double left = kPdfBorder + (k % columns) * (width + kPdfSlotGap);
    double top = kPdfBorder + (k / columns) * (height + kPdfSlotGap);
    slots.push_back({left, top, left + width, top + height});
  }
  return slots;
}

struct SheetText {
  PdfPageBox box;
  std::vector<PdfWord> words;
};

std::vector<SheetText> read_sheets(const std::string& path) {
  std::vector<PdfPageBox> boxes;
  std::vector<PdfWord> words = pdf_words(path, &boxes);
  std::vector<SheetText> sheets(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i)
    sheets[i].box = boxes[i];
  for (const PdfWord& w : words)
    sheets[w.page - 1].words.push_back(w);
  return sheets;
}

std::vector<PdfWord> words_in(const std::vector<PdfWord>& words, const Area& a) {
  std::vector<PdfWord> in;
  for (const PdfWord& w : words) {
    double x = (w.x_min + w.x_max) / 2;
    double y = (w.y_min + w.y_max) / 2;
    if (x > a.left && x < a.right && y > a.top && y < a.bottom) in.push_back(w);
  }
  return in;
}

// The page that lies in area a, rows lines high, as "A.TXT:3@12": the file
// and page that its footer names and its margin in columns; "" when nothing
// is drawn there. Every line must lie in the area on the rows of the page,
// the footer's baseline at its foot, in type no larger than fits.
std::string page_in(const std::vector<PdfWord>& all, const Area& a, int rows) {
  std::vector<PdfWord> words = words_in(all, a);
  if (words.empty()) return "";
  double pitch = (a.bottom - a.top) / rows;
  double size = (words[0].y_max - words[0].y_min) / kBoxHeight;
  double cell = kAdvance * size;
  EXPECT_LE(size * kBoxHeight, pitch + kSlack) << "the glyphs fit the line pitch";
  EXPECT_LE(kWidestLine * cell, a.right - a.left + kSlack) << "the widest line fits";
  double left = a.right;
  std::string shown = "?";
  for (size_t i = 0; i < words.size(); ++i) {
    const PdfWord& w = words[i];
    left = std::min(left, w.x_min);
    double baseline = word_baseline(w);
    double row = (baseline - a.top) / pitch;
    EXPECT_NEAR(row, std::round(row), kSlack / pitch) << w.text << ": between the rows";
    EXPECT_GE(w.y_min, a.top - kSlack) << w.text;
    EXPECT_LE(baseline, a.bottom + kSlack) << w.text;
    EXPECT_LE(w.x_max, a.right + kSlack) << w.text;
    if (w.text == "Page" && i + 4 < words.size() && words[i + 2].text == "of") {
      EXPECT_NEAR(baseline, a.bottom, 1) << "the footer is at the foot of the page";
      shown = words[i + 4].text + ":" + words[i + 1].text;
    }
  }
  double margin = (left - a.left) / cell;
  EXPECT_NEAR(margin, std::round(margin), kSlack / cell) << "the first column at the left edge";
  return shown + "@" + std::to_string(std::lround(margin));
}

// What each side of each sheet holds, slot by slot, as page_in shows it.
using SheetPages = std::vector<std::vector<std::string>>;

SheetPages pages_on(const std::string& path, int nup, int rows) {
  SheetPages shown;
  for (const SheetText& sheet : read_sheets(path)) {
    std::vector<std::string> slots;
    for (const Area& a : slots_of(sheet.box, nup))
      slots.push_back(page_in(sheet.words, a, rows));
    shown.push_back(slots);
  }
  return shown;
}

std::string shown(const SheetPages& pages) {
  std::string s;
  for (const auto& sheet : pages) {
    s += "[";
    for (size_t k = 0; k < sheet.size(); ++k)
      s += (k > 0 ? " " : "") + (sheet[k].empty() ? "-" : sheet[k]);
    s += "] ";
  }
  return s;
}

// A PDF of the files in a scratch directory, on A4 unless the arguments say
// otherwise, whatever the machine's paper.
struct Drawn {
  RunResult run;
  std::string path;
};

Drawn draw(const Scratch& s, std::vector<std::string> args,
           const std::vector<std::string>& files = {"a.txt"}) {
  args.insert(args.begin(), {"-q", "-pdf"});
  args.insert(args.end(), files.begin(), files.end());
  Launch launch;
  launch.env = {{"PAPERSIZE", "a4"}};
  return {s.finish(s.start(args, launch)), s.dir() + "/QUIRLO.PDF"};
}

}  // namespace

// The sheet is the page: PageHeight lines from the top of the printable area
// to its bottom, the footer's baseline at the bottom; odd and even pages
// with the margins of their sides; nothing outside the sheet.
TEST(Sheets, ThePageRunsFromTopToBottomOfThePrintableArea) {
  struct Paper {
    const char* what;
    std::vector<std::string> args;
    PdfPageBox box;
  };
  const Paper papers[] = {
      {"A4", {}, kA4},
      {"Letter", {"-paper", "letter"}, kLetter},
      {"A4 landscape", {"-landscape"}, kA4Across},
  };
  for (int height : {30, 66, 80}) {
    for (const Paper& paper : papers) {
      SCOPED_TRACE(std::to_string(height) + " lines, " + paper.what);
      Scratch s;
      s.write("QUIRLO.CFG", sheet_config(height, "2").text());
      s.write("a.txt", five_pages(height));
      Drawn d = draw(s, paper.args);
      ASSERT_EQ(d.run.status, 0) << visible(d.run.out);
      std::vector<SheetText> sheets = read_sheets(d.path);
      EXPECT_EQ(shown(pages_on(d.path, 1, height)),
                "[A.TXT:1@12] [A.TXT:2@2] [A.TXT:3@12] [A.TXT:4@2] [A.TXT:5@12] [A.TXT:6@2] ");
      for (const SheetText& sheet : sheets) {
        EXPECT_NEAR(sheet.box.width, paper.box.width, kSlack);
        EXPECT_NEAR(sheet.box.height, paper.box.height, kSlack);
        for (const PdfWord& w : sheet.words) {
          EXPECT_GE(w.x_min, kPdfBorder - kSlack) << w.text;
          EXPECT_LE(w.y_max, sheet.box.height) << w.text << ": on the sheet";
        }
      }
      // The type is the largest that fits: as wide as the widest line
      // allows, as high as the line pitch allows, or 12 points.
      const PdfWord& first = sheets[0].words[0];
      double size = (first.y_max - first.y_min) / kBoxHeight;
      double fill = std::max({kWidestLine * kAdvance * size / (paper.box.width - 2 * kPdfBorder),
                              size * kBoxHeight * height / (paper.box.height - 2 * kPdfBorder),
                              size / kPdfMaxFontSize});
      EXPECT_NEAR(fill, 1, 0.001) << "size " << size;
    }
  }
}

// Two pages side by side on a sheet that lies across, four in two rows on
// one that stands, in reading order; in two-sided printing the sides follow
// each other as the pages do, the front of a sheet holding 1 and 2, its back
// 3 and 4.
TEST(Sheets, SeveralPagesASideInReadingOrder) {
  struct Case {
    int nup;
    const char* sided;
    std::vector<std::string> args;
    PdfPageBox box;
    std::string sheets;
  } cases[] = {
      {2,
       "1",
       {"-nup", "2"},
       kA4Across,
       "[A.TXT:1@12 A.TXT:2@12] [A.TXT:3@12 A.TXT:4@12] [A.TXT:5@12 -] "},
      {2,
       "2",
       {"-nup", "2"},
       kA4Across,
       "[A.TXT:1@12 A.TXT:2@2] [A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2] "},
      // -landscape adds nothing to two pages a sheet.
      {2,
       "2",
       {"-nup", "2", "-landscape"},
       kA4Across,
       "[A.TXT:1@12 A.TXT:2@2] [A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2] "},
      {4,
       "1",
       {"-nup", "4"},
       kA4,
       "[A.TXT:1@12 A.TXT:2@12 A.TXT:3@12 A.TXT:4@12] [A.TXT:5@12 - - -] "},
      {4,
       "2",
       {"-nup", "4", "-paper", "letter"},
       kLetter,
       "[A.TXT:1@12 A.TXT:2@2 A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2 - -] "},
      {4,
       "2",
       {"-nup", "4", "-landscape"},
       kA4Across,
       "[A.TXT:1@12 A.TXT:2@2 A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2 - -] "},
  };
  for (const Case& c : cases) {
    for (int height : {30, 66}) {
      std::string what = "-nup " + std::to_string(c.nup) + " " + c.args.back() + ", -" + c.sided +
                         ", " + std::to_string(height) + " lines";
      SCOPED_TRACE(what);
      Scratch s;
      s.write("QUIRLO.CFG", sheet_config(height, c.sided).text());
      s.write("a.txt", five_pages(height));
      Drawn d = draw(s, c.args);
      ASSERT_EQ(d.run.status, 0) << visible(d.run.out);
      EXPECT_EQ(shown(pages_on(d.path, c.nup, height)), c.sheets);
      std::vector<PdfPageBox> boxes;
      pdf_words(d.path, &boxes);
      EXPECT_NEAR(boxes[0].width, c.box.width, kSlack);
      EXPECT_NEAR(boxes[0].height, c.box.height, kSlack);
    }
  }
}

// pdftotext, reading the sheets as text in the order they are drawn, gives
// their pages one after the other. So does its own reading order, which
// pdftotext guesses from the positions, where the lines of a page stand
// close enough (less than one and a half times the size of their type
// apart) to be taken as one block: it reads lines farther apart row by row
// across the pages of a side.
TEST(Sheets, TextReadsThePagesOfASideInTheirOrder) {
  struct Case {
    int height;
    const char* nup;
    bool raw;
  } cases[] = {{30, "2", true}, {30, "4", true}, {66, "4", true}, {66, "2", false}};
  for (const Case& c : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", sheet_config(c.height, "1").text());
    s.write("a.txt", five_pages(c.height));
    Drawn d = draw(s, {"-nup", c.nup});
    ASSERT_EQ(d.run.status, 0);
    std::string text = pdf_text(d.path, c.raw);
    std::vector<int> lines;
    std::vector<int> pages;
    static const std::regex kItem("line ([0-9]+)|Page ([0-9]+) of");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kItem);
         it != std::sregex_iterator(); ++it) {
      ((*it)[1].matched ? lines : pages).push_back(std::stoi((*it)[(*it)[1].matched ? 1 : 2]));
    }
    std::vector<int> expected;
    for (int i = 1; i <= (c.height - 7) * 5; ++i)
      expected.push_back(i);
    std::string what = std::to_string(c.height) + " lines, -nup " + c.nup + (c.raw ? ", -raw" : "");
    EXPECT_EQ(lines, expected) << what;
    EXPECT_EQ(pages, std::vector<int>({1, 2, 3, 4, 5})) << what;
  }
}

// The pages of a list fill the places one after the other; each keeps the
// margin and templates of its side, the blank page of two-sided printing
// among them as the last page.
TEST(Sheets, TheListedPagesFillTheSheetsOneAfterTheOther) {
  struct Case {
    const char* list;
    const char* sided;
    int nup;
    std::string sheets;
  } cases[] = {
      {"3", "1", 2, "[A.TXT:3@12 -] "},
      {"2-3,5", "1", 2, "[A.TXT:2@12 A.TXT:3@12] [A.TXT:5@12 -] "},
      {"4-", "1", 4, "[A.TXT:4@12 A.TXT:5@12 - -] "},
      {"5-9", "1", 2, "[A.TXT:5@12 -] "},
      {"2-4", "2", 2, "[A.TXT:2@2 A.TXT:3@12] [A.TXT:4@2 -] "},
      {"5-", "2", 2, "[A.TXT:5@12 A.TXT:6@2] "},
      {"6", "2", 4, "[A.TXT:6@2 - - -] "},
      {"1,3,5", "2", 4, "[A.TXT:1@12 A.TXT:3@12 A.TXT:5@12 -] "},
      // One page a side: the pages follow each other as the list has them.
      {"2-3", "2", 1, "[A.TXT:2@2] [A.TXT:3@12] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.list) + ", -" + c.sided + ", -nup " + std::to_string(c.nup));
    Scratch s;
    s.write("QUIRLO.CFG", sheet_config(30, c.sided).text());
    s.write("a.txt", five_pages(30));
    Drawn d = draw(s, {"-pages", c.list, "-nup", std::to_string(c.nup)});
    ASSERT_EQ(d.run.status, 0) << visible(d.run.out);
    EXPECT_EQ(shown(pages_on(d.path, c.nup, 30)), c.sheets);
  }
  // A list that selects no page of any file gives no PDF.
  Scratch s;
  s.write("QUIRLO.CFG", sheet_config(30, "2").text());
  s.write("a.txt", five_pages(30));
  Drawn d = draw(s, {"-pages", "7-", "-nup", "2"});
  EXPECT_EQ(d.run.status, 1);
  EXPECT_EQ(d.run.out, "\n\nNo output.\n\n");
  EXPECT_FALSE(s.exists("QUIRLO.PDF"));
}

// Each file begins a sheet of its own; in two-sided printing the front of
// one, so that a file that ends on a front leaves its back empty, but only
// when another page follows.
TEST(Sheets, EachFileBeginsASheetOfItsOwn) {
  struct Case {
    const char* sided;
    std::vector<std::string> args;
    int nup;
    std::string sheets;
  } cases[] = {
      {"1",
       {"-nup", "4"},
       4,
       "[A.TXT:1@12 A.TXT:2@12 A.TXT:3@12 A.TXT:4@12] [A.TXT:5@12 - - -] "
       "[B.TXT:1@12 B.TXT:2@12 - -] "},
      {"2",
       {"-nup", "2"},
       2,
       "[A.TXT:1@12 A.TXT:2@2] [A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2] [- -] "
       "[B.TXT:1@12 B.TXT:2@2] "},
      {"2",
       {"-nup", "4"},
       4,
       "[A.TXT:1@12 A.TXT:2@2 A.TXT:3@12 A.TXT:4@2] [A.TXT:5@12 A.TXT:6@2 - -] "
       "[B.TXT:1@12 B.TXT:2@2 - -] "},
      {"2", {"-nup", "2", "-pages", "2-3"}, 2, "[A.TXT:2@2 A.TXT:3@12] [- -] [B.TXT:2@2 -] "},
      // The same with one page a side: a file's pages begin on a front.
      {"2", {"-pages", "1"}, 1, "[A.TXT:1@12] [-] [B.TXT:1@12] "},
      {"2", {"-pages", "1-2"}, 1, "[A.TXT:1@12] [A.TXT:2@2] [B.TXT:1@12] [B.TXT:2@2] "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("-") + c.sided + " " + c.args[0] + " " + c.args[1]);
    Scratch s;
    s.write("QUIRLO.CFG", sheet_config(30, c.sided).text());
    s.write("a.txt", five_pages(30));
    s.write("b.txt", numbered_text(1, 30));  // two pages
    Drawn d = draw(s, c.args, {"a.txt", "b.txt"});
    ASSERT_EQ(d.run.status, 0) << visible(d.run.out);
    EXPECT_EQ(shown(pages_on(d.path, c.nup, 30)), c.sheets);
  }
}

// A line too long to hold is drawn in pieces as it comes, the page then
// narrows it: in a slot of a sheet of several pages as on a sheet of its own.
TEST(Sheets, ALineDrawnInPiecesLiesInItsSlot) {
  Scratch s;
  s.write("QUIRLO.CFG", sheet_config(30, "1").text());
  // The CR at the text width keeps the line whole.
  s.write("a.txt", numbered_text(1, 30) + std::string(75, 'c') + "\r" + sample_text(400000) + "\n" +
                       numbered_text(31, 40));
  Drawn d = draw(s, {"-nup", "2"});
  ASSERT_EQ(d.run.status, 0) << visible(d.run.out);
  std::vector<SheetText> sheets = read_sheets(d.path);
  ASSERT_EQ(sheets.size(), 1u);
  Area slot = slots_of(sheets[0].box, 2)[1];
  // Page 2 holds it as its eighth body line, below the top margin and the
  // header block: in row 11, at the foot of which is its baseline. So
  // narrow a line comes to pdftotext as many words; the CR shows in one.
  const std::vector<PdfWord>& words = sheets[0].words;
  auto cr = std::find_if(words.begin(), words.end(), [](const PdfWord& w) {
    return w.text.find("\uFFFD") != std::string::npos;
  });
  ASSERT_NE(cr, words.end());
  double baseline = word_baseline(*cr);
  EXPECT_NEAR(baseline, slot.top + 12 * (slot.bottom - slot.top) / 30, kSlack);
  // pdftotext gives back only the front of a line so narrow; it begins at
  // the page's left edge, its margin narrowed with it.
  double left = slot.right;
  for (const PdfWord& w : words_in(words, slot)) {
    if (std::abs(word_baseline(w) - baseline) > kSlack) continue;
    left = std::min(left, w.x_min);
    EXPECT_LE(w.x_max, slot.right + kSlack) << w.text;
  }
  EXPECT_NEAR(left, slot.left, 0.1);
}

TEST(Sheets, ThePaperIsTheOptionsElseTheSystems) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    PdfPageBox box;
  } cases[] = {
      {{"-paper", "A3"}, {}, {297 * kMm, 420 * kMm}},
      {{"-paper", "a5"}, {}, {148 * kMm, 210 * kMm}},
      {{"-paper", "b5"}, {}, {176 * kMm, 250 * kMm}},
      {{"-paper", "legal"}, {}, {612, 1008}},
      {{"-paper", "executive"}, {}, {522, 756}},
      {{"-paper", "ledger"}, {}, {792, 1224}},
      {{"-paper", "tabloid", "-landscape"}, {}, {1224, 792}},
      {{"-paper", "210x148"}, {}, {210 * kMm, 148 * kMm}},
      {{"-paper", "210x148", "-nup", "4"}, {}, {210 * kMm, 148 * kMm}},
      {{"-paper", "100.5x150"}, {}, {100.5 * kMm, 150 * kMm}},
      {{"-paper", "a5", "-nup", "2"}, {}, {210 * kMm, 148 * kMm}},
      // The option wins over the system's setting, which is then not even
      // read.
      {{"-paper", "a5"}, {{"PAPERSIZE", "letter"}}, {148 * kMm, 210 * kMm}},
      {{"-paper", "a5"}, {{"PAPERSIZE", "quarto"}}, {148 * kMm, 210 * kMm}},
      {{"-paper", "letter"}, {{"PAPERSIZE", ""}, {"PAPERCONF", "papersize"}}, kLetter},
      // The system's setting knows the new names too.
      {{}, {{"PAPERSIZE", "Executive"}}, {522, 756}},
      {{}, {{"PAPERSIZE", ""}, {"PAPERCONF", "papersize"}}, {176 * kMm, 250 * kMm}},
      {{"-landscape"}, {{"PAPERSIZE", "tabloid"}}, {1224, 792}},
  };
  for (const Case& c : cases) {
    std::string what;
    for (const std::string& a : c.args)
      what += a + " ";
    for (const auto& [name, value] : c.env)
      what += name + "=" + value + " ";
    SCOPED_TRACE(what);
    Scratch s;
    s.write("QUIRLO.CFG", sheet_config(30, "1").text());
    s.write("a.txt", "text\n");
    s.write("papersize", "b5\n");
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-pdf");
    args.push_back("a.txt");
    Launch launch;
    launch.env = {{"PAPERSIZE", "a4"}};
    for (const auto& [name, value] : c.env) {
      launch.env.push_back({name, name == "PAPERCONF" ? s.dir() + "/" + value : value});
    }
    RunResult r = s.finish(s.start(args, launch));
    ASSERT_EQ(r.status, 0) << visible(r.out);
    std::string info = pdf_info(s.dir() + "/QUIRLO.PDF");
    char size[64];
    std::snprintf(size, sizeof size, "%g x %g pts", std::round(c.box.width * 1000) / 1000,
                  std::round(c.box.height * 1000) / 1000);
    EXPECT_NE(info.find(size), std::string::npos) << size << " in\n" << info;
  }
}

TEST(Sheets, OptionsOfTheSheetsAreUsageErrorsWithoutAPdfOrWithAValueTheyDoNotKnow) {
  const std::string papers =
      "; the papers are\r\n"
      "  a4, a3, a5, b5, letter, legal, executive, ledger, tabloid,\r\n"
      "  or WxH in millimetres, each from 50 to 5000 (such as 210x148).\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string note;
  } cases[] = {
      {{"-nup", "2"}, "Option \"-nup\" lays out the sheets of a PDF: add -pdf or -print.\r\n"},
      {{"-2", "-nup", "1"},
       "Option \"-nup\" lays out the sheets of a PDF: add -pdf or -print.\r\n"},
      {{"-paper", "a4"}, "Option \"-paper\" lays out the sheets of a PDF: add -pdf or -print.\r\n"},
      {{"-LANDSCAPE"},
       "Option \"-landscape\" lays out the sheets of a PDF: add -pdf or -print.\r\n"},
      {{"-pdf", "-nup", "3"}, "Bad number of pages a sheet \"3\" (1, 2 or 4).\r\n"},
      {{"-pdf", "-nup", "two"}, "Bad number of pages a sheet \"two\" (1, 2 or 4).\r\n"},
      {{"-pdf", "-paper", "quarto"}, "Unknown paper \"quarto\"" + papers},
      {{"-pdf", "-paper", "40x100"}, "Unknown paper \"40x100\"" + papers},
      {{"-pdf", "-paper", "210x"}, "Unknown paper \"210x\"" + papers},
      {{"-pdf", "-paper", "a\x1b[2J"}, "Unknown paper \"a?[2J\"" + papers},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    Scratch s;
    s.write("QUIRLO.CFG", sheet_config(30, "1").text());
    s.write("a.txt", "text\n");
    std::vector<std::string> args = c.args;
    args.push_back("a.txt");
    RunResult r = s.run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, kUsageText);
    EXPECT_EQ(visible(r.err), visible(c.note));
    EXPECT_EQ(r.files.size(), 2u) << "no output";
  }
}
