// The configuration file end to end: where it is found, the form of its
// lines, the checks of its entries and their messages, and what the entries
// do to the pages. Every refused configuration must leave the output of an
// earlier run as it was and print nothing but its report.

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// s right-aligned in a line of width characters.
std::string pad(size_t width, const std::string& s) {
  // The caller must ask for a width of at least s.size(), since the subtraction is unsigned.
  // pad(81, "66") puts 79 blanks before the two digits, so a value can reach an exact line length
  // and still be a valid number once the white space is dropped.
  return std::string(width - s.size(), ' ') + s;
}

// Turns each CR LF into a lone LF, for configurations with the other line end. A CR that no LF
// follows stays.
std::string lf_only(std::string text) {
  // Each pass takes one CR out, so the search from the start comes to an end.
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
    text.erase(at, 1);
  return text;
}

// Expects text to end in CR LF and cuts both characters, so that the last entry ends with the file
// itself.
std::string without_last_line_end(std::string text) {
  text.resize(text.size() - 2);
  return text;
}

// The caller spells out number, name and value, because the program writes them in two ways: "1,
// PageHeight=29" for entries 1 to 8, but "13, Numbered = 2", with blanks around the sign, for 13
// to 15.
std::string range(const std::string& what) {
  return "QUIRLO.CFG, entry " + what + " out of range.";
}

// The two blanks after "corrupt." belong to the message; the comparison is exact.
const char kMissing[] = "\"QUIRLO.CFG\" corrupt.  Some entries missing.";
// The height is part of the text, so this constant fits only configurations with PageHeight=30.
const char kTooSmall[] = "QUIRLO.CFG, PageHeight=30 too small for margins, header and footer.";

// line counts from 1 over the lines of the file as they stand, not over its entries, so comments
// and blank lines before the long one raise it.
std::string too_long(int line) {
  return "Line " + std::to_string(line) +
         " in configuration file QUIRLO.CFG longer than 80 characters.";
}

// The brackets keep an empty argument, or one with blanks in it, recognizable in a failure
// message: "-c" and "" show as " [-c] []".
std::string args_of(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args)
    s += " [" + a + "]";
  return s;
}

