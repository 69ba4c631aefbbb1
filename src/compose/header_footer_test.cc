/*
 * Checks how a header or footer template turns into text, and how that text becomes the top or
 * bottom block of a page. One group of tests calls expand_template through expand(), which hands
 * back either the text or the message that ended the run. The other group sends whole blocks to
 * output files and reads those back. Both work on the global Settings and Stamps, so a test sets
 * what it needs before it calls a helper, and the fixture resets the settings afterwards. Expected
 * strings are counted out to exact widths against the PageWidth in force.
 */
#include "compose/header_footer.h"
#include "compose/date_stamps.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "compose/sizes.h"
#include "e2e.h"
#include "output/output_set.h"
#include "output/replace.h"
#include "settings/settings.h"
#include "unit_support.h"

namespace {

// The lower-case folder lets the upper-casing show. \filename keeps the folder and gives
// DOCS\NOTES.TXT, 14 characters, a length the fill widths below depend on: 14 + 25 blanks + "3"
// make 40.
const char kFullPath[] = "docs\\NOTES.TXT";

// The settings of the worked examples: PageWidth 40, no line numbers, the two
// stamps of a run on Mar/05/1997 for a file of Feb/28/1997.
class HeaderFooter : public testing::Test {
 protected:
  void SetUp() override {
    use_settings({.PageWidth = 40});
    // Each stamp is 18 characters long, so \ptime and \ftime together take 36 of the 40 columns
    // and leave 4 for a fill between them.
    std::strcpy(Stamps.PrintTime, "Mar/05/1997, 09:07");
    std::strcpy(Stamps.FileTime, "Feb/28/1997, 17:45");
  }

  // Tests write straight into the global Settings; the reset keeps a value such as PageWidth 90
  // from outliving its test.
  void TearDown() override { reset_settings(); }

  // The expanded text, or the report of the run's end when it ended.
  std::string expand(const std::string& tmpl, uint64_t page_no = 3, uint64_t page_count = 12,
                     const char* file_name = kFullPath, PagePart part = kPageTop) {
    char dst[kExpansionSize];
    // googletest allows one capture of stdout at a time, so both ways out of this function must
    // fetch the captured text, or the next CaptureStdout would abort the program.
    testing::internal::CaptureStdout();
    try {
      expand_template(dst, part, tmpl.c_str(), {file_name, page_no, page_count, kOddSide, ""});
    } catch (const EarlyEnd&) {
      // The prefix keeps the report of an ended run apart from a template that expands to the same
      // words; kOnlyOneHfill and too_wide carry it too.
      return "ended: " + testing::internal::GetCapturedStdout();
    }
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "") << "a template that expands prints nothing";
    // The conversion to std::string reads up to the NUL that expand_template must have written,
    // and copies the text before the local buffer goes away.
    return dst;
  }

  // Writes one block of a page on side into fresh output files and returns
  // what the one-sided file, or the odd and even files, received.
  std::string block(PagePart part, Side side, const char* margin = "", uint64_t page_no = 3,
                    uint64_t page_count = 12) {
    PageSink& sink = open();
    sink.begin_page(page_no, side);
    emit_header_footer(part, {kFullPath, page_no, page_count, side, margin}, sink);
    sink.end_page();
    // The files are read only after the outputs are closed, so that everything handed to the sink
    // has reached them.
    close();
    // With two files both contents are returned under their labels, so a block that lands in the
    // wrong file, or in both, fails the comparison.
    return Settings.Sided == 1
               ? dir_.read("QUIRLO.OUT")
               : "ODD:" + dir_.read("QUIRLO.ODD") + "EVN:" + dir_.read("QUIRLO.EVN");
  }

  // Settings.Sided is read at the time of the call, so a test must set it before it calls open()
  // or block().
  PageSink& open() { return outputs_.open(Settings.Sided); }
  void close() { outputs_.close(); }

  // The order of these members matters: inside_ is built from dir_, and since destruction runs
  // backwards, outputs_ goes first and the directory last.
  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
  TestOutputs outputs_;
};

using ExpandTemplate = HeaderFooter;
using EmitHeaderFooter = HeaderFooter;

