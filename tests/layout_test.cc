// End to end: how the lines of a file are placed on pages. Whole pages and the
// fill of the last one, form-feed breaks, broken lines, line numbers, margins,
// the file name in headers, and the console notes that go with them.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

const char kWritten[] =
    "\nQUIRLO v1.4  plain text to printable pages\n\n\nOutput written to QUIRLO.OUT.\n\n";

// 50 body lines of 75 characters of text: 60 lines less the top margin of 2,
// the header and footer blocks, and the bottom margin of 2. The even-page
// templates and margin must never show in one-sided printing.
Config fifty_by_75(bool numbered = false) {
  Config c;
  c.PageHeight = "60";
  c.PageWidth = numbered ? "80" : "75";
  c.TopMargin = "2";
  c.BottomMargin = "2";
  c.EvenMargin = "1";
  c.OddMargin = "4";
  c.EvenHeader = "even \\page";
  c.OddHeader = "\\filename\\hfill\\page";
  c.EvenFooter = "even \\page";
  c.OddFooter = "Page \\page of \\npages";
  c.Numbered = numbered ? "1" : "0";
  return c;
}

// 2 body lines: 30 lines less a top margin of 12, the two blocks and a bottom
// margin of 10.
Config two_body_lines() {
  Config c = fifty_by_75();
  c.PageHeight = "30";
  c.PageWidth = "40";
  c.TopMargin = "12";
  c.BottomMargin = "10";
  return c;
}

// "L<from>\n" up to "L<to>\n".
std::string numbered_lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += "L" + std::to_string(i) + "\n";
  return s;
}

// Appends "L<from>" up to "L<to>" to body.
void add_lines(std::vector<std::string>& body, int from, int to) {
  for (int i = from; i <= to; ++i)
    body.push_back("L" + std::to_string(i));
}

std::vector<std::string> blanks(int n) {
  return std::vector<std::string>(n, "");
}

std::vector<std::string> join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::string pages_in(const std::string& out, int page_height) {
  return std::to_string(pages_of(out, page_height).size());
}

struct LayoutCase {
  const char* name;
  std::string text;
  std::vector<std::string> body;  // after the margin
  std::string notes_after_pages;  // "#LineBreaks=..." or nothing
  bool numbered = false;
};

// Runs one case as a.txt and compares every output with the expected pages.
void expect_layout(const Config& c, const LayoutCase& t) {
  SCOPED_TRACE(t.name);
  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", t.text);
  RunResult r = s.run({"a.txt"});
  std::string expected = one_sided_pages(c, "A.TXT", t.body);
  uint64_t pages = pages_of(expected, std::stoi(c.PageHeight)).size();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWritten);
  EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(pages) + t.notes_after_pages) << visible(r.err);
  EXPECT_EQ(r.files.size(), 3u);  // the configuration, the input, QUIRLO.OUT
  EXPECT_EQ(r.files["QUIRLO.OUT"], expected)
      << visible(r.files["QUIRLO.OUT"]) << "pages: " << pages_in(r.files["QUIRLO.OUT"], 60);
}

}  // namespace

TEST(Pagination, FullPagesAndTheFillOfTheLastPage) {
  std::vector<std::string> b50, b51, b100, b1;
  add_lines(b50, 1, 50);
  add_lines(b51, 1, 51);
  add_lines(b100, 1, 100);
  add_lines(b1, 1, 1);
  const LayoutCase cases[] = {
      {"50 lines: one page, no fill", numbered_lines(1, 50), b50, ""},
      {"51 lines: the second page one line and 49 blank", numbered_lines(1, 51), b51, ""},
      {"100 lines: two full pages", numbered_lines(1, 100), b100, ""},
      {"1 line", numbered_lines(1, 1), b1, ""},
  };
  for (const LayoutCase& t : cases)
    expect_layout(fifty_by_75(), t);
}

TEST(Pagination, FormFeedAtALineStartBreaksThePage) {
  std::vector<std::string> after20, after50, alone;
  add_lines(after20, 1, 20);
  after20 = join({after20, blanks(30), {"L21", "L22"}});
  add_lines(after50, 1, 50);
  after50 = join({after50, blanks(50), {"L51"}});
  add_lines(alone, 1, 3);
  alone = join({alone, blanks(47), {"", "L5"}});
  const LayoutCase cases[] = {
      {"first byte of the file: page 1 blank", "\fL1\nL2\n", join({blanks(50), {"L1", "L2"}}), ""},
      {"after 20 lines: 30 blank slots, the rest of the line on the next page",
       numbered_lines(1, 20) + "\fL21\nL22\n", after20, ""},
      {"right after a line that closed a page: a whole blank page",
       numbered_lines(1, 50) + "\fL51\n", after50, ""},
      {"alone on its line: the empty rest takes the next page's first slot",
       numbered_lines(1, 3) + "\f\nL5\n", alone, ""},
      {"after a CR LF line end", "L1\r\n\fL2\r\n", join({{"L1"}, blanks(49), {"L2"}}), ""},
      {"last byte of the file: a second, blank page", "L1\n\f", join({{"L1"}, blanks(50)}), ""},
      // The form feed counts as column 1 when the TABs are expanded.
      {"followed by a TAB: the tab stop one column earlier", "\f\tX\n",
       join({blanks(50), {"       X"}}), ""},
  };
  for (const LayoutCase& t : cases)
    expect_layout(fifty_by_75(), t);
}

