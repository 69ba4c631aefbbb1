// Input that no text editor would write: lines of TABs only, CRs without LF,
// thousands of form feeds, NUL and Ctrl-Z in odd places, bytes 128 to 255,
// and single lines of megabytes. Each has one exact outcome.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

const char kWritten[] = "\n\nOutput written to QUIRLO.OUT.\n\n";

// 30 lines of 30 columns: 27 body lines, then two blank lines and the footer.
constexpr int kBodyLines = 27;

Config small_page() {
  Config c = bare_page("30", "30");
  c.UseFooter = "1";
  c.EvenFooter = "Page \\page of \\npages";
  c.OddFooter = "Page \\page of \\npages";
  return c;
}

// One page of small_page(): the body lines given, blank lines up to 27, the
// footer.
std::string page(const std::vector<std::string>& body, int number, int count) {
  std::string p;
  for (const std::string& line : body)
    p += line + "\r\n";
  for (size_t i = body.size(); i < kBodyLines; ++i)
    p += "\r\n";
  return p + "\r\n\r\nPage " + std::to_string(number) + " of " + std::to_string(count) + "\r\n";
}

RunResult run_small(const std::string& text) {
  Scratch s;
  s.write("QUIRLO.CFG", small_page().text());
  s.write("a.txt", text);
  return s.run({"a.txt"});
}

void expect_one_page(const RunResult& r, const std::vector<std::string>& body,
                     const std::string& console) {
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, std::string(kBanner) + kWritten);
  EXPECT_EQ(visible(r.err), visible(console));
  ASSERT_EQ(r.files.count("QUIRLO.OUT"), 1u);
  EXPECT_EQ(visible(r.files.at("QUIRLO.OUT")), visible(page(body, 1, 1)));
}

}  // namespace

TEST(HostileInput, LinesOfOnlyTabsComeOutBlank) {
  // 31 TABs are 248 columns: nine blank pieces of a 30-column line.
  RunResult r = run_small("\t\n\t\t\t\n" + std::string(31, '\t') + "\n");
  expect_one_page(r, {}, "\r\na.txt: [1] #LineBreaks=8");

  // 32 TABs are 256 columns, one more than a line may hold: refused before
  // the first page.
  RunResult over = run_small("\t\n" + std::string(32, '\t') + "\n");
  EXPECT_EQ(over.out, kBanner + error_report("TAB expansion yielded too long line."));
  EXPECT_EQ(over.status, 1);
  EXPECT_EQ(visible(over.err), visible("\r\na.txt: "));
  EXPECT_EQ(over.files.count("QUIRLO.OUT"), 0u);
}

TEST(HostileInput, CrsWithoutLfAreOneBlankLine) {
  // No LF until the appended one, and a CR at every break point: the line is
  // kept whole, and as white space it is trimmed to nothing.
  RunResult r = run_small(std::string(5000, '\r'));
  expect_one_page(r, {}, "\r\na.txt: [1] ");

  // Text behind the CRs stays on that one line.
  RunResult tail = run_small(std::string(40, '\r') + "end");
  expect_one_page(tail, {std::string(40, '\r') + "end"}, "\r\na.txt: [1] ");
}

TEST(HostileInput, ThousandsOfFormFeedsGiveAPageEach) {
  constexpr int kFeeds = 3000;
  RunResult r = run_small(repeat("\f\n", kFeeds));
  // Each form feed closes the page that the LF before it opened; the first
  // makes a whole blank page 1, and the last LF takes a slot on page 3001.
  constexpr int kPages = kFeeds + 1;
  std::string expected;
  std::string console = "\r\na.txt: ";
  for (int p = 1; p <= kPages; ++p) {
    expected += page({}, p, kPages);
    console += "[" + std::to_string(p) + "] ";
  }
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.err, console);
  EXPECT_TRUE(r.files.at("QUIRLO.OUT") == expected) << "not " << kPages << " blank pages";
}

TEST(HostileInput, CtrlZIsAnOrdinaryCharacterOfTheText) {
  RunResult r = run_small("one\x1a\n\x1a\ntwo\n\x1a");
  expect_one_page(r, {"one\x1a", "\x1a", "two", "\x1a"}, "\r\na.txt: [1] ");
}

TEST(HostileInput, BytesAbove127PassUnchangedAndAreNoWhiteSpace) {
  std::string high;
  for (int c = 128; c < 256; ++c)
    high += static_cast<char>(c);
  // 128 characters: pieces of 30, 30, 30, 30 and 8; the no-break space 0xA0
  // before the trailing blanks is kept.
  RunResult r = run_small(high + "\n\xa0  \t\n");
  expect_one_page(r,
                  {high.substr(0, 30), high.substr(30, 30), high.substr(60, 30),
                   high.substr(90, 30), high.substr(120), "\xa0"},
                  "\r\na.txt: [1] #LineBreaks=4");
}

TEST(HostileInput, ALineOfMegabytesComesOutWhole) {
  // 80 lines of 90 columns, no header, footer or margin.
  Config wide;
  wide.PageHeight = "80";
  wide.PageWidth = "90";
  wide.TopMargin = "0";
  wide.BottomMargin = "0";
  wide.OddMargin = "0";
  wide.UseHeader = "0";
  wide.UseFooter = "0";
  std::string text;
  for (int i = 0; text.size() < 3'000'000; ++i)
    text += std::to_string(i) + ",";

  // Without any LF: pieces of 90, the last one getting the LF.
  {
    Scratch s;
    s.write("QUIRLO.CFG", wide.text());
    s.write("a.txt", text);
    RunResult r = s.run({"a.txt"});
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<std::string> lines = lines_of(r.files.at("QUIRLO.OUT"));
    size_t pieces = (text.size() + 89) / 90;
    ASSERT_EQ(lines.size(), (pieces + 79) / 80 * 80);
    std::string joined;
    for (size_t i = 0; i < pieces; ++i) {
      ASSERT_EQ(lines[i].size(), i + 1 < pieces ? 90u : text.size() - 90 * i) << "piece " << i;
      joined += lines[i];
    }
    EXPECT_TRUE(joined == text) << "the pieces do not make up the line";
    EXPECT_NE(r.err.find("#LineBreaks=" + std::to_string(pieces - 1)), std::string::npos);
  }
  // A CR right after the first 90 characters keeps the line whole, on one
  // output line.
  {
    Scratch s;
    s.write("QUIRLO.CFG", wide.text());
    std::string kept = std::string(90, 'x') + "\r" + text;
    s.write("a.txt", kept + "\n");
    RunResult r = s.run({"a.txt"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(r.files.at("QUIRLO.OUT") == kept + "\r\n" + repeat("\r\n", 79))
        << "the line was not kept whole";
    EXPECT_EQ(r.err.find("#LineBreaks"), std::string::npos);
  }
}