// Maps the name of each regular file directly in the scratch directory to its content.
// Subdirectories are not entered, so a configuration in bin or sub is not part of the comparison.
// A directory that can't be opened gives an empty map.
std::map<std::string, std::string> files_in(const Scratch& s) {
  std::map<std::string, std::string> files;
  if (DIR* d = opendir(s.dir().c_str())) {
    while (struct dirent* e = readdir(d)) {
      struct stat st;
      std::string name = e->d_name;
      // lstat does not follow symbolic links, so a link is left out even when it points to a
      // regular file. The same test drops "." and "..".
      if (lstat((s.dir() + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        files[name] = s.read(name);
      }
    }
    closedir(d);
  }
  return files;
}

// Runs quirlo on a.txt after an earlier run's output has been put in place,
// and expects the run to end with message alone, leaving every file as it was.
void expect_refused(const Scratch& s, std::vector<std::string> args, const std::string& message,
                    const std::string& argv0 = QUIRLO_BINARY) {
  // The input and all three possible outputs must exist before the snapshot below. Otherwise a run
  // that emptied or removed an old output could not be told from one that left it alone.
  s.write("a.txt", "text\n");
  s.write("QUIRLO.OUT", "earlier one-sided output\r\n");
  s.write("QUIRLO.ODD", "earlier odd pages\r\n");
  s.write("QUIRLO.EVN", "earlier even pages\r\n");
  std::map<std::string, std::string> before = files_in(s);
  // Taken before the input name is added, so that failures show only the arguments that make up
  // the case.
  std::string shown = args_of(args);
  args.push_back("a.txt");
  RunResult r = s.run(args, argv0);
  // The report must be the whole of standard output, so a banner or progress line printed before
  // the configuration was checked would fail here.
  EXPECT_EQ(visible(r.out), visible(error_report(message))) << "args:" << shown;
  EXPECT_EQ(r.err, "") << "args:" << shown;
  EXPECT_EQ(r.status, 1) << "args:" << shown;
  // Comparing whole maps catches a new file and a deleted one as well as changed content,
  // QUIRLO.CFG and a.txt included.
  EXPECT_EQ(r.files, before) << "args:" << shown;
}

// A small page without margins, header and footer off; the TAB of the input
// line shows TabSize.
Config small_config() {
  // Tests rely on the 30 as the page height: bounds_low in AcceptedFilesRun leaves it alone and
  // expects a page of 30 lines.
  return bare_page("30", "40");
}

// One run that must fail: the text of QUIRLO.CFG, the arguments without the input file, and the
// message without the frame that error_report puts around it.
struct Refusal {
  std::string config;
  std::vector<std::string> args;
  std::string message;
};

// Runs every case even after one has failed, as the checks in expect_refused are EXPECTs. The
// trace adds the configuration's text to each failure, since the arguments alone seldom tell the
// cases apart.
void expect_all_refused(const std::vector<Refusal>& cases) {
  for (const Refusal& c : cases) {
    // A new directory for each case, so that no file of one run can affect the next.
    Scratch s;
    s.write("QUIRLO.CFG", c.config);
    SCOPED_TRACE("QUIRLO.CFG:\n" + visible(c.config));
    expect_refused(s, c.args, c.message);
  }
}

std::string spaces(int n) {
  return std::string(n, ' ');
}
// Output lines end in CR LF, whatever line end the input has.
std::string line(const std::string& s) {
  return s + "\r\n";
}
// n empty output lines: margins, the rest of a header or footer block, or the unused part of a
// page's body.
std::string blank(int n) {
  return repeat("\r\n", n);
}

}  // namespace

TEST(ConfigFile, MissingEntries) {
  // Entries are known by their position, not by a name. A line left with nothing after its comment
  // and white space are dropped is no entry at all, so each of these configurations has only 14 of
  // the 15 entries or fewer.
  Config no_even_header;
  no_even_header.EvenHeader = "";
  Config comment_footer;
  // The white space before the comment is dropped too, so this line counts as blank.
  comment_footer.OddFooter = "   % only a comment";
  Config percent_header;
  // A "%" in the first column starts a comment even where a template is expected, so \page is
  // never seen.
  percent_header.EvenHeader = "%\\page";
  Config blank_template;
  blank_template.OddHeader = " \t ";
  Config no_last;
  no_last.UseFooter = "";
  Config bad_and_missing;  // missing entries are told before bad ones
  // 100 alone would be reported as out of range. The file runs out of entries first, and -tab,
  // which spares entry 8 its check, does not change that.
  bad_and_missing.PageHeight = "100";
  bad_and_missing.EvenHeader = "";
  expect_all_refused({
      {"", {}, kMissing},
      {"% only\r\n% comments\r\n\r\n   \r\n", {}, kMissing},
      {no_last.text(), {}, kMissing},
      {no_even_header.text(), {}, kMissing},  // the later entries move up by one
      {comment_footer.text(), {}, kMissing},
      {percent_header.text(), {}, kMissing},
      {blank_template.text(), {}, kMissing},
      {bad_and_missing.text(), {}, kMissing},
      {bad_and_missing.text(), {"-tab", "4"}, kMissing},
  });
}

TEST(ConfigFile, LinesLongerThanAllowed) {
  // 80 characters before CR LF, 81 before a lone LF, 82 without a line end.
  Config crlf;
  // The three limits are one: 80 characters and CR LF, 81 and LF, or 82 and nothing all make 82 in
  // the file. Here 81 + 2 = 83, one too many, though the value itself is a good 66.
  crlf.PageHeight = pad(81, "66");
  Config lone_lf;
  // Made for lf_only: 82 characters and one LF are again 83.
  lone_lf.Sided = pad(82, "1");
  Config last;
  // Made for without_last_line_end: 83 characters and no line end, on the last line.
  last.UseFooter = pad(83, "1");
  Config much_longer;
  much_longer.BottomMargin = std::string(200, '3');
  Config comment;
  // 3 + 78 = 81 characters. The comment counts towards the length, although the entry is only the
  // "3".
  comment.TopMargin = "3 %" + std::string(78, '-');
  Config late;
  late.Numbered = pad(81, "0");
  // Three lines stand before the long one, so the report must say 4 even though that line holds
  // entry 1.
  std::string after_comments = "% one\r\n\r\n% two\r\n" + crlf.text();
  // 1 + 80 = 81 characters before CR LF: a line without any entry is held to the same limit.
  std::string long_comment_line = "%" + std::string(80, '=') + "\r\n";
  // Config().text() puts one entry on each line, so the line number equals the entry number, 15
  // for UseFooter, and a line added at the end is number 16.
  expect_all_refused({
      {crlf.text(), {}, too_long(1)},
      {after_comments, {}, too_long(4)},  // the line's number, blank and comment lines counted
      {lf_only(lone_lf.text()), {}, too_long(3)},
      {without_last_line_end(last.text()), {}, too_long(15)},
      {much_longer.text(), {}, too_long(5)},
      {comment.text(), {}, too_long(4)},
      {late.text(), {}, too_long(13)},
      {long_comment_line + Config().text(), {}, too_long(1)},
      {"66\r\n80\r\n" + long_comment_line + Config().text(), {}, too_long(3)},
      {Config().text() + long_comment_line, {}, too_long(16)},     // lines after the last entry too
      {Config().text() + std::string(83, 'x'), {}, too_long(16)},  // no line end: 82 allowed
  });
}

TEST(ConfigFile, ValuesOutsideTheirRanges) {
  // Most values lie one step outside a bound; AcceptedFilesRun has the bounds themselves. Others
  // would pass if cut to fewer bits: 65537 and -65535 are both 1 in 16 bits, and 256 is 0 in 8.
  // Text that is no number, a plus sign and more than ten digits are reported as -1, while a lone
  // "-" has no digits and counts as 0.
  struct {
    // A plain function pointer is enough, as the lambdas capture nothing. Each one changes a
    // single field of a default Config.
    void (*set)(Config&);
    std::string message;
  } cases[] = {
      {[](Config& c) { c.PageHeight = "29"; }, range("1, PageHeight=29")},
      {[](Config& c) { c.PageHeight = "81"; }, range("1, PageHeight=81")},
      {[](Config& c) { c.PageHeight = "100"; }, range("1, PageHeight=100")},
      {[](Config& c) { c.PageHeight = "65566"; }, range("1, PageHeight=65566")},  // 30 in 16 bits
      {[](Config& c) { c.PageHeight = "ten"; }, range("1, PageHeight=-1")},
      {[](Config& c) { c.PageHeight = "66 lines"; }, range("1, PageHeight=-1")},
      {[](Config& c) { c.PageHeight = "+66"; }, range("1, PageHeight=-1")},
      {[](Config& c) { c.PageHeight = "99999999999"; }, range("1, PageHeight=-1")},
      {[](Config& c) { c.PageHeight = "-"; }, range("1, PageHeight=0")},
      {[](Config& c) { c.PageWidth = "29"; }, range("2, PageWidth=29")},
      {[](Config& c) { c.PageWidth = "91"; }, range("2, PageWidth=91")},
      {[](Config& c) { c.Sided = "0"; }, range("3, Sided=0")},
      {[](Config& c) { c.Sided = "3"; }, range("3, Sided=3")},
      {[](Config& c) { c.Sided = "65537"; }, range("3, Sided=65537")},
      {[](Config& c) { c.Sided = "-65535"; }, range("3, Sided=-65535")},
      {[](Config& c) { c.TopMargin = "31"; }, range("4, TopMargin=31")},
      {[](Config& c) { c.TopMargin = "-1"; }, range("4, TopMargin=-1")},
      {[](Config& c) { c.BottomMargin = "31"; }, range("5, BottomMargin=31")},
      {[](Config& c) { c.EvenMargin = "41"; }, range("6, EvenMargin=41")},
      {[](Config& c) { c.OddMargin = "41"; }, range("7, OddMargin=41")},
      {[](Config& c) { c.OddMargin = "x"; }, range("7, OddMargin=-1")},
      {[](Config& c) { c.TabSize = "0"; }, range("8, TabSize=0")},
      {[](Config& c) { c.TabSize = "17"; }, range("8, TabSize=17")},
      {[](Config& c) { c.TabSize = "ten"; }, range("8, TabSize=-1")},
      {[](Config& c) { c.Numbered = "2"; }, range("13, Numbered = 2")},
      {[](Config& c) { c.Numbered = "256"; }, range("13, Numbered = 256")},
      {[](Config& c) { c.Numbered = "ten"; }, range("13, Numbered = -1")},
      {[](Config& c) { c.UseHeader = "2"; }, range("14, UseHeader = 2")},
      {[](Config& c) { c.UseFooter = "-1"; }, range("15, UseFooter = -1")},
      {[](Config& c) { c.UseFooter = "0\x1a"; }, range("15, UseFooter = -1")},  // Ctrl-Z is text
  };
  std::vector<Refusal> refusals;
  for (const auto& c : cases) {
    // Starting from the defaults each time leaves one bad entry in the file, so the message can
    // only be about that one.
    Config cfg;
    c.set(cfg);
    refusals.push_back({cfg.text(), {}, c.message});
  }
  expect_all_refused(refusals);
}

TEST(ConfigFile, FirstBadEntryInCheckOrderWins) {
  // Each configuration has at least two faults, and only the one with the lowest entry number may
  // be reported.
  Config one_two;
  one_two.PageHeight = "100";
  one_two.PageWidth = "100";
  Config two_thirteen;
  two_thirteen.PageWidth = "100";
  two_thirteen.Numbered = "2";
  Config eight_thirteen;
  eight_thirteen.TabSize = "0";
  eight_thirteen.Numbered = "2";
  Config seven_eight;
  seven_eight.OddMargin = "99";
  seven_eight.TabSize = "99";
  Config fourteen_fifteen;
  fourteen_fifteen.UseHeader = "2";
  fourteen_fifteen.UseFooter = "2";
  Config fifteen_small;  // a bad entry comes before too few body lines
  fifteen_small.TopMargin = "12";
  // 30 - 12 - 12 leaves nothing once header and footer take their 3 lines each, yet entry 15 must
  // be named: the sum is checked after the single values.
  fifteen_small.BottomMargin = "12";
  fifteen_small.PageHeight = "30";
  fifteen_small.UseFooter = "7";
  expect_all_refused({
      {one_two.text(), {}, range("1, PageHeight=100")},
      {two_thirteen.text(), {}, range("2, PageWidth=100")},
      {eight_thirteen.text(), {}, range("8, TabSize=0")},
      {seven_eight.text(), {}, range("7, OddMargin=99")},
      {fourteen_fifteen.text(), {}, range("14, UseHeader = 2")},
      {fifteen_small.text(), {}, range("15, UseFooter = 7")},
      // The whole file is read before any value is checked.
      {one_two.text() + std::string(90, '%') + "\r\n", {}, too_long(16)},
  });
}

TEST(ConfigFile, SwitchesDoNotRescueBadEntries) {
  Config sided3;
  // -1 or -2 would replace this value, but the file is checked as it is written, so both runs must
  // still be refused. The same goes for the number, header and footer switches below.
  sided3.Sided = "3";
  Config numbered2;
  numbered2.Numbered = "2";
  Config header2;
  header2.UseHeader = "2";
  Config footer9;
  footer9.UseFooter = "9";
  Config tab0;
  // Paired with -num, which has nothing to do with entry 8. Only -tab makes the program pass over
  // that entry.
  tab0.TabSize = "0";
  expect_all_refused({
      {sided3.text(), {"-1"}, range("3, Sided=3")},
      {sided3.text(), {"-2"}, range("3, Sided=3")},
      {numbered2.text(), {"-num-"}, range("13, Numbered = 2")},
      {header2.text(), {"-headfooter-"}, range("14, UseHeader = 2")},
      {footer9.text(), {"-footer+"}, range("15, UseFooter = 9")},
      // -tab leaves entry 8 alone, but not the entries after it.
      {[] {
         // Both entries are bad. With -tab 4 the first is passed over, so the report has to move
         // on to entry 13.
         Config c;
         c.TabSize = "ten";
         c.Numbered = "3";
         return c.text();
       }(),
       {"-tab", "4"},
       range("13, Numbered = 3")},
      {tab0.text(), {"-num"}, range("8, TabSize=0")},
  });
}

TEST(ConfigFile, FewerThanTwoBodyLinesAreRefusedAfterTheSwitches) {
  Config none;  // 30 - 12 - 12 - 3 - 3 = 0 body lines
  // Body lines are PageHeight less both margins, less 3 for the header and 3 for the footer where
  // these are on. At least 2 must remain.
  none.PageHeight = "30";
  none.TopMargin = "12";
  none.BottomMargin = "12";
  Config one = none;
  // 30 - 12 - 11 - 3 - 3 = 1, just below the limit; AcceptedFilesRun has the 2 that pass.
  one.BottomMargin = "11";
  Config quiet = none;  // 6 body lines as written, none with header and footer
  // 30 - 12 - 12 = 6 lines are enough for the file alone. The switches then take 3 + 3 of them, so
  // the sum has to be made with the settings that are really used.
  quiet.UseHeader = "0";
  quiet.UseFooter = "0";
  Config margins;  // no header or footer, 30 - 15 - 14 = 1
  margins.PageHeight = "30";
  margins.TopMargin = "15";
  margins.BottomMargin = "14";
  margins.UseHeader = "0";
  margins.UseFooter = "0";
  // quiet comes twice because the header and the footer can be turned on by one switch or by two,
  // with the same result.
  expect_all_refused({
      {none.text(), {}, kTooSmall},
      {one.text(), {}, kTooSmall},
      {quiet.text(), {"-headfooter+"}, kTooSmall},
      {quiet.text(), {"-header", "-footer"}, kTooSmall},
      {margins.text(), {}, kTooSmall},
  });
}

TEST(ConfigFile, AcceptedFilesRun) {
  Config two;  // exactly 2 body lines: 30 - 12 - 10 - 3 - 3
  two.PageHeight = "30";
  two.TopMargin = "12";
  two.BottomMargin = "10";
  // With header and footer on this gives 0 body lines, so it may run only with the switches that
  // turn both off, leaving 30 - 12 - 12 = 6.
  Config none = two;
  none.BottomMargin = "12";
  // The lowest values allowed. The margins stay 0, so the output line begins with the line number.
  Config bounds_low = small_config();
  bounds_low.PageWidth = "30";
  bounds_low.TabSize = "1";
  bounds_low.Numbered = "1";
  // The highest values allowed, all together. The page still has 80 - 30 - 30 - 3 - 3 = 14 body
  // lines, so the check of the sum does not get in the way.
  Config bounds_high = small_config();
  bounds_high.PageHeight = "80";
  bounds_high.PageWidth = "90";
  bounds_high.Sided = "2";
  bounds_high.TopMargin = "30";
  bounds_high.BottomMargin = "30";
  bounds_high.EvenMargin = "40";
  bounds_high.OddMargin = "40";
  bounds_high.TabSize = "16";
  bounds_high.UseHeader = "1";
  bounds_high.UseFooter = "1";
  Config forms;
  // White space on both sides and a comment are dropped before the number is read, and 066 is 66,
  // not an octal number.
  forms.PageHeight = "\t 066 \t% leading zeros and white space";
  forms.TopMargin = "-";  // no digits: 0
  forms.BottomMargin = "-0";
  Config zero_padded;  // leading zeros do not count towards the ten digits
  // Twelve characters but two digits that count. Compare 99999999999 in ValuesOutsideTheirRanges,
  // whose eleven digits make it -1.
  zero_padded.PageHeight = "000000000066";
  zero_padded.OddMargin = "00000000000000010";
  Config crlf80;
  // This and the next two are the longest lines allowed, one character shorter than those that
  // LinesLongerThanAllowed expects to be refused.
  crlf80.PageHeight = pad(80, "66");
  Config lf81;
  lf81.Sided = pad(81, "1");
  Config last82;
  last82.UseFooter = pad(82, "1");
  Config word_tab;
  // Bad by itself, and so is zero_tab; both are used only with -tab 4, which keeps entry 8 from
  // being read.
  word_tab.TabSize = "ten";
  Config zero_tab;
  zero_tab.TabSize = "0";
  // 1 + 79 = 80 characters, the longest comment line. It is put before and after the entries, to
  // show that neither place disturbs them.
  std::string comment80 = "%" + std::string(79, '=') + "\r\n";
  // What the page of "\ttext" shows of the settings: its height, the line
  // of the text (after the top margin and the header block), the margin, the
  // number field and the TAB's blanks. Two-sided printing puts it in
  // QUIRLO.ODD.
  struct Seen {
    int page_height;
    // An index from 0, so it equals the number of lines above the text: the top margin, plus 3
    // when there is a header.
    int text_line;
    int margin;
    bool numbered;
    int tab_size;
    const char* file;
  };
  // The page of an unchanged Config: 66 lines, the text below 3 lines of margin and 3 of header,
  // 10 blanks of margin, no number and a TAB of 8.
  const Seen defaults = {66, 3 + 3, 10, false, 8, "QUIRLO.OUT"};
  // The sums are written out to show their parts: 12 + 3 is a top margin and a header block, while
  // a 12 alone has no header.
  struct {
    std::string config;
    std::vector<std::string> args;
    Seen seen;
  } cases[] = {
      {two.text(), {}, {30, 12 + 3, 10, false, 8, "QUIRLO.OUT"}},
      {none.text(), {"-headfooter-"}, {30, 12, 10, false, 8, "QUIRLO.OUT"}},          // the check
      {none.text(), {"-header-", "-footer-"}, {30, 12, 10, false, 8, "QUIRLO.OUT"}},  // comes last
      {bounds_low.text(), {}, {30, 0, 0, true, 1, "QUIRLO.OUT"}},
      {bounds_high.text(), {}, {80, 30 + 3, 40, false, 16, "QUIRLO.ODD"}},
      {forms.text(), {}, {66, 0 + 3, 10, false, 8, "QUIRLO.OUT"}},
      {zero_padded.text(), {}, {66, 3 + 3, 10, false, 8, "QUIRLO.OUT"}},
      {crlf80.text(), {}, defaults},
      {lf_only(lf81.text()), {}, defaults},
      {without_last_line_end(last82.text()), {}, defaults},
      {without_last_line_end(Config().text()), {}, defaults},
      {comment80 + Config().text() + comment80, {}, defaults},
      {word_tab.text(), {"-tab", "4"}, {66, 6, 10, false, 4, "QUIRLO.OUT"}},  // entry 8 unread
      {zero_tab.text(), {"-tab", "4"}, {66, 6, 10, false, 4, "QUIRLO.OUT"}},
      {Config().text() + "\x1a\r\n", {}, defaults},  // extra entries are ignored
      {Config().text() + "anything 123 at all\r\n\r\n-5\r\n" + std::string(80, 'z'), {}, defaults},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", c.config);
    s.write("a.txt", "\ttext\n");
    std::vector<std::string> args = c.args;
    args.push_back("a.txt");
    RunResult r = s.run(args);
    SCOPED_TRACE("QUIRLO.CFG:\n" + visible(c.config));
    // The ASSERTs end the test at the first failure, as the lines below index into output that
    // might not be there.
    ASSERT_EQ(r.status, 0) << visible(r.out);
    // files[...] would create an empty entry for a missing name, so the file's presence is checked
    // first.
    ASSERT_EQ(r.files.count(c.seen.file), 1u);
    std::vector<std::string> lines = lines_of(r.files[c.seen.file]);
    // The output must be exactly one page long. This also keeps the index below within the vector.
    ASSERT_EQ(lines.size(), static_cast<size_t>(c.seen.page_height));
    // The TAB comes first in the input line and its stops count from the start of the text, so it
    // always gives the full TabSize in blanks, whatever margin and number field stand before it.
    EXPECT_EQ(lines[c.seen.text_line], spaces(c.seen.margin) + (c.seen.numbered ? "1  " : "") +
                                           spaces(c.seen.tab_size) + "text");
  }
}

TEST(ConfigFile, Utf8MarkAtTheVeryStartIsSkipped) {
  // The three bytes of U+FEFF in UTF-8, which some editors put at the start of a text file.
  const std::string mark = "\xEF\xBB\xBF";
  Config first80;
  // With the mark this line has 83 bytes before CR LF, but it counts as 80 and must pass; first81
  // is one too long even without the mark.
  first80.PageHeight = pad(80, "66");
  Config first81;
  first81.PageHeight = pad(81, "66");
  Config narrow = small_config();
  narrow.PageWidth = "30";
  std::ifstream in(std::string(QUIRLO_EXAMPLES) + "/QUIRLO.CFG", std::ios::binary);
  std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that could not be opened would leave the string empty, and the case below would then
  // test a mark with nothing after it.
  ASSERT_FALSE(shipped.empty());
  // A mark anywhere but at the very start is part of the value, which is then no number and reads
  // as -1. In the last case substr(8) leaves out the first two lines, four characters each with CR
  // LF, as the new lines take their place.
  struct {
    std::string config;
    std::string message;  // "" when the configuration is accepted
  } cases[] = {
      {mark + narrow.text(), ""},
      {mark + first80.text(), ""},  // the mark is not counted in the line
      {mark + "% a comment\r\n" + narrow.text(), ""},
      {mark + shipped, ""},
      {mark + first81.text(), too_long(1)},
      {mark + mark + narrow.text(), range("1, PageHeight=-1")},  // only one mark is skipped
      {"66\r\n" + mark + "80\r\n" + Config().text().substr(8), range("2, PageWidth=-1")},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", c.config);
    SCOPED_TRACE("QUIRLO.CFG:\n" + visible(c.config));
    if (!c.message.empty()) {
      // expect_refused writes its own a.txt and old outputs, so nothing needs to be prepared here.
      expect_refused(s, {}, c.message);
      continue;
    }
    s.write("a.txt", "text\n");
    RunResult r = s.run({"a.txt"});
    EXPECT_EQ(r.status, 0) << visible(r.out);
    if (c.config.find("\\ptime") != std::string::npos) continue;  // the run's minute may differ
    // The same configuration without its first three bytes, in a directory of its own, gives the
    // pages to compare with. This covers settings that a check of the exit status would miss.
    Scratch plain;
    plain.write("QUIRLO.CFG", c.config.substr(mark.size()));
    plain.write("a.txt", "text\n");
    EXPECT_EQ(r.files["QUIRLO.OUT"], plain.run({"a.txt"}).files["QUIRLO.OUT"])
        << "the same pages as without the mark";
  }
}

TEST(ConfigFile, EntriesShowInThePages) {
  // Each case changes the small page, whose header is off and whose margins are 0, so the text
  // stands on the very first line unless the case moves it. A header adds three lines: its own and
  // two blank ones.
  struct {
    void (*set)(Config&);
    std::vector<std::string> args;
    // Only the top of the page is given; the lines after these are not compared.
    std::vector<std::string> first_lines;
  } cases[] = {
      // A "%" ends a template; white space around it goes.
      {[](Config& c) {
         c.OddHeader = "  Page % of";
         c.UseHeader = "1";
       },
       {},
       {"Page", "", "", spaces(8) + "x"}},
      {[](Config& c) {
         c.OddHeader = "\t[\\page]\t\t";
         c.UseHeader = "1";
       },
       {},
       {"[1]", "", "", spaces(8) + "x"}},
      {[](Config& c) { c.TabSize = "4"; }, {}, {"    x"}},
      {[](Config& c) { c.TabSize = "ten"; }, {"-tab", "3"}, {"   x"}},
      {[](Config& c) { c.TabSize = "16"; }, {"-tab", "2"}, {"  x"}},  // -tab wins over the file
      {[](Config& c) {
         c.TopMargin = "2";
         c.OddMargin = "007";
       },
       {},
       {"", "", spaces(7 + 8) + "x"}},
  };
  for (const auto& c : cases) {
    // A new copy for each case, so the change made by one does not reach the next.
    Config cfg = small_config();
    c.set(cfg);
    Scratch s;
    s.write("QUIRLO.CFG", cfg.text());
    s.write("a.txt", "\tx\n");
    std::vector<std::string> args = c.args;
    args.push_back("a.txt");
    RunResult r = s.run(args);
    ASSERT_EQ(r.status, 0) << visible(r.out);
    std::vector<std::string> lines = lines_of(r.files["QUIRLO.OUT"]);
    // Cuts the page down to the lines that are expected. Output that is too short is filled up
    // with empty lines instead, so the comparison stays well defined.
    lines.resize(c.first_lines.size());
    EXPECT_EQ(lines, c.first_lines) << "QUIRLO.CFG:\n" << visible(cfg.text());
  }
}

TEST(ConfigFile, MessagesNameTheFileOrItsPath) {
  // Range messages show ConfigFileName as given; the others the path opened.
  // "@" stands for the scratch directory, the program's directory being @/bin.
  Config bad;
  bad.PageHeight = "100";
  Config missing;
  missing.UseFooter = "";
  Config too_long_line;
  too_long_line.PageWidth = pad(81, "80");
  Config small;
  small.PageHeight = "30";
  // 30 - 12 - 12 - 3 - 3 = 0, so this fails only in the check of the sum.
  small.TopMargin = "12";
  small.BottomMargin = "12";
  std::string long_name(70, 'n');

  // x.cfg is not in the current directory and is found in the program's, so name and opened path
  // differ. sub/y.cfg is found from the current directory, so both are the same text and no "@" is
  // needed. The name of 70 characters must appear in full.
  struct {
    std::string name;  // where the configuration is written
    std::string c_value;
    std::string config;
    std::string message;
  } cases[] = {
      {"bin/x.cfg", "x.cfg", bad.text(), "x.cfg, entry 1, PageHeight=100 out of range."},
      {"bin/x.cfg", "x.cfg", missing.text(), "\"@/bin/x.cfg\" corrupt.  Some entries missing."},
      {"bin/x.cfg", "x.cfg", too_long_line.text(),
       "Line 2 in configuration file @/bin/x.cfg longer than 80 characters."},
      {"bin/x.cfg", "x.cfg", small.text(),
       "x.cfg, PageHeight=30 too small for margins, header and footer."},
      {"sub/y.cfg", "sub/y.cfg", bad.text(), "sub/y.cfg, entry 1, PageHeight=100 out of range."},
      {"sub/y.cfg", "sub/y.cfg", missing.text(), "\"sub/y.cfg\" corrupt.  Some entries missing."},
      {long_name, long_name, bad.text(), long_name + ", entry 1, PageHeight=100 out of range."},
  };
  for (const auto& c : cases) {
    Scratch s;
    // Both directories are made for every case, before the configuration is written into one of
    // them.
    ASSERT_EQ(mkdir((s.dir() + "/bin").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((s.dir() + "/sub").c_str(), 0700), 0);
    s.write(c.name, c.config);
    std::string message = c.message;
    // One replacement is enough, since no message here has more than one "@".
    if (size_t at = message.find('@'); at != std::string::npos) message.replace(at, 1, s.dir());
    SCOPED_TRACE("written as " + c.name);
    // No program is put at this path. It is only the argv0 that the run is given, from which the
    // program's directory follows.
    expect_refused(s, {"-c", c.c_value}, message, s.dir() + "/bin/quirlo");
  }
}

TEST(ConfigFile, WorkedExample) {
  // \ptime is the footer of even pages. No run here prints it, as the two-sided run has its
  // footers off and the one-sided run uses the odd footer, so the result does not depend on the
  // clock.
  const std::string example =
      "% Layout for the office printer\r\n"
      "66          % lines per page\r\n"
      "80\r\n"
      "2           % two-sided\r\n"
      "3\r\n"
      "3\r\n"
      "5           % even pages\r\n"
      "10\r\n"
      "8\r\n"
      "\r\n"
      "\\page\\hfill\\filename\r\n"
      "   \\filename\\hfill\\page    % odd pages\r\n"
      "\\ptime\r\n"
      "\\hfill\\ftime\r\n"
      "1           % line numbers\r\n"
      "1\r\n"
      "0\r\n"
      "% end\r\n";
  // The first line has a TAB after one character, so it takes 7 blanks to reach the stop at 8.
  // With 60 lines in all, the line numbers are two digits wide.
  std::string input = "a\tb\n";
  for (int i = 2; i <= 60; ++i)
    input += "line " + std::to_string(i) + "\n";
  // The printed form of input line i, with the TAB already turned into blanks.
  auto text = [](int i) { return i == 1 ? std::string("a       b") : "line " + std::to_string(i); };
  // Right-aligned in two digits and followed by two blanks: " 9  " and "10  ".
  auto number = [](int i) { return (i < 10 ? " " : "") + std::to_string(i) + "  "; };

  // Two-sided, 57 body lines, numbers two digits wide, no footer.
  std::string odd = blank(3) + line(spaces(10) + "A.TXT" + spaces(74) + "1") + blank(2);
  // 66 - 3 - 3 - 3 = 57 body lines. The header fills the page width of 80: 5 for A.TXT, 74 blanks
  // and 1 for the page number, all after the margin of 10.
  for (int i = 1; i <= 57; ++i)
    odd += line(spaces(10) + number(i) + text(i));
  odd += blank(3);
  // The even page has the margin of 5 and the mirrored header. It is page 2, though it stands
  // first in its file.
  std::string even = blank(3) + line(spaces(5) + "2" + spaces(74) + "A.TXT") + blank(2);
  for (int i = 58; i <= 60; ++i)
    even += line(spaces(5) + number(i) + text(i));
  // Three of the 57 body lines are used, so 54 remain, and the bottom margin adds 3.
  even += blank(54 + 3);

  // With -1 -num- -footer+: one-sided, 54 body lines, the odd footer on every page.
  std::string out;
  for (int page = 1; page <= 2; ++page) {
    out += blank(3) + line(spaces(10) + "A.TXT" + spaces(74) + std::to_string(page)) + blank(2);
    int first = page == 1 ? 1 : 55;
    int last = page == 1 ? 54 : 60;
    for (int i = first; i <= last; ++i)
      out += line(spaces(10) + text(i));
    // Nothing on the first page, and 54 - 6 = 48 lines on the second.
    out += blank(54 - (last - first + 1));
    out += blank(2) + line(spaces(10 + 62) + "Mar/05/1997, 09:07") + blank(3);
  }

  // The same file and input are run twice. The second run shows three entries overruled by
  // switches while everything else in the file stays in force.
  struct {
    std::vector<std::string> args;
    std::map<std::string, std::string> outputs;
    std::string closing;
  } cases[] = {
      {{},
       {{"QUIRLO.ODD", odd}, {"QUIRLO.EVN", even}},
       "Output written to QUIRLO.EVN and QUIRLO.ODD."},
      {{"-1", "-num-", "-footer+"}, {{"QUIRLO.OUT", out}}, "Output written to QUIRLO.OUT."},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", example);
    s.write("a.txt", input);
    // The number is 09:07:31 in UTC: 9925 days make 857520000 seconds, and 32851 are left. It has
    // to be set after a.txt is written, since writing would replace it, and the footer shows it
    // without the seconds.
    struct timespec times[2] = {{857552851, 0}, {857552851, 0}};  // Mar/05/1997, 09:07:31
    ASSERT_EQ(utimensat(AT_FDCWD, (s.dir() + "/a.txt").c_str(), times, 0), 0);
    std::vector<std::string> args = c.args;
    args.push_back("a.txt");
    RunResult r = s.run(args);
    std::string shown = args_of(c.args);
    EXPECT_EQ(r.status, 0) << "args:" << shown << "\n" << visible(r.out);
    std::string closing = "\n\n" + c.closing + "\n\n";
    // Compares only the end of the console output. The min keeps the start of substr within the
    // string when the output is shorter than the closing lines, so that the check fails instead of
    // throwing.
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), closing.size())), closing);
    // Only the outputs should be left after these two are removed. The count below then shows that
    // the two-sided run wrote no QUIRLO.OUT and the one-sided run no other file.
    r.files.erase("QUIRLO.CFG");
    r.files.erase("a.txt");
    ASSERT_EQ(r.files.size(), c.outputs.size()) << "args:" << shown;
    for (const auto& [name, content] : c.outputs) {
      EXPECT_EQ(visible(r.files[name]), visible(content)) << name << ", args:" << shown;
    }
  }
}