TEST(Pagination, LinesWiderThanTheTextAreBroken) {
  const std::string t = sample_text(400);
  const LayoutCase plain[] = {
      {"75 characters: one piece", t.substr(0, 75) + "\n", {t.substr(0, 75)}, ""},
      {"75 characters and CR LF: one piece", t.substr(0, 75) + "\r\n", {t.substr(0, 75)}, ""},
      {"75 characters at the end of the file: one piece", t.substr(0, 75), {t.substr(0, 75)}, ""},
      {"76 characters: 75 and 1",
       t.substr(0, 76) + "\n",
       {t.substr(0, 75), t.substr(75, 1)},
       "#LineBreaks=1"},
      {"76 characters and CR LF: 75 and 1",
       t.substr(0, 76) + "\r\n",
       {t.substr(0, 75), t.substr(75, 1)},
       "#LineBreaks=1"},
      {"151 characters: 75, 75 and 1",
       t.substr(0, 151) + "\n",
       {t.substr(0, 75), t.substr(75, 75), t.substr(150, 1)},
       "#LineBreaks=2"},
      {"400 characters: five of 75 and 25, as if read in one piece",
       t + "\nnext\n",
       {t.substr(0, 75), t.substr(75, 75), t.substr(150, 75), t.substr(225, 75), t.substr(300, 75),
        t.substr(375, 25), "next"},
       "#LineBreaks=5"},
      {"a last line without LF is a line like the others", "L1\nL2", {"L1", "L2"}, ""},
  };
  for (const LayoutCase& c : plain)
    expect_layout(fifty_by_75(), c);

  // Only the first piece shows the number; the next line has the next one.
  const LayoutCase numbered[] = {
      {"75 characters", "L1\n" + t.substr(0, 75) + "\n", {"1  L1", "2  " + t.substr(0, 75)}, ""},
      {"76 characters",
       "L1\n" + t.substr(0, 76) + "\nL3\n",
       {"1  L1", "2  " + t.substr(0, 75), "   " + t.substr(75, 1), "3  L3"},
       "#LineBreaks=1"},
  };
  for (const LayoutCase& c : numbered)
    expect_layout(fifty_by_75(true), c);
}

