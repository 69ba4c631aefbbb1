// End to end: -pages LIST writes only the pages of the list. Every page is
// laid out, so headers, footers and \npages show the numbers they would show
// in a whole run; in two-sided printing each page still goes to the file of
// its side, and the blank page that evens the count is the last page.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// Two body lines a page, a header with the page and the page count.
Config small_pages(const std::string& sided) {
  return two_line_pages(sided, "\\page/\\npages");
}

// Page n of count as small_pages lays out "line <k>" texts.
std::string page(const Config& c, uint64_t n, uint64_t count, uint64_t lines) {
  std::vector<std::string> body;
  for (uint64_t k = 2 * n - 1; k <= 2 * n && k <= lines; ++k)
    body.push_back("line " + std::to_string(k));
  return page_text(page_shape(c), std::to_string(n) + "/" + std::to_string(count), body, "");
}

std::string notes(const std::vector<int>& pages) {
  std::string n = "\r\na.txt: ";
  for (int p : pages)
    n += "[" + std::to_string(p) + "] ";
  return n;
}

}  // namespace

TEST(PagesOption, OnlyTheListedPagesAreWritten) {
  const Config c = small_pages("1");
  struct {
    const char* list;
    std::vector<int> pages;
  } cases[] = {
      {"2", {2}},     {"2-3,5", {2, 3, 5}},      {"4-", {4, 5}},
      {"-2", {1, 2}}, {"3-4,1-3", {1, 2, 3, 4}},  // overlapping ranges write a page once
      {"5-9", {5}},
  };
  for (const auto& k : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", numbered_text(1, 9));  // five pages
    RunResult r = s.run({"-pages", k.list, "a.txt"});
    EXPECT_EQ(r.status, 0) << k.list;
    EXPECT_EQ(visible(r.err), visible(notes(k.pages))) << k.list;
    std::string expected;
    for (int p : k.pages)
      expected += page(c, p, 5, 9);
    EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(expected)) << k.list;
  }
}

// In two-sided printing a page keeps its side: the odd pages of the list go
// to QUIRLO.ODD, the even ones to QUIRLO.EVN, the blank fourth page among
// them.
TEST(PagesOption, TwoSidedPagesKeepTheirSideAndTheBlankPageIsTheLast) {
  const Config c = small_pages("2");
  struct {
    const char* list;
    std::vector<int> odd;
    std::vector<int> even;
  } cases[] = {
      {"2-4", {3}, {2, 4}},
      {"4", {}, {4}},
      {"1,3", {1, 3}, {}},
  };
  for (const auto& k : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("a.txt", numbered_text(1, 5));  // three pages and the blank fourth
    RunResult r = s.run({"-q", "-pages", k.list, "a.txt"});
    EXPECT_EQ(r.status, 0) << k.list;
    std::string odd;
    std::string even;
    for (int p : k.odd)
      odd += page(c, p, 4, 5);
    for (int p : k.even)
      even += page(c, p, 4, 5);
    EXPECT_EQ(visible(r.files["QUIRLO.ODD"]), visible(odd)) << k.list;
    EXPECT_EQ(visible(r.files["QUIRLO.EVN"]), visible(even)) << k.list;
  }
}

TEST(PagesOption, AListThatSelectsNothingGivesNoOutput) {
  for (const char* sided : {"1", "2"}) {
    Scratch s;
    s.write("QUIRLO.CFG", small_pages(sided).text());
    s.write("a.txt", numbered_text(1, 9));
    s.write("empty.txt", "");
    RunResult r = s.run({"-q", "-pages", "7-", "a.txt", "empty.txt"});
    EXPECT_EQ(r.status, 1) << sided;
    EXPECT_EQ(r.out, "\n\nNo output.\n\n") << sided;
    EXPECT_EQ(r.err, "** EMPTY file ** ") << sided;
    EXPECT_EQ(r.files.size(), 3u) << sided;
  }
}

TEST(PagesOption, ABadListIsAUsageError) {
  Scratch s;
  s.write("QUIRLO.CFG", small_pages("1").text());
  s.write("a.txt", "text\n");
  for (const char* list : {"0", "3-1", "x", "1,,2", ""}) {
    RunResult r = s.run({"-pages", list, "a.txt"});
    EXPECT_EQ(r.status, 2) << list;
    EXPECT_EQ(r.out, kUsageText) << list;
    EXPECT_EQ(visible(r.err),
              visible("Bad page list \"" + std::string(list) + "\" (such as 3-7,10,15-).\r\n"));
  }
}

// A large file is laid out in ranges by several threads: the list is the
// same, page by page and note by note.
TEST(PagesOption, RangesLaidOutByThreadsWriteTheSamePages) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", numbered_text(1, 300000));
  std::vector<RunResult> runs;
  for (const char* threads : {"1", "4"}) {
    Launch launch;
    launch.env = {{"QUIRLO_SCAN_THREADS", threads}};
    runs.push_back(s.finish(s.start({"-2", "-pages", "2,100-104,5550-", "a.txt"}, launch)));
  }
  EXPECT_EQ(runs[0].status, 0);
  EXPECT_EQ(runs[0].err, runs[1].err);
  EXPECT_TRUE(runs[0].files == runs[1].files) << "the pages differ";
  // 5556 pages of 54 body lines: 2, 100, 102, 104 and 5550 to 5556 even.
  EXPECT_EQ(pages_of(runs[0].files["QUIRLO.EVN"], 66).size(), 8u);
  EXPECT_EQ(pages_of(runs[0].files["QUIRLO.ODD"], 66).size(), 5u);
}