TEST(ConfigLookup, CurrentDirectoryFirstThenProgramDir) {
  Scratch s;
  ASSERT_EQ(mkdir((s.dir() + "/bin").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((s.dir() + "/bin/sub").c_str(), 0700), 0);
  std::string argv0 = s.dir() + "/bin/quirlo";
  // Each configuration prints its own place as the header, so the first line of the output tells
  // which file was read.
  auto with_header = [](const char* header) {
    Config c = small_config();
    c.OddHeader = header;
    c.UseHeader = "1";
    return c.text();
  };
  s.write("QUIRLO.CFG", with_header("HERE"));
  s.write("bin/QUIRLO.CFG", with_header("BIN"));
  s.write("bin/sub/my.cfg", with_header("BIN SUB"));
  s.write(".quirlo", with_header("DOT"));
  s.write("a.txt", "text\n");
  // Gives the first line of the page, which is the header because the top margin is 0, or the
  // console output if the run failed. One EXPECT_EQ can thus check either outcome.
  auto header_of = [&](std::vector<std::string> args) {
    args.push_back("a.txt");
    RunResult r = s.run(args, argv0);
    if (r.status != 0) return visible(r.out);
    std::vector<std::string> lines = lines_of(r.files["QUIRLO.OUT"]);
    return lines.empty() ? std::string("<empty QUIRLO.OUT>") : lines[0];
  };
  EXPECT_EQ(header_of({}), "HERE");
  // There is no sub directory in the current one, so the program's directory is tried next, and
  // "sub/" is kept when the two are joined.
  EXPECT_EQ(header_of({"-c", "sub/my.cfg"}), "BIN SUB");  // the name keeps its directory
  EXPECT_EQ(header_of({"-c", ".quirlo"}), "DOT");
  EXPECT_EQ(header_of({"-c", s.dir() + "/bin/sub/my.cfg"}), "BIN SUB");
  // An absolute name means that file only, never one below the program's
  // directory: "@/bin" + "/quirlo-absent.cfg" is not tried.
  s.write("bin/quirlo-absent.cfg", with_header("JOINED"));
  EXPECT_EQ(header_of({"-c", "/quirlo-absent.cfg"}),
            visible(error_report("Can't open \"/quirlo-absent.cfg\".")));
  // Has to come after the first check, which needs this file. Without it the same call falls back
  // to the one beside the program.
  ASSERT_EQ(unlink((s.dir() + "/QUIRLO.CFG").c_str()), 0);
  EXPECT_EQ(header_of({}), "BIN");
}

TEST(ConfigLookup, UnopenableConfigurations) {
  // An installed file could be found where these cases need the search to fail.
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  struct {
    std::string argv0;  // "@" stands for the scratch directory
    std::vector<std::string> args;
    // Made in the order given, one level at a time, so "bin" has to come before "bin/QUIRLO.CFG".
    std::vector<std::string> directories;
    std::string message;
  } cases[] = {
      // A name given with -c and found nowhere: the report names every place
      // tried (without -c, the built-in settings take over).
      {"/nowhere/quirlo", {"-c", "QUIRLO.CFG"}, {}, config_not_found("QUIRLO.CFG", "/nowhere/")},
      {"/nowhere/quirlo", {"-c", "my.cfg"}, {}, config_not_found("my.cfg", "/nowhere/")},
      {"/nowhere/quirlo",
       {"-c", "sub/my.cfg"},
       {"sub"},
       config_not_found("sub/my.cfg", "/nowhere/")},
      {"@/bin/quirlo", {"-c", "my.cfg"}, {"bin"}, config_not_found("my.cfg", "@/bin/")},
      // An absolute name is tried and named as it is, and nowhere else; so is
      // an empty one, which joined to a directory would name the directory.
      {"/nowhere/quirlo", {"-c", "/nonexistent/x.cfg"}, {}, "Can't open \"/nonexistent/x.cfg\"."},
      {"@/bin/quirlo", {"-c", "@/sub/x.cfg"}, {"bin", "sub"}, "Can't open \"@/sub/x.cfg\"."},
      {"/nowhere/quirlo", {"-c", ""}, {}, "Can't open \"\"."},
      {"@/bin/quirlo", {"-c", ""}, {"bin"}, "Can't open \"\"."},
      // A directory exists, but cannot be opened as a file.
      {"/nowhere/quirlo", {}, {"QUIRLO.CFG"}, "Can't open \"QUIRLO.CFG\"."},
      {"@/bin/quirlo", {}, {"bin", "bin/QUIRLO.CFG"}, "Can't open \"@/bin/QUIRLO.CFG\"."},
      {"@/bin/quirlo", {"-c", "@/sub"}, {"bin", "sub"}, "Can't open \"@/sub\"."},
      // It opens, but cannot be read.
      {"/nowhere/quirlo", {"-c", "/proc/self/mem"}, {}, "Can't read \"/proc/self/mem\"."},
  };
  for (const auto& c : cases) {
    Scratch s;
    // Replaces every "@", in arguments, argv0 and message alike. It ends only if the scratch
    // directory's own path has no "@" in it.
    auto place = [&](std::string text) {
      for (size_t at; (at = text.find('@')) != std::string::npos;)
        text.replace(at, 1, s.dir());
      return text;
    };
    for (const std::string& d : c.directories) {
      ASSERT_EQ(mkdir((s.dir() + "/" + d).c_str(), 0700), 0);
    }
    std::vector<std::string> args;
    for (const std::string& a : c.args)
      args.push_back(place(a));
    // Shows the arguments with their "@" still in place, so that a failure can be matched with its
    // line in the table.
    SCOPED_TRACE("argv0 " + c.argv0 + ", args:" + args_of(c.args));
    // A directory called QUIRLO.CFG does not disturb the file comparison, as files_in takes
    // regular files only.
    expect_refused(s, args, place(c.message), place(c.argv0));
  }
}

namespace {

// The counterpart of range() for values from the command line, with the same numbers and names
// after a different beginning.
std::string set_range(const std::string& what) {
  return "-set, entry " + what + " out of range.";
}

}  // namespace

// -set is checked as the file is, after it; its messages name "-set" where
// the file's name the file, since the value is not the file's.
TEST(SetOption, BadValuesAreRefusedAsTheFilesAre) {
  // Bad in entry 1, to show that a good -set for that entry does not hide it and that a bad -set
  // for another is not reported before it.
  Config file_bad;
  file_bad.PageHeight = "100";
  const std::string ok = Config().text();
  // One character more than a template may have; IsTheEntryOfTheFile has the 80 that are accepted.
  const std::string too_long_template(81, 't');
  // Name and value stay one argument, so blanks, TABs and line ends within the value reach the
  // program as they are.
  auto set = [](const std::string& entry_value) {
    return std::vector<std::string>{"-set", entry_value};
  };
  auto template_error = [](const std::string& what) { return "-set, entry 10, OddHeader " + what; };
  // White space is not dropped here as it is in the file: "PageHeight= 66" is no number and reads
  // as -1. "PageHeight=" has no digits and is 0, where an empty line in the file would be a
  // missing entry. Messages use the entry's own spelling even for "usefooter". With both margins
  // at 30 the sum is 66 - 30 - 30 - 3 - 3 = 0, and that message still names the file.
  expect_all_refused({
      {ok, set("PageHeight=100"), set_range("1, PageHeight=100")},
      {ok, set("PageHeight=29"), set_range("1, PageHeight=29")},
      {ok, set("PageHeight=65566"), set_range("1, PageHeight=65566")},
      {ok, set("PageHeight=ten"), set_range("1, PageHeight=-1")},  // not a number
      {ok, set("PageHeight=66 lines"), set_range("1, PageHeight=-1")},
      {ok, set("PageHeight= 66"), set_range("1, PageHeight=-1")},
      {ok, set("PageHeight=+66"), set_range("1, PageHeight=-1")},
      {ok, set("PageHeight="), set_range("1, PageHeight=0")},
      {ok, set("PageWidth=91"), set_range("2, PageWidth=91")},
      {ok, set("Sided=3"), set_range("3, Sided=3")},
      {ok, {"-set", "Sided=3", "-1"}, set_range("3, Sided=3")},  // a switch mends nothing
      {ok, set("TopMargin=-1"), set_range("4, TopMargin=-1")},
      {ok, set("BottomMargin=31"), set_range("5, BottomMargin=31")},
      {ok, set("EvenMargin=41"), set_range("6, EvenMargin=41")},
      {ok, set("OddMargin=41"), set_range("7, OddMargin=41")},
      {ok, set("TabSize=0"), set_range("8, TabSize=0")},
      {ok, {"-tab", "4", "-set", "TabSize=17"}, set_range("8, TabSize=17")},
      {ok, set("Numbered=2"), set_range("13, Numbered = 2")},
      {ok, {"-num-", "-set", "Numbered=2"}, set_range("13, Numbered = 2")},
      {ok, set("UseHeader=-1"), set_range("14, UseHeader = -1")},
      {ok, set("usefooter=x"), set_range("15, UseFooter = -1")},
      // The first bad entry in the entries' order, whatever the order given.
      {ok, {"-set", "UseFooter=5", "-set", "PageWidth=5"}, set_range("2, PageWidth=5")},
      // The last value given counts.
      {ok, {"-set", "PageHeight=60", "-set", "PageHeight=99"}, set_range("1, PageHeight=99")},
      // The file is checked first, and -set cannot mend it.
      {file_bad.text(), set("PageHeight=60"), range("1, PageHeight=100")},
      {file_bad.text(), set("PageWidth=100"), range("1, PageHeight=100")},
      // Nor can the file mend a bad -set, nor -set the sum of the page.
      {ok,
       {"-set", "TopMargin=30", "-set", "BottomMargin=30"},
       "QUIRLO.CFG, PageHeight=66 too small for margins, header and footer."},
      // A template must be what a configuration line can hold.
      {ok, set("OddHeader=" + too_long_template), template_error("longer than 80 characters.")},
      {ok, set("OddHeader="), template_error("is empty; \\hfill alone gives a blank line.")},
      {ok, set("OddHeader= \\page"),
       template_error("begins or ends with white space, which a configuration file drops.")},
      {ok, set("OddHeader=\\page\t"),
       template_error("begins or ends with white space, which a configuration file drops.")},
      {ok, set("OddHeader=\\page\r"),
       template_error("begins or ends with white space, which a configuration file drops.")},
      {ok, set("OddHeader=100% \\page"),
       template_error("holds \"%\", which starts a comment in a configuration file.")},
      {ok, set("OddHeader=\\page\nx"), template_error("holds a line end.")},
      {ok, set("EvenFooter=x%"),
       "-set, entry 11, EvenFooter holds \"%\", which starts a comment in a configuration file."},
  });
}

// A run with -set NAME=VALUE is the run whose file holds VALUE as entry
// NAME: the same pages, console and closing lines, for every kind of entry.
TEST(SetOption, IsTheEntryOfTheFile) {
  // Header and footer are off in this page, so the templates set next show only in cases that turn
  // them on. HEAD and FOOT in the output would mean that a changed template was not used.
  Config base = small_config();
  base.EvenHeader = base.OddHeader = "HEAD \\page";
  base.EvenFooter = base.OddFooter = "FOOT \\page/\\npages";
  // args go to the run on the unchanged file, set makes the same change in the file of the other
  // run, and switches are those of args that are not -set. "OddFooter=a=b" shows that only the
  // first "=" divides name from value.
  struct {
    std::vector<std::string> args;
    void (*set)(Config&);
    std::vector<std::string> switches;  // on both runs, after the -set arguments
  } cases[] = {
      {{"-set", "PageHeight=45"}, [](Config& c) { c.PageHeight = "45"; }, {}},
      {{"-set", "PageWidth=030"}, [](Config& c) { c.PageWidth = "30"; }, {}},
      {{"-set", "Sided=2"}, [](Config& c) { c.Sided = "2"; }, {}},
      {{"-set", "TopMargin=4"}, [](Config& c) { c.TopMargin = "4"; }, {}},
      {{"-set", "BottomMargin=5"}, [](Config& c) { c.BottomMargin = "5"; }, {}},
      {{"-set", "EvenMargin=7", "-set", "Sided=2"},
       [](Config& c) {
         c.EvenMargin = "7";
         c.Sided = "2";
       },
       {}},
      {{"-set", "OddMargin=3"}, [](Config& c) { c.OddMargin = "3"; }, {}},
      {{"-set", "TabSize=3"}, [](Config& c) { c.TabSize = "3"; }, {}},
      {{"-set", "Numbered=1"}, [](Config& c) { c.Numbered = "1"; }, {}},
      {{"-set", "UseHeader=1"}, [](Config& c) { c.UseHeader = "1"; }, {}},
      {{"-set", "UseFooter=1"}, [](Config& c) { c.UseFooter = "1"; }, {}},
      {{"-set", "OddHeader=\\filename\\hfill\\page", "-set", "UseHeader=1"},
       [](Config& c) {
         c.OddHeader = "\\filename\\hfill\\page";
         c.UseHeader = "1";
       },
       {}},
      {{"-set", "EvenHeader=Page \\page\tof\t\\npages", "-2", "-header"},
       [](Config& c) { c.EvenHeader = "Page \\page\tof\t\\npages"; },
       {"-2", "-header"}},
      {{"-set", "OddFooter=a=b", "-footer"}, [](Config& c) { c.OddFooter = "a=b"; }, {"-footer"}},
      // The longest template that -set takes.
      {{"-set", "EvenFooter=x", "-set", "OddFooter=" + std::string(80, '-'), "-set", "PageWidth=80",
        "-footer"},
       [](Config& c) {
         c.EvenFooter = "x";
         c.OddFooter = std::string(80, '-');
         c.PageWidth = "80";
       },
       {"-footer"}},
      {{"-set", "oddheader=" + std::string("\\page") + std::string(75, '='), "-set", "PageWidth=80",
        "-header"},
       [](Config& c) {
         c.OddHeader = "\\page" + std::string(75, '=');
         c.PageWidth = "80";
       },
       {"-header"}},
      // Names and the option word in any letter case; the last value counts.
      {{"-SET", "pageheight=50", "-Set", "PAGEHEIGHT=40"},
       [](Config& c) { c.PageHeight = "40"; },
       {}},
      // The switches come after -set, wherever they stand.
      {{"-set", "Sided=2", "-1"}, [](Config& c) { c.Sided = "2"; }, {"-1"}},
      {{"-1", "-set", "Sided=2"}, [](Config& c) { c.Sided = "2"; }, {"-1"}},
      {{"-num-", "-set", "Numbered=1"}, [](Config& c) { c.Numbered = "1"; }, {"-num-"}},
      {{"-tab", "2", "-set", "TabSize=5"}, [](Config& c) { c.TabSize = "5"; }, {"-tab", "2"}},
      {{"-set", "UseHeader=1", "-header-"}, [](Config& c) { c.UseHeader = "1"; }, {"-header-"}},
  };
  for (const auto& c : cases) {
    Config changed = base;
    c.set(changed);
    RunResult runs[2];
    // Run 0 has the changed file and only the switches; run 1 has the base file and the full
    // arguments. Each gets its own directory.
    for (int with_set = 0; with_set < 2; ++with_set) {
      Scratch s;
      s.write("QUIRLO.CFG", (with_set ? base : changed).text());
      s.write("a.txt", "\tx\n" + numbered_text(2, 40));
      std::vector<std::string> args = with_set ? c.args : c.switches;
      args.push_back("a.txt");
      runs[with_set] = s.run(args);
      // The two configurations differ on purpose, so they are taken out before the files are
      // compared.
      runs[with_set].files.erase("QUIRLO.CFG");
    }
    std::string shown = args_of(c.args);
    // Checked by itself because two runs that failed in the same way would pass the comparisons
    // below.
    EXPECT_EQ(runs[1].status, 0) << "args:" << shown << "\n" << visible(runs[1].out);
    EXPECT_EQ(runs[1].out, runs[0].out) << "args:" << shown;
    EXPECT_EQ(visible(runs[1].err), visible(runs[0].err)) << "args:" << shown;
    EXPECT_EQ(runs[1].files, runs[0].files) << "args:" << shown;
  }
}