const std::string kOnlyOneHfill = "ended: " + error_report("Only one \\hfill allowed.");
// The report of a header (or footer) of page 3 that is too wide.
std::string too_wide(int wide, int fit, const char* line = "Header", int page = 3) {
  // The default line and page match the defaults of expand(), which are kPageTop and page 3.
  return "ended: " + error_report(std::string(line) + " of page " + std::to_string(page) + " is " +
                                  std::to_string(wide) + " characters wide; at most " +
                                  std::to_string(fit) + " fit.");
}

std::string sp(int n) {
  return std::string(n, ' ');
}

}  // namespace

// In "\hfill{x" the closing brace is missing, so "{x" stays text and 38 blanks go before it. In
// "\pages" the keyword \page is replaced and the "s" remains.
TEST_F(ExpandTemplate, WorkedExamples) {
  struct {
    const char* tmpl;
    std::string expected;
  } samples[] = {
      {"\\filename\\hfill\\page", "DOCS\\NOTES.TXT" + sp(25) + "3"},
      {"Page \\page of \\npages", "Page 3 of 12"},
      {"\\ptime\\hfill{.}\\ftime", "Mar/05/1997, 09:07....Feb/28/1997, 17:45"},
      {"-\\hfill{-}-", std::string(40, '-')},
      {"\\page\\hfill", "3" + sp(39)},
      {"\\hfill{x", sp(38) + "{x"},
      {"\\Page and \\pages", "\\Page and 3s"},
      {"C:\\DOS", "C:\\DOS"},
      {"\\hfill\\page\\hfill", kOnlyOneHfill},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(expand(s.tmpl), s.expected) << "template: " << s.tmpl;
  }
}

// A failed match uses up only the backslash: in "\\page" the first one is copied as text and the
// second still starts \page, which gives "\3".
TEST_F(ExpandTemplate, KeywordsAndBackslashes) {
  struct {
    const char* tmpl;
    std::string expected;
  } samples[] = {
      // Keywords match in their exact case only; what follows one is text.
      {"\\FILENAME \\Hfill \\PAGE", "\\FILENAME \\Hfill \\PAGE"},
      {"\\NPages \\PTime \\fTime", "\\NPages \\PTime \\fTime"},
      {"\\filenames", "DOCS\\NOTES.TXTs"},
      {"\\pagex \\npagesx", "3x 12x"},
      {"\\ptimes \\ftime!", "Mar/05/1997, 09:07s Feb/28/1997, 17:45!"},
      {"\\npages/\\page", "12/3"},
      {"\\file \\pag \\hfil \\npage", "\\file \\pag \\hfil \\npage"},
      {"\\hfillx", sp(39) + "x"},
      // A backslash that starts no keyword is an ordinary character.
      {"ab\\", "ab\\"},
      {"\\", "\\"},
      {"\\\\page", "\\3"},
      {"a\\tb\\n", "a\\tb\\n"},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(expand(s.tmpl), s.expected) << "template: " << s.tmpl;
  }
}

// The character between the braces is taken whatever it is, a brace or backslash included, but the
// closing brace must follow it at once. So "{\page}" is no fill form: its \page expands as usual,
// and "x", 36 blanks and "{3}" make 40.
TEST_F(ExpandTemplate, FillCharacterForms) {
  struct {
    const char* tmpl;
    std::string expected;
  } samples[] = {
      {"a\\hfill{}}b", "a" + std::string(38, '}') + "b"},
      {"\\hfill{}}", std::string(40, '}')},
      {"\\hfill{{}", std::string(40, '{')},
      {"\\hfill{\\}", std::string(40, '\\')},
      {"\\hfill{ }x", sp(39) + "x"},
      // Anything but brace, one character, brace leaves the space as filler.
      {"\\hfill{}", sp(38) + "{}"},
      {"\\hfill{ab}", sp(36) + "{ab}"},
      {"\\hfill{", sp(39) + "{"},
      {"x\\hfill{\\page}", "x" + sp(36) + "{3}"},
      {"\\hfill{.}{.}", std::string(37, '.') + "{.}"},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(expand(s.tmpl), s.expected) << "template: " << s.tmpl;
  }
}

