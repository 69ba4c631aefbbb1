// End to end: what the pre-scan decides before the first page of a file. It
// skips a file that is not plain text, refuses a stray form feed and a line
// that its TABs take past 255 characters, and counts the pages that the
// headers show and the digits of the line numbers.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

std::string written() {
  return std::string(kBanner) + "\n\nOutput written to QUIRLO.OUT.\n\n";
}

std::string fatal(const std::string& message) {
  return kBanner + error_report(message);
}

const char kStrayFormFeed[] = "FormFeed (ASCII 12) character NOT at the beginning of a line.";
const char kTabsTooLong[] = "TAB expansion yielded too long line.";

// 50 body lines: 60 lines less the two blocks and margins of 2.
Config fifty_lines(const char* width, bool numbered = false) {
  Config c;
  c.PageHeight = "60";
  c.PageWidth = width;
  c.TopMargin = "2";
  c.BottomMargin = "2";
  c.OddMargin = "4";
  c.OddHeader = "\\filename\\hfill\\page";
  c.OddFooter = "Page \\page of \\npages";
  c.Numbered = numbered ? "1" : "0";
  return c;
}

// "<prefix><from>\n" up to "<prefix><to>\n".
std::string lines(const std::string& prefix, int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i)
    s += prefix + std::to_string(i) + "\n";
  return s;
}

// The source lines of text, without their CR and LF.
std::vector<std::string> source_lines(const std::string& text) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
    pos = end + 1;
  }
  return out;
}

RunResult run_with(const Config& c, const std::string& text, const std::string& name = "a.txt") {
  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write(name, text);
  return s.run({name});
}

// 8 characters and LF a line, byte i of the file (from 1) replaced by b.
std::string with_byte(size_t size, size_t i, char b, const std::string& line = "abcdefgh\n") {
  std::string s = repeat(line, static_cast<int>(size / line.size() + 1)).substr(0, size);
  s[i - 1] = b;
  return s;
}

}  // namespace

// The plain-text check looks at the first 1024 characters as DOS text mode
// gives them: CR bytes dropped, so a NUL at byte 1100 of a CR LF file is its
// 979th character.
TEST(PreScan, FileWithANulIsSkipped) {
  struct {
    const char* name;
    std::string text;
    const char* sided;
  } const cases[] = {
      {"NUL as the first byte", std::string(1, '\0') + "text\n", "1"},
      {"NUL at byte 1000", with_byte(3000, 1000, '\0'), "1"},
      {"NUL at byte 1100 of a CR LF file", with_byte(3000, 1100, '\0', "abcdefg\r\n"), "1"},
      {"NUL at byte 1000, two-sided", with_byte(3000, 1000, '\0'), "2"},
      {"NUL as the 1024th character", repeat("abcdefghijklmno\n", 64).substr(0, 1023) + '\0', "1"},
      {"NUL behind 2000 CRs, which the check drops", std::string(2000, '\r') + '\0', "1"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Config c = fifty_lines("75");
    c.Sided = k.sided;
    RunResult r = run_with(c, k.text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, std::string(kBanner) + "\n\nNo output.\n\n");
    EXPECT_EQ(r.err, "\r\na.txt: NULL character encountered.  \"a.txt\" is non-ASCII.")
        << visible(r.err);
    EXPECT_EQ(r.files.size(), 2u) << "output files left";  // the configuration and a.txt
  }
}

TEST(PreScan, NulBeyondTheProbeIsNotNoticed) {
  struct {
    const char* name;
    std::string text;
  } const cases[] = {
      {"NUL at byte 2000", with_byte(3000, 2000, '\0')},
      {"NUL after a Ctrl-Z", with_byte(300, 20, '\0').replace(9, 1, "\x1a")},
      {"NUL as the 1025th character", repeat("abcdefghijklmno\n", 64) + std::string("\0x\n", 3)},
      {"NUL behind a Ctrl-Z as the 3rd byte", std::string("ab\x1a\0cd\n", 7)},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Config c = fifty_lines("75");
    RunResult r = run_with(c, k.text);
    std::string expected = one_sided_pages(c, "A.TXT", source_lines(k.text));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, written());
    EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(pages_of(expected, 60).size())) << visible(r.err);
    EXPECT_EQ(r.files["QUIRLO.OUT"], expected);
  }
}

