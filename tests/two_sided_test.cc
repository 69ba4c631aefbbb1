// End to end: two-sided printing. Odd pages go to QUIRLO.ODD with the odd
// margin and templates, even pages to QUIRLO.EVN with the even ones, and a
// blank even page makes an odd page count even, so that both files hold the
// same number of sheets.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

const char kWritten[] =
    "\nQUIRLO v1.4  plain text to printable pages\n\n\nOutput written to QUIRLO.EVN and "
    "QUIRLO.ODD.\n\n";

const int kPageHeight = 30;
const int kHeaderRow = 12;  // after the top margin

// Two body lines a page: 30 lines less a top margin of 12, the header and
// footer blocks and a bottom margin of 10.
Config two_sided() {
  Config c;
  c.PageHeight = "30";
  c.PageWidth = "40";
  c.Sided = "2";
  c.TopMargin = "12";
  c.BottomMargin = "10";
  c.EvenMargin = "2";
  c.OddMargin = "6";
  c.EvenHeader = "even \\filename \\page/\\npages";
  c.OddHeader = "odd \\filename \\page/\\npages";
  c.EvenFooter = "even \\page of \\npages";
  c.OddFooter = "odd \\page of \\npages";
  return c;
}

std::string header_of(uint64_t number, bool odd, uint64_t shown) {
  std::string n = std::to_string(number) + "/" + std::to_string(shown);
  return odd ? "      odd A.TXT " + n : "  even A.TXT " + n;
}

// Page number of shown, with the margin and templates of its side; body holds
// the body lines after the margin.
std::string page(uint64_t number, bool odd, const std::vector<std::string>& body, uint64_t shown) {
  std::string margin(odd ? 6 : 2, ' ');
  std::vector<std::string> lines;
  for (const std::string& line : body)
    lines.push_back(line.empty() ? "" : margin + line);
  std::string footer =
      margin + (odd ? "odd " : "even ") + std::to_string(number) + " of " + std::to_string(shown);
  return page_text(page_shape(two_sided()), header_of(number, odd, shown), lines, footer);
}

RunResult run_two_sided(const std::string& text) {
  Scratch s;
  s.write("QUIRLO.CFG", two_sided().text());
  s.write("a.txt", text);
  return s.run({"a.txt"});
}

struct TwoSidedCase {
  const char* name;
  std::string text;
  std::vector<std::string> body;  // every body line in order, after the margin
  std::string notes_after_pages;
};

}  // namespace

TEST(TwoSided, PagesAlternateBetweenTheFilesAndAnOddCountGetsABlankPage) {
  const std::string t = sample_text(41);
  const TwoSidedCase cases[] = {
      {"three pages and the blank fourth",
       "L1\nL2\nL3\nL4\nL5\n",
       {"L1", "L2", "L3", "L4", "L5"},
       ""},
      {"two pages: no page added", "L1\nL2\nL3\nL4\n", {"L1", "L2", "L3", "L4"}, ""},
      {"one page and the blank second", "L1\n", {"L1"}, ""},
      {"the line-break note after the blank page",
       "L1\nL2\nL3\nL4\n" + t + "\n",
       {"L1", "L2", "L3", "L4", t.substr(0, 40), t.substr(40)},
       "#LineBreaks=1"},
  };
  for (const TwoSidedCase& k : cases) {
    SCOPED_TRACE(k.name);
    std::vector<std::vector<std::string>> bodies = body_pages(page_shape(two_sided()), k.body);
    if (bodies.size() % 2 == 1) bodies.push_back({});
    uint64_t shown = bodies.size();
    std::string odd, even;
    for (uint64_t p = 1; p <= shown; ++p) {
      if (p % 2 == 1) {
        odd += page(p, true, bodies[p - 1], shown);
      } else {
        even += page(p, false, bodies[p - 1], shown);
      }
    }
    RunResult r = run_two_sided(k.text);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, kWritten);
    EXPECT_EQ(r.err, "\r\na.txt: " + page_notes(shown) + k.notes_after_pages) << visible(r.err);
    EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
    EXPECT_EQ(r.files["QUIRLO.ODD"], odd) << visible(r.files["QUIRLO.ODD"]);
    EXPECT_EQ(r.files["QUIRLO.EVN"], even) << visible(r.files["QUIRLO.EVN"]);
  }
}

// The pre-scan counts an empty file as one page, so the blank page follows
// at once, numbered 1 and showing 2 pages; QUIRLO.ODD stays empty.
TEST(TwoSided, EmptyFileGetsOnlyTheBlankPage) {
  RunResult r = run_two_sided("");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kWritten);
  EXPECT_EQ(r.err, "\r\na.txt: ** EMPTY file ** [1] ") << visible(r.err);
  ASSERT_EQ(r.files.count("QUIRLO.EVN"), 1u);
  ASSERT_EQ(r.files.count("QUIRLO.ODD"), 1u);
  EXPECT_EQ(r.files["QUIRLO.EVN"], page(1, false, {}, 2)) << visible(r.files["QUIRLO.EVN"]);
  EXPECT_EQ(r.files["QUIRLO.ODD"], "");
}

// Whatever the file holds, the two files come out with the same number of
// whole pages, numbered in turn, each showing the count of both together.
TEST(TwoSided, BothFilesHoldTheSameNumberOfWholePages) {
  const std::string t = sample_text(600);
  const std::string texts[] = {
      "x\n",
      "x\ny\n",
      "x\ny\nz\n",
      repeat("x\n", 7),
      repeat("x\n", 9),
      "\fx\n",
      "x\n\fy\n",
      "x\ny\n\fz\n",
      "x\n\f",
      t + "\n",
      t.substr(0, 40) + "\r" + t.substr(40) + "\nx\n",
      "\t\t\t\t\tx\n\f\t\t\t\t\ty\n" + t.substr(0, 38) + "\t" + t.substr(38, 45) + "\n",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(visible(text));
    RunResult r = run_two_sided(text);
    EXPECT_EQ(r.status, 0);
    std::vector<std::vector<std::string>> odd = pages_of(r.files["QUIRLO.ODD"], kPageHeight);
    std::vector<std::vector<std::string>> even = pages_of(r.files["QUIRLO.EVN"], kPageHeight);
    ASSERT_EQ(odd.size(), even.size());
    ASSERT_GT(odd.size(), 0u);
    uint64_t shown = 2 * odd.size();
    for (size_t i = 0; i < odd.size(); ++i) {
      EXPECT_EQ(odd[i].back(), "") << "page " << 2 * i + 1 << " is short";
      EXPECT_EQ(even[i].back(), "") << "page " << 2 * i + 2 << " is short";
      EXPECT_EQ(odd[i][kHeaderRow], header_of(2 * i + 1, true, shown));
      EXPECT_EQ(even[i][kHeaderRow], header_of(2 * i + 2, false, shown));
    }
    EXPECT_EQ(r.err.substr(0, 9 + page_notes(shown).size()), "\r\na.txt: " + page_notes(shown))
        << visible(r.err);
  }
}