// The bytes 0xEF and 0xE4 must come through unchanged while the letters around them are raised.
// The letters that follow the escapes, v and z, are no hex digits, so each escape ends where it
// should.
TEST_F(ExpandTemplate, FileNameIsUpperCasedInAsciiLettersOnly) {
  EXPECT_EQ(expand("\\filename", 1, 1, "sub/na\xefve-\xe4z_1.txt"), "SUB/NA\xefVE-\xe4Z_1.TXT");
}

TEST_F(ExpandTemplate, FileNameShowsEachControlCharacterAsAQuestionMark) {
  std::string name = "a";
  // The loop gives 31 characters and 0x7F one more, hence 32 question marks. The neighbours of
  // 0x7F, "~" and 0x80, must pass unchanged. The result is 39 characters wide, just inside the
  // PageWidth of 40.
  for (int c = 1; c < 32; ++c)
    name += static_cast<char>(c);
  name += "\x7f~\x80.txt";
  EXPECT_EQ(expand("\\filename", 1, 1, name.c_str()), "A" + std::string(32, '?') + "~\x80.TXT");
}

// Two widths are at work: the fill stretches to PageWidth, while the refusal starts above
// PageWidth + Numbered. With 40 and 1, 20 + 19 characters get one "x", 20 + 20 and 20 + 21 get
// none, and 42 is refused.
TEST_F(ExpandTemplate, WidthLimitDependsOnLineNumbers) {
  struct {
    int page_width;
    int numbered;
    std::string tmpl;
    std::string expected;
  } samples[] = {
      {40, 0, std::string(40, 'a'), std::string(40, 'a')},
      {40, 0, std::string(41, 'a'), too_wide(41, 40)},
      {40, 1, std::string(41, 'a'), std::string(41, 'a')},
      {40, 1, std::string(42, 'a'), too_wide(42, 41)},
      // A text of exactly PageWidth with a fill point gets nothing inserted.
      {40, 0, std::string(20, 'a') + "\\hfill{x}" + std::string(20, 'b'),
       std::string(20, 'a') + std::string(20, 'b')},
      {40, 1, std::string(20, 'a') + "\\hfill{x}" + std::string(20, 'b'),
       std::string(20, 'a') + std::string(20, 'b')},
      // One wider than PageWidth, allowed with line numbers: still nothing.
      {40, 1, std::string(20, 'a') + "\\hfill{x}" + std::string(21, 'b'),
       std::string(20, 'a') + std::string(21, 'b')},
      {40, 1, std::string(20, 'a') + "\\hfill" + std::string(21, 'b'),
       std::string(20, 'a') + std::string(21, 'b')},
      // With line numbers the fill still stretches to PageWidth, not beyond.
      {40, 1, std::string(20, 'a') + "\\hfill{x}" + std::string(19, 'b'),
       std::string(20, 'a') + "x" + std::string(19, 'b')},
      {30, 0, std::string(30, 'c'), std::string(30, 'c')},
      {30, 0, "\\hfill" + std::string(31, 'c'), too_wide(31, 30)},
      {90, 1, std::string(82, 'd') + "\\page", std::string(82, 'd') + "3"},
      {90, 0, "\\hfill{=}" + std::string(82, 'd'), std::string(8, '=') + std::string(82, 'd')},
  };
  for (const auto& s : samples) {
    Settings.PageWidth = s.page_width;
    Settings.Numbered = s.numbered;
    EXPECT_EQ(expand(s.tmpl), s.expected)
        << "PageWidth " << s.page_width << ", Numbered " << s.numbered << ", template " << s.tmpl;
  }
}