// The byte checks see the whole file before its first page is written, so
// the output stays empty.
TEST(PreScan, StrayFormFeedEndsTheRunBeforeAnyPage) {
  struct {
    const char* name;
    std::string text;
  } const cases[] = {
      {"after text on its line", "text\fmore\n"},
      {"after a CR at a line start", "\r\fx\n"},
      {"right behind a form feed", "\f\fx\n"},
      {"on the third page", lines("L", 1, 120) + "x\fy\n"},
      {"at the start of the second read of a long line", sample_text(170) + "\fx\n"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    RunResult r = run_with(fifty_lines("75"), k.text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, fatal(kStrayFormFeed));
    EXPECT_EQ(r.err, "\r\na.txt: ") << visible(r.err);
    EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
  }
}

// The line is measured with its line end: 31 TABs make 248 blanks. A longer
// line is expanded as it is read, a stretch at a time, and only a stretch of
// at most 255 characters that its TABs take past 255 is refused.
TEST(PreScan, LineThatTabsTakePast255EndsTheRunBeforeAnyPage) {
  const std::string tabs31(31, '\t');
  const std::string blanks23(23, ' ');
  const std::string a75(75, 'a');
  struct {
    const char* name;
    std::string text;
    const char* message;            // nullptr: laid out
    std::vector<std::string> body;  // when laid out
  } const cases[] = {
      {"255 with LF", tabs31 + "abcdef\n", nullptr, {"", "", "", blanks23 + "abcdef"}},
      {"255 with CR LF", tabs31 + "abcde\r\n", nullptr, {"", "", "", blanks23 + "abcde"}},
      {"256 with LF", tabs31 + "abcdefg\n", kTabsTooLong, {}},
      {"256 with CR LF", tabs31 + "abcdef\r\n", kTabsTooLong, {}},
      {"256 with the LF that a last line gets", tabs31 + "abcdefg", kTabsTooLong, {}},
      {"a TAB after 250 characters",
       std::string(250, 'a') + "\tx\n",
       nullptr,
       {a75, a75, a75, std::string(25, 'a') + "    x"}},
      {"on the third page",
       lines("L", 1, 120) + std::string(40, '\t') + "x\n" + lines("M", 1, 9),
       kTabsTooLong,
       {}},
      {"a stray form feed further on wins",
       lines("L", 1, 120) + std::string(40, '\t') + "x\n" + lines("M", 1, 9) + "y\fz\n",
       kStrayFormFeed,
       {}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Config c = fifty_lines("75");
    RunResult r = run_with(c, k.text);
    if (k.message == nullptr) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, written());
      EXPECT_EQ(r.err, "\r\na.txt: [1] #LineBreaks=3") << visible(r.err);
      EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(c, "A.TXT", k.body))
          << visible(r.files["QUIRLO.OUT"]);
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, fatal(k.message));
      EXPECT_EQ(r.err, "\r\na.txt: ") << visible(r.err);
      EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
    }
  }
}

// The number field is as wide as the count of slots that hold text, pieces
// of broken lines included, and the blank slots of a form feed left out.
TEST(PreScan, DigitCountCoversEveryTextSlot) {
  const std::string t = sample_text(400);
  std::vector<std::string> form_feed_body(50, "");
  form_feed_body[0] = "1  a";
  form_feed_body.push_back("2  b");
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> body;
    const char* notes;
    uint64_t pages = 1;
  } const cases[] = {
      {"9 lines and an unterminated 10th: two digits",
       lines("l", 1, 9) + "l10",
       {" 1  l1", " 2  l2", " 3  l3", " 4  l4", " 5  l5", " 6  l6", " 7  l7", " 8  l8", " 9  l9",
        "10  l10"},
       ""},
      {"4 lines, one in 6 pieces: 9 slots, one digit",
       "l1\n" + t + "\nl3\nl4\n",
       {"1  l1", "2  " + t.substr(0, 75), "   " + t.substr(75, 75), "   " + t.substr(150, 75),
        "   " + t.substr(225, 75), "   " + t.substr(300, 75), "   " + t.substr(375, 25), "3  l3",
        "4  l4"},
       "#LineBreaks=5"},
      {"5 lines, one in 6 pieces: 10 slots, two digits",
       "l1\n" + t + "\nl3\nl4\nl5\n",
       {" 1  l1", " 2  " + t.substr(0, 75), "    " + t.substr(75, 75), "    " + t.substr(150, 75),
        "    " + t.substr(225, 75), "    " + t.substr(300, 75), "    " + t.substr(375, 25),
        " 3  l3", " 4  l4", " 5  l5"},
       "#LineBreaks=5"},
      {"2 lines and the 49 blank slots of a form feed: one digit", "a\n\fb\n", form_feed_body, "",
       2},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Config c = fifty_lines("80", true);
    RunResult r = run_with(c, k.text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(k.pages) + k.notes) << visible(r.err);
    EXPECT_EQ(r.files["QUIRLO.OUT"], one_sided_pages(c, "A.TXT", k.body))
        << visible(r.files["QUIRLO.OUT"]);
  }
}