TEST(Pagination, EmptyFileOneSidedWritesNothingAndKeepsTheOutput) {
  Scratch s;
  s.write("QUIRLO.CFG", fifty_by_75().text());
  s.write("a.txt", "");
  RunResult r = s.run({"a.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWritten);
  EXPECT_EQ(r.err, "\r\na.txt: ** EMPTY file ** ") << visible(r.err);
  ASSERT_TRUE(r.files.count("QUIRLO.OUT"));
  EXPECT_EQ(r.files["QUIRLO.OUT"], "");
}

// One-sided printing takes OddMargin and the odd templates on every page; the
// top block comes before every odd slot and the bottom block after every even
// one; the number field is right-aligned with two blanks after it, and
// nothing on a line ends in blanks.
TEST(EmitLine, TwoBodyLinesOneSidedNumbered) {
  Config c = two_body_lines();
  c.OddMargin = "10";
  c.EvenMargin = "2";
  c.Numbered = "1";
  const LayoutCase t = {"five lines on three pages",
                        "one\n\nthree\nfour\t \nfive\n",
                        {"1  one", "2", "3  three", "4  four", "5  five", ""},
                        ""};
  expect_layout(c, t);
}

TEST(EmitLine, ThreeDigitNumberField) {
  // 101 lines and one piece more: 102 slots with text, so three digits.
  const std::string t = sample_text(80);
  std::string text;
  std::vector<std::string> body;
  for (int i = 1; i <= 101; ++i) {
    std::string number = std::to_string(i);
    std::string field = std::string(3 - number.size(), ' ') + number;
    if (i == 7) {
      text += "\n";
      body.push_back(field);
    } else if (i == 8) {
      text += t + "\n";
      body.push_back(field + "  " + t.substr(0, 75));
      body.push_back("     " + t.substr(75));
    } else {
      text += "text " + number + "\n";
      body.push_back(field + "  text " + number);
    }
  }
  expect_layout(fifty_by_75(true), {"101 lines", text, body, "#LineBreaks=1"});
}

// Pieces of a long line come out as if the line had been read whole, however
// the reads cut it, also where a carried tail and a read pass 255 characters.
TEST(LongLines, ThousandCharactersInPiecesOfNinety) {
  Config c = fifty_by_75();
  c.PageWidth = "90";
  const std::string t = sample_text(1000);
  std::vector<std::string> body;
  for (size_t i = 0; i < 1000; i += 90)
    body.push_back(t.substr(i, 90));
  body.push_back("next");
  expect_layout(c, {"1000 characters", t + "\nnext\n", body, "#LineBreaks=11"});
}

// With a text width of 85 a read of 170 characters leaves a tail of exactly
// the width: whether it is cut depends on the first byte of the next read.
TEST(LongLines, ReadEndingAtTheTextWidth) {
  Config c = fifty_by_75();
  c.PageWidth = "85";
  const std::string t = sample_text(171);
  const LayoutCase cases[] = {
      {"170 and LF", t.substr(0, 170) + "\n", {t.substr(0, 85), t.substr(85, 85)}, "#LineBreaks=1"},
      {"170 and CR LF",
       t.substr(0, 170) + "\r\n",
       {t.substr(0, 85), t.substr(85, 85)},
       "#LineBreaks=1"},
      {"170 at the end of the file",
       t.substr(0, 170),
       {t.substr(0, 85), t.substr(85, 85)},
       "#LineBreaks=1"},
      {"171 and LF", t + "\n", {t.substr(0, 85), t.substr(85, 85), t.substr(170)}, "#LineBreaks=2"},
      {"170, CR and more: the second piece kept whole",
       t.substr(0, 170) + "\rmore\n",
       {t.substr(0, 85), t.substr(85, 85) + "\rmore"},
       "#LineBreaks=1"},
  };
  for (const LayoutCase& k : cases)
    expect_layout(c, k);
}

// A CR right after the text width keeps the line whole, however long it is.
TEST(LongLines, LineKeptWholeByACrLosesNothing) {
  const std::string t = sample_text(700);
  struct {
    bool numbered;
    const char* margin;
    int width;  // of the text
  } const cases[] = {{false, "4", 90}, {true, "40", 85}};
  for (const auto& k : cases) {
    Config c = fifty_by_75(k.numbered);
    c.PageWidth = "90";
    c.OddMargin = k.margin;
    std::string line = t.substr(0, k.width) + "\r" + t.substr(k.width, 600);
    std::string one = k.numbered ? "1  " : "";
    std::string two = k.numbered ? "2  " : "";
    expect_layout(c, {k.margin, line + "\nnext\n", {one + line, two + "next"}, ""});
  }
}

// Page numbers and counts do not wrap at 16 bits.
TEST(PageNumbers, CountPastSixtyFiveThousand) {
  Config c = two_body_lines();
  c.UseHeader = "0";
  c.TopMargin = "15";
  const uint64_t pages = 65537;
  std::string text = repeat("x\n", 2 * pages - 1);
  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", text);
  RunResult r = s.run({"a.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWritten);
  std::string notes = "\r\na.txt: " + page_notes(pages);
  EXPECT_TRUE(r.err == notes) << "console ends: " << visible(r.err.substr(r.err.size() - 40));

  std::vector<std::vector<std::string>> got = pages_of(r.files["QUIRLO.OUT"], 30);
  ASSERT_EQ(got.size(), pages);
  PageShape shape = page_shape(c);
  const std::string m = "    ";
  for (uint64_t p : {uint64_t{1}, uint64_t{65535}, uint64_t{65536}, pages}) {
    std::vector<std::string> body = {m + "x", p == pages ? "" : m + "x"};
    std::string footer = m + "Page " + std::to_string(p) + " of " + std::to_string(pages);
    std::string want = page_text(shape, "", body, footer);
    std::string page;
    for (const std::string& line : got[p - 1])
      page += line + "\r\n";
    EXPECT_EQ(page, want) << "page " << p;
  }
}

TEST(FileName, DirectoryPartOfTheArgumentIsShown) {
  struct {
    const char* dir;  // to make first
    const char* path;
    const char* arg;
    const char* shown;
  } const cases[] = {
      {"sub/dir", "sub/dir/file.txt", "sub/dir/file.txt", "SUB/DIR/FILE.TXT"},
      {"", "a\\b.txt", "a\\b.txt", "A\\B.TXT"},  // only "/" separates directories
      {"", "c:d.txt", "./c:d.txt", "./C:D.TXT"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.path);
    Config c = fifty_by_75();
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    if (*k.dir != '\0') std::filesystem::create_directories(s.dir() + "/" + k.dir);
    s.write(k.path, "text\n");
    RunResult r = s.run({k.arg});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "\r\n" + std::string(k.arg) + ": [1] ") << visible(r.err);
    EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(c, k.shown, {"text"}))
        << visible(r.files["QUIRLO.OUT"]);
  }
}