TEST_F(ExpandTemplate, WidestTextsStayInsideTheBuffer) {
  // PageWidth 90 with line numbers: 91 characters and the NUL fill the buffer.
  Settings.PageWidth = 90;
  Settings.Numbered = 1;
  std::string name91(91, 'n');
  // The 64 bytes behind the part that expand_template may use are a guard: filled with "#", they
  // show a write past kExpansionSize without harm to other memory.
  char buf[kExpansionSize + 64];
  std::memset(buf, '#', sizeof buf);
  expand_template(buf, kPageTop, "\\filename", {name91.c_str(), 1, 1, kOddSide, ""});
  EXPECT_EQ(std::string(buf), std::string(91, 'N'));
  EXPECT_EQ(std::string(buf + kExpansionSize, 64), std::string(64, '#'));

  // Far past any buffer: nine file names of 80 characters each.
  std::string tmpl;
  for (int i = 0; i < 9; ++i)
    tmpl += "\\filename";
  std::string name80(80, 'f');
  std::memset(buf, '#', sizeof buf);
  testing::internal::CaptureStdout();
  // The width must be counted in full, 9 * 80 = 720, although the buffer holds far less, so
  // counting has to go on after storing stops. The limit of 91 is PageWidth 90 plus 1 for
  // Numbered.
  EXPECT_THROW(
      expand_template(buf, kPageBottom, tmpl.c_str(), {name80.c_str(), 1, 1, kOddSide, ""}),
      EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            error_report("Footer of page 1 is 720 characters wide; at most 91 fit."));
  EXPECT_EQ(std::string(buf + kExpansionSize, 64), std::string(64, '#'))
      << "written past the buffer";
}

// A second \hfill takes precedence over excess width, even when the text has outgrown the buffer
// before the first \hfill, as three names of 80 characters do. The template therefore has to be
// scanned to its end before the width is judged.
TEST_F(ExpandTemplate, TooWideComesOnlyAfterTheWholeExpansion) {
  std::string name80(80, 'f');
  struct {
    std::string tmpl;
    const char* file_name;
    std::string expected;
  } samples[] = {
      // The second \hfill is reached after the text is already too wide.
      {std::string(50, 'x') + "\\hfill\\hfill", kFullPath, kOnlyOneHfill},
      {"\\filename\\filename\\filename\\hfill x \\hfill", name80.c_str(), kOnlyOneHfill},
      {"\\hfill\\filename\\filename\\filename\\filename\\hfill", name80.c_str(), kOnlyOneHfill},
      {"\\filename\\filename\\filename\\hfill", name80.c_str(), too_wide(240, 40)},
      {"\\hfill" + std::string(45, 'x'), kFullPath, too_wide(45, 40)},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(expand(s.tmpl, 3, 12, s.file_name), s.expected) << "template: " << s.tmpl;
  }
}

// The same template can fit on one page and fail on a later one: 38 characters plus \page make 39
// on page 9, 40 on page 99 and 41 on page 100.
TEST_F(ExpandTemplate, WidthIsTestedOnEveryExpansion) {
  std::string tmpl = std::string(38, 'x') + "\\page";
  EXPECT_EQ(expand(tmpl, 9, 12), std::string(38, 'x') + "9");
  EXPECT_EQ(expand(tmpl, 99, 120), std::string(38, 'x') + "99");
  EXPECT_EQ(expand(tmpl, 100, 120), too_wide(41, 40, "Header", 100));
  EXPECT_EQ(expand(tmpl, 100, 120, kFullPath, kPageBottom), too_wide(41, 40, "Footer", 100));
  // Page numbers and counts are not cut to 16 bits.
  EXPECT_EQ(expand("\\page/\\npages", 65536, 4294967295u), "65536/4294967295");
}