// Lines for which counting bytes would give another number of slots than the
// layout places. The pages shown in the footers must be the pages written,
// and every page whole: each case runs with and without one more line, so
// that a difference of one slot changes the page count one way or the other.
TEST(PreScan, PageCountIsThePagesWritten) {
  const std::string t = sample_text(300);
  const std::string b5(5, ' ');
  struct {
    const char* name;
    std::string text;
    std::vector<std::string> body;  // after the margin
    int breaks;
  } const cases[] = {
      {"TAB crossing the text width",
       t.substr(0, 28) + "\t" + t.substr(28, 29) + "\n",
       {t.substr(0, 28), "  " + t.substr(28, 28), t.substr(56, 1)},
       2},
      {"TAB crossing the text width before the line end",
       t.substr(0, 28) + "\t\n",
       {t.substr(0, 28), ""},
       1},
      {"TAB after a break point: its stop counts from the line start",
       t.substr(0, 35) + "\t" + t.substr(35, 21) + "\n",
       {t.substr(0, 30), t.substr(30, 5) + b5 + t.substr(35, 20), t.substr(55, 1)},
       2},
      {"form feed followed by a TAB: the form feed is column 1",
       "\f\t" + t.substr(0, 23) + "\n",
       {"", "", "       " + t.substr(0, 23)},
       0},
      {"CR not followed by LF counts as a column",
       t.substr(0, 29) + "\r" + t.substr(29, 1) + "\n",
       {t.substr(0, 29), t.substr(29, 1)},
       1},
      {"TAB in the second read: its stop counts from the carried tail",
       t.substr(0, 185) + "\t" + t.substr(185, 21) + "\n",
       {t.substr(0, 30), t.substr(30, 30), t.substr(60, 30), t.substr(90, 30), t.substr(120, 30),
        t.substr(150, 30), t.substr(180, 5) + b5 + t.substr(185, 20), t.substr(205, 1)},
       7},
      {"CR right after the text width keeps the line whole",
       t.substr(0, 30) + "\r" + t.substr(30, 40) + "\n",
       {t.substr(0, 30) + "\r" + t.substr(30, 40)},
       0},
  };
  Config c;
  c.PageHeight = "30";
  c.PageWidth = "30";
  c.TopMargin = "15";
  c.BottomMargin = "10";
  c.OddMargin = "3";
  c.OddFooter = "Page \\page of \\npages";
  c.UseHeader = "0";
  ASSERT_EQ(page_shape(c).body_lines, 2);
  for (const auto& k : cases) {
    for (bool extra : {false, true}) {
      SCOPED_TRACE(std::string(k.name) + (extra ? ", one line more" : ""));
      std::vector<std::string> body = k.body;
      if (extra) body.push_back("z");
      RunResult r = run_with(c, k.text + (extra ? "z\n" : ""));
      std::string expected = one_sided_pages(c, "A.TXT", body);
      std::string notes = k.breaks > 0 ? "#LineBreaks=" + std::to_string(k.breaks) : "";
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(pages_of(expected, 30).size()) + notes)
          << visible(r.err);
      EXPECT_EQ(r.files["QUIRLO.OUT"], expected) << visible(r.files["QUIRLO.OUT"]);
    }
  }
}