// A header or footer adds three lines to its margin: TopMargin 2 gives five line ends with a
// header and two without. Each block must ignore the switch and margin of the other, so the
// samples set those to differing values.
TEST_F(EmitHeaderFooter, BlockHeights) {
  std::strcpy(Settings.OddHeader, "Head");
  std::strcpy(Settings.OddFooter, "Foot");
  struct {
    PagePart part;
    int use_header;
    int use_footer;
    int top_margin;
    int bottom_margin;
    std::string expected;
  } samples[] = {
      {kPageTop, 1, 1, 2, 5, "\r\n\r\nHead\r\n\r\n\r\n"},
      {kPageTop, 1, 0, 0, 0, "Head\r\n\r\n\r\n"},
      {kPageTop, 0, 1, 2, 5, "\r\n\r\n"},
      {kPageTop, 0, 1, 0, 5, ""},
      {kPageBottom, 1, 1, 2, 3, "\r\n\r\nFoot\r\n\r\n\r\n\r\n"},
      {kPageBottom, 0, 1, 2, 0, "\r\n\r\nFoot\r\n"},
      {kPageBottom, 1, 0, 2, 3, "\r\n\r\n\r\n"},
      {kPageBottom, 0, 0, 2, 0, ""},
  };
  for (const auto& s : samples) {
    Settings.UseHeader = s.use_header;
    Settings.UseFooter = s.use_footer;
    Settings.TopMargin = s.top_margin;
    Settings.BottomMargin = s.bottom_margin;
    EXPECT_EQ(visible(block(s.part, kOddSide)), visible(s.expected))
        << (s.part == kPageTop ? "top" : "bottom") << ", UseHeader " << s.use_header
        << ", UseFooter " << s.use_footer << ", TopMargin " << s.top_margin << ", BottomMargin "
        << s.bottom_margin;
  }
}

// One-sided printing puts every page on the odd side; two-sided printing
// puts each page on the side of its number.
TEST_F(EmitHeaderFooter, TemplateAndFileFollowTheSideOfThePage) {
  std::strcpy(Settings.EvenHeader, "EH");
  std::strcpy(Settings.OddHeader, "OH");
  std::strcpy(Settings.EvenFooter, "EF");
  std::strcpy(Settings.OddFooter, "OF");
  Settings.UseHeader = Settings.UseFooter = 1;
  Settings.TopMargin = Settings.BottomMargin = 1;
  // With both margins at 1, the top block is a blank line, the header and two blank lines; the
  // bottom block is two blank lines, the footer and a blank line.
  const std::string top_odd = "\r\nOH\r\n\r\n\r\n";
  const std::string bottom_odd = "\r\n\r\nOF\r\n\r\n";
  struct {
    int sided;
    uint64_t page_no;
    PagePart part;
    std::string expected;
  } samples[] = {
      {1, 2, kPageTop, top_odd},
      {1, 1, kPageTop, top_odd},
      {1, 2, kPageBottom, bottom_odd},
      {1, 1, kPageBottom, bottom_odd},
      {2, 1, kPageTop, "ODD:" + top_odd + "EVN:"},
      {2, 3, kPageTop, "ODD:" + top_odd + "EVN:"},
      {2, 2, kPageTop, "ODD:EVN:\r\nEH\r\n\r\n\r\n"},
      {2, 1, kPageBottom, "ODD:" + bottom_odd + "EVN:"},
      {2, 4294967296u, kPageBottom, "ODD:EVN:\r\n\r\nEF\r\n\r\n"},
  };
  for (const auto& s : samples) {
    // This must come before the next statement, since page_side and block() both depend on it:
    // page 2 belongs to the odd side when Sided is 1 and to the even side when it is 2.
    Settings.Sided = s.sided;
    EXPECT_EQ(visible(block(s.part, page_side(s.page_no))), visible(s.expected))
        << "Sided " << s.sided << ", page " << s.page_no << ", "
        << (s.part == kPageTop ? "top" : "bottom");
  }
}

// Trimming works on the margin and text together and only at the end of the line. "\page\hfill"
// behind 5 blanks keeps them and loses the 39 after the "3", while a bare "\hfill" loses its
// margin as well. In the widest sample, 14 + 14 + 13 characters make 41, so the fill is empty.
TEST_F(EmitHeaderFooter, MarginTextGoesInFrontAndLineIsTrimmed) {
  Settings.UseHeader = 1;
  std::string margin40 = sp(40);
  struct {
    int numbered;
    const char* tmpl;
    std::string margin;
    std::string line;
  } samples[] = {
      {0, "\\page\\hfill", sp(5), sp(5) + "3"},
      {0, "\\hfill\\page", sp(3), sp(3) + sp(39) + "3"},
      {0, "Page \\page of \\npages", sp(2), sp(2) + "Page 3 of 12"},
      {0, "x\\hfill{.}", "", "x" + std::string(39, '.')},
      // A white-space filler at the end goes with the trimming.
      {0, "x\\hfill{\t}", sp(2), sp(2) + "x"},
      // A header that expands to blanks is still its line, written empty.
      {0, "\\hfill", sp(4), ""},
      {0, "\\hfill{ }", "", ""},
      // The widest line: 40 columns of margin and 41 of text.
      {1, "\\filename\\filename\\hfill abcdefghijkl", margin40,
       margin40 + "DOCS\\NOTES.TXTDOCS\\NOTES.TXT abcdefghijkl"},
  };
  for (const auto& s : samples) {
    Settings.Numbered = s.numbered;
    std::strcpy(Settings.OddHeader, s.tmpl);
    EXPECT_EQ(visible(block(kPageTop, kOddSide, s.margin.c_str())),
              visible(s.line + "\r\n\r\n\r\n"))
        << "template " << s.tmpl << ", margin of " << s.margin.size();
  }
}

TEST_F(EmitHeaderFooter, BlankHeaderAndFooterLinesStillCount) {
  Settings.UseHeader = Settings.UseFooter = 1;
  Settings.TopMargin = 1;
  Settings.BottomMargin = 2;
  std::strcpy(Settings.OddHeader, "\\hfill");
  std::strcpy(Settings.OddFooter, "\\hfill{ }");
  // The margin of four blanks must vanish with the blank line, yet the line still counts:
  // TopMargin 1 plus three header lines here, three footer lines plus BottomMargin 2 below.
  EXPECT_EQ(visible(block(kPageTop, kOddSide, "    ")), visible(repeat("\r\n", 1 + 3)));
  EXPECT_EQ(visible(block(kPageBottom, kOddSide, "    ")), visible(repeat("\r\n", 3 + 2)));
}

TEST_F(EmitHeaderFooter, PassesPageNumberAndCount) {
  Settings.UseFooter = 1;
  std::strcpy(Settings.OddFooter, "\\page/\\npages");
  EXPECT_EQ(block(kPageBottom, kOddSide, "", 7, 9), "\r\n\r\n7/9\r\n");
  // Both numbers are too large for 16 bits, and the count is the largest that 32 bits hold.
  EXPECT_EQ(block(kPageBottom, kOddSide, "", 70000, 4294967295u), "\r\n\r\n70000/4294967295\r\n");
}

// The two blocks differ in when they expand their template. The top block hands on its TopMargin
// lines first, so these remain when the header fails; the bottom block expands the footer before
// its two leading blank lines, so a failure leaves nothing.
TEST_F(EmitHeaderFooter, ErrorComesBeforeTheLineAndItsBlankLines) {
  Settings.UseHeader = Settings.UseFooter = 1;
  Settings.TopMargin = 2;
  Settings.BottomMargin = 2;
  std::strcpy(Settings.OddHeader, std::string(41, 'h').c_str());
  std::strcpy(Settings.OddFooter, "\\hfill\\hfill");
  const PageHead head = {kFullPath, 1, 1, kOddSide, ""};
  // A pointer rather than a reference, because the outputs are opened a second time below and the
  // sink has to be fetched anew.
  PageSink* sink = &open();
  testing::internal::CaptureStdout();
  EXPECT_THROW(emit_header_footer(kPageTop, head, *sink), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            error_report("Header of page 1 is 41 characters wide; at most 40 fit."));
  close();
  EXPECT_EQ(visible(dir_.read("QUIRLO.OUT")), visible("\r\n\r\n"))
      << "only the TopMargin lines are handed on";

  sink = &open();
  testing::internal::CaptureStdout();
  EXPECT_THROW(emit_header_footer(kPageBottom, head, *sink), EarlyEnd);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), error_report("Only one \\hfill allowed."));
  close();
  // Opening again starts QUIRLO.OUT afresh; otherwise the two blank lines of the first half would
  // still be in it.
  EXPECT_EQ(dir_.read("QUIRLO.OUT"), "") << "nothing of the bottom block is handed on";
}
