// The command line end to end: what a wrong command line prints and leaves
// behind, and what the switches change in the pages. The switches are watched
// through the output (numbers, header and footer lines, which files exist, the
// width of a TAB), never through the settings record.

#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

// Everything off, one-sided, no margins: whatever a switch turns on shows.
Config quiet_config() {
  // observe() depends on this page size: it wants at least 30 lines and looks for the footer in
  // the thirtieth.
  Config c = bare_page("30", "30");
  // The texts are set although quiet pages leave them out, so that -header or -footer alone is
  // enough to make them show.
  c.EvenHeader = c.OddHeader = "HEAD";
  c.EvenFooter = c.OddFooter = "FOOT";
  return c;
}

// Everything on, two-sided: whatever a switch turns off shows.
Config loud_config() {
  // Built on the quiet one, so page size and texts are the same in both and observe() can read the
  // pages of either.
  Config c = quiet_config();
  c.Sided = "2";
  c.Numbered = "1";
  c.UseHeader = "1";
  c.UseFooter = "1";
  return c;
}

// A directory with QUIRLO.CFG (quiet), loud.cfg, and the input a.txt, a TAB
// before an x.
struct Fixture {
  // Tests reach in here to add files of their own and to start runs in the directory.
  Scratch s;
  Fixture() {
    // Tests that count the files left after a run start from the three written here; a new file in
    // the fixture changes those counts.
    s.write("QUIRLO.CFG", quiet_config().text());
    s.write("loud.cfg", loud_config().text());
    // The characters before the x on the page are the expanded TAB, so the column of the x is the
    // TAB size in force.
    s.write("a.txt", "\tx\n");
  }
};

// What the first page of a run shows, as "sided=1 num=0 header=0 footer=0
// tab=8", or the run's status and report when it made no pages.
std::string observe(const RunResult& r) {
  // Both strings stay empty when neither output file exists; the line count is then too small and
  // the report of the run is returned instead.
  std::string file;
  std::string sided;
  // The output name tells how the pages were made: one-sided runs write QUIRLO.OUT, two-sided ones
  // put page 1, an odd page, in QUIRLO.ODD.
  if (r.files.count("QUIRLO.OUT") != 0) {
    file = r.files.at("QUIRLO.OUT");
    sided = "1";
  } else if (r.files.count("QUIRLO.ODD") != 0) {
    file = r.files.at("QUIRLO.ODD");
    sided = "2";
  }
  std::vector<std::string> lines = lines_of(file);
  // Fewer than 30 lines would put lines[29] out of range. Returning status and report as text also
  // makes a failed comparison show why there were no pages.
  if (r.status != 0 || lines.size() < 30) {
    return "status " + std::to_string(r.status) + ": " + visible(r.out);
  }
  bool header = lines[0] == "HEAD";
  bool footer = lines[29] == "FOOT";
  // With a header the body is looked for at index 3, without one at index 0; a change in the space
  // the header takes must be followed here.
  std::string body = lines[header ? 3 : 0];
  // A number shows as "1" and two blanks. The prefix is cut off so that the x is counted from the
  // start of the text: with a TAB of 8 it stands at index 11 of a numbered line and at 8 after the
  // cut.
  bool numbered = body.rfind("1  ", 0) == 0;
  if (numbered) body = body.substr(3);
  // If there is no x, find gives npos and the tab value becomes a huge number, which matches no
  // expected string.
  return "sided=" + sided + " num=" + (numbered ? "1" : "0") + " header=" + (header ? "1" : "0") +
         " footer=" + (footer ? "1" : "0") + " tab=" + std::to_string(body.find('x'));
}

// Resolves links and returns the directory with its closing slash, as in "/a/b/quirlo" to "/a/b/".
// If the path can't be resolved, r is empty, rfind gives npos, npos + 1 wraps to 0 and the result
// is "", which callers can test for.
std::string real_dir_of(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  std::string r = real != nullptr ? real : "";
  // realpath allocates the buffer when given a null one, so it is freed here; free accepts the
  // null of a failed call.
  std::free(real);
  return r.substr(0, r.rfind('/') + 1);
}

// Formats a time the way the page header shows it, 18 characters such as "Mar/05/1997, 09:07". It
// works in UTC, so a comparison holds only if the run under test shows its times in UTC too.
std::string stamp(time_t t) {
  char buf[64];
  struct tm tm;
  gmtime_r(&t, &tm);
  strftime(buf, sizeof buf, "%b/%d/%Y, %H:%M", &tm);
  return buf;
}

}  // namespace

namespace {

// What the console says about the argument that is wrong.
std::string unknown(const std::string& arg) {
  // The argument is quoted as it was typed, letter case included. Console lines end in CR LF,
  // unlike the reports on standard output, which use a bare LF.
  return "Unknown option \"" + arg + "\".\r\n";
}
std::string after_file(const std::string& arg) {
  return "Option \"" + arg + "\" after the file name; options come first.\r\n";
}
// For a command line whose last argument is an option word where the file name belongs, as in "-c
// loud.cfg -tab".
std::string no_file(const std::string& arg) {
  return "No file name after \"" + arg + "\".\r\n";
}
// For an option whose value would have to be the last argument: in "-tab a.txt" the name can't
// serve as both value and file, so the value is what is reported missing.
std::string no_value(const std::string& arg) {
  return "Option \"" + arg + "\" needs a value, then the file name.\r\n";
}
// Anything but plain digits giving 1 to 16 ends here, a sign or the empty string included.
// "--help" does too when it stands in the place of the value, since it is then not read as an
// option.
std::string bad_tab(const std::string& value) {
  return "Bad TAB size \"" + value + "\" (1..16).\r\n";
}
// The name is what stands before the first "=", blanks kept: "NumberedX=1=2" gives "NumberedX" and
// "=60" gives an empty name. The whole argument is quoted beside it.
std::string unknown_entry(const std::string& name, const std::string& arg) {
  return "Unknown entry \"" + name + "\" in \"-set " + arg +
         "\"; the entries are\r\n"
         "  PageHeight, PageWidth, Sided, TopMargin, BottomMargin, EvenMargin,\r\n"
         "  OddMargin, TabSize, EvenHeader, OddHeader, EvenFooter, OddFooter,\r\n"
         "  Numbered, UseHeader, UseFooter.\r\n";
}
// Only for an argument with no "=" at all; one that begins with "=" counts as an unknown entry
// with an empty name.
std::string no_equals(const std::string& arg) {
  return "Option \"-set\" needs NAME=VALUE, not \"" + arg + "\".\r\n";
}

}  // namespace

// A wrong command line gives the usage text on standard output, one line about the first wrong
// argument on the console, and status 2. The order of the checks matters as much as the messages,
// so several rows hold two mistakes and expect only the first to be named.
TEST(CommandLine, WrongCommandLinesEndBeforeAnything) {
  struct {
    // Without the program's own name, which run() takes separately.
    std::vector<std::string> args;
    const char* out;
    // Empty for the run without arguments, where there is no argument to name.
    std::string err;  // the console line that names the wrong argument
  } cases[] = {
      {{}, kUsageText, ""},
      {{"-num"}, kUsageText, no_file("-num")},
      {{"a.txt", "-num"}, kUsageText, after_file("-num")},
      {{"a.txt", "-x", "b.txt"}, kUsageText, after_file("-x")},
      {{"-numx", "a.txt"}, kUsageText, unknown("-numx")},
      {{"-number", "a.txt"}, kUsageText, unknown("-number")},
      {{"-headerx", "a.txt"}, kUsageText, unknown("-headerx")},
      {{"-footer=", "a.txt"}, kUsageText, unknown("-footer=")},
      {{"-headfooterx", "a.txt"}, kUsageText, unknown("-headfooterx")},
      {{"-head", "a.txt"}, kUsageText, unknown("-head")},
      {{"-nu", "a.txt"}, kUsageText, unknown("-nu")},
      {{"--num", "a.txt"}, kUsageText, unknown("--num")},
      {{"-x", "a.txt"}, kUsageText, unknown("-x")},
      {{"-12", "a.txt"}, kUsageText, unknown("-12")},
      {{"-1+", "a.txt"}, kUsageText, unknown("-1+")},
      {{"-qq", "a.txt"}, kUsageText, unknown("-qq")},
      {{"--helpme", "a.txt"}, kUsageText, unknown("--helpme")},
      {{"-cc", "loud.cfg", "a.txt"}, kUsageText, unknown("-cc")},
      {{"-tabs", "4", "a.txt"}, kUsageText, unknown("-tabs")},
      {{"-tab4", "a.txt"}, kUsageText, unknown("-tab4")},
      {{"-tab", "a.txt"}, kUsageText, no_value("-tab")},  // the value would be the last argument
      {{"-c", "a.txt"}, kUsageText, no_value("-c")},
      {{"-c", "loud.cfg", "-tab"}, kUsageText, no_file("-tab")},
      {{"-tab", "4", "-num"}, kUsageText, no_file("-num")},
      {{"-tab", "0", "a.txt"}, kUsageText, bad_tab("0")},
      {{"-tab", "17", "a.txt"}, kUsageText, bad_tab("17")},
      {{"-tab", "x", "a.txt"}, kUsageText, bad_tab("x")},
      {{"-tab", "65537", "a.txt"}, kUsageText, bad_tab("65537")},  // 1 in its low 16 bits
      {{"-tab", "-3", "a.txt"}, kUsageText, bad_tab("-3")},
      {{"-tab", "+4", "a.txt"}, kUsageText, bad_tab("+4")},
      {{"-tab", "4x", "a.txt"}, kUsageText, bad_tab("4x")},
      {{"-tab", "", "a.txt"}, kUsageText, bad_tab("")},
      {{"-tab", "--help", "a.txt"}, kUsageText, bad_tab("--help")},
      {{"-set", "Foo=1", "a.txt"}, kUsageText, unknown_entry("Foo", "Foo=1")},
      {{"-set", "Page=60", "a.txt"}, kUsageText, unknown_entry("Page", "Page=60")},
      {{"-set", "PageHeight =60", "a.txt"},
       kUsageText,
       unknown_entry("PageHeight ", "PageHeight =60")},
      {{"-set", "=60", "a.txt"}, kUsageText, unknown_entry("", "=60")},
      {{"-set", "NumberedX=1=2", "a.txt"}, kUsageText, unknown_entry("NumberedX", "NumberedX=1=2")},
      {{"-set", "PageHeight", "a.txt"}, kUsageText, no_equals("PageHeight")},
      {{"-set", "", "a.txt"}, kUsageText, no_equals("")},
      {{"-set", "a.txt"}, kUsageText, no_value("-set")},
      {{"-set", "PageHeight=60"}, kUsageText, no_value("-set")},
      {{"-set", "Foo=1", "-x", "a.txt"}, kUsageText, unknown_entry("Foo", "Foo=1")},  // the first
      {{"-x", "-set", "Foo=1", "a.txt"}, kUsageText, unknown("-x")},                  // wrong one
      {{"-settings", "a.txt"}, kUsageText, unknown("-settings")},
      {{"--print-configs", "a.txt"}, kUsageText, unknown("--print-configs")},
      {{"-print-config", "a.txt"}, kUsageText, unknown("-print-config")},
      // --print-config needs no file, but the rest of the command line must be right.
      {{"--print-config", "-tab"}, kUsageText, "Option \"-tab\" needs a value.\r\n"},
      {{"--print-config", "-set", "Foo=1"}, kUsageText, unknown_entry("Foo", "Foo=1")},
      {{"--print-config", "-x"}, kUsageText, unknown("-x")},
      {{"a.txt", "--print-config"}, kUsageText, after_file("--print-config")},
      // Usage errors come first, in the order of the arguments.
      {{"a.txt", "b.txt", "-num"}, kUsageText, after_file("-num")},
      {{"-numx", "a.txt", "b.txt"}, kUsageText, unknown("-numx")},
      {{"-numx", "*.txt"}, kUsageText, unknown("-numx")},
      {{"-tab", "99", "a.txt", "b.txt"}, kUsageText, bad_tab("99")},
      {{"*.txt", "b.txt", "-tab"}, kUsageText, after_file("-tab")},
      {{"-x", "--help"}, kUsageText, unknown("-x")},
  };
  for (const auto& c : cases) {
    // A fresh directory for each row, so that a file left by one run can't upset the count of the
    // next.
    Fixture f;
    // With b.txt there, "*.txt" matches two inputs, and the rows that use it show that the option
    // error still comes before any complaint about the files.
    f.s.write("b.txt", "b\n");
    RunResult r = f.s.run(c.args);
    std::string args;
    // The brackets keep empty arguments and those with blanks readable in a failure message.
    for (const std::string& a : c.args)
      args += " [" + a + "]";
    EXPECT_EQ(r.out, c.out) << "args:" << args;
    EXPECT_EQ(visible(r.err), visible(c.err)) << "args:" << args;
    // Status 2 sets usage errors apart from runs that began and failed, which end with 1.
    EXPECT_EQ(r.status, 2) << "args:" << args;
    EXPECT_EQ(r.files.size(), 4u) << "args:" << args;  // the two configs and two inputs only
  }
}

// A request for help or the version is answered even after a file name, where another option would
// be an error, and it hides a wrong argument behind it. One before it still wins: "-x --help" is
// in the table of wrong command lines.
TEST(CommandLine, HelpAndVersionAnswerAndEndWell) {
  struct {
    // A row needs at least one argument, as the failure messages read args[0].
    std::vector<std::string> args;
    const char* out;
  } cases[] = {
      {{"--help"}, kUsageText},
      {{"-h"}, kUsageText},
      {{"--HELP"}, kUsageText},  // option words ignore letter case
      {{"-num", "--help", "a.txt"}, kUsageText},
      {{"a.txt", "--help"}, kUsageText},  // wherever it stands
      {{"--help", "-x"}, kUsageText},     // before a wrong argument
      {{"--version"}, "quirlo 1.4\n"},
      {{"-V"}, "quirlo 1.4\n"},
      {{"-2", "--version", "a.txt", "b.txt"}, "quirlo 1.4\n"},
  };
  for (const auto& c : cases) {
    Fixture f;
    RunResult r = f.s.run(c.args);
    EXPECT_EQ(r.out, c.out) << "first arg: " << c.args[0];
    EXPECT_EQ(r.err, "") << "first arg: " << c.args[0];
    EXPECT_EQ(r.status, 0) << "first arg: " << c.args[0];
    EXPECT_EQ(r.files.size(), 3u) << "first arg: " << c.args[0];  // nothing made
  }
}

// Switches that turn something on run against the quiet configuration and those that turn
// something off against loud.cfg; the other way round, a switch that did nothing would pass. The
// rows with several switches show that they are applied from left to right: "-headfooter-
// -header+" leaves the header on and the footer off.
TEST(CommandLine, SwitchesShowInThePages) {
  struct {
    std::vector<std::string> args;
    const char* seen;
  } cases[] = {
      {{}, "sided=1 num=0 header=0 footer=0 tab=8"},
      {{"-c", "loud.cfg"}, "sided=2 num=1 header=1 footer=1 tab=8"},
      {{"-num"}, "sided=1 num=1 header=0 footer=0 tab=8"},
      {{"-num+"}, "sided=1 num=1 header=0 footer=0 tab=8"},
      {{"-num+x"}, "sided=1 num=1 header=0 footer=0 tab=8"},  // one character is read
      {{"-c", "loud.cfg", "-num-"}, "sided=2 num=0 header=1 footer=1 tab=8"},
      {{"-c", "loud.cfg", "-num--"}, "sided=2 num=0 header=1 footer=1 tab=8"},
      {{"-header"}, "sided=1 num=0 header=1 footer=0 tab=8"},
      {{"-footer+"}, "sided=1 num=0 header=0 footer=1 tab=8"},
      {{"-headfooter"}, "sided=1 num=0 header=1 footer=1 tab=8"},
      {{"-c", "loud.cfg", "-header-"}, "sided=2 num=1 header=0 footer=1 tab=8"},
      {{"-c", "loud.cfg", "-footer-"}, "sided=2 num=1 header=1 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-headfooter-"}, "sided=2 num=1 header=0 footer=0 tab=8"},
      {{"-2"}, "sided=2 num=0 header=0 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-1"}, "sided=1 num=1 header=1 footer=1 tab=8"},
      {{"-tab", "4"}, "sided=1 num=0 header=0 footer=0 tab=4"},
      {{"-tab", "16"}, "sided=1 num=0 header=0 footer=0 tab=16"},
      {{"-tab", "01"}, "sided=1 num=0 header=0 footer=0 tab=1"},
      // The last one given wins.
      {{"-num-", "-num"}, "sided=1 num=1 header=0 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-num", "-num-"}, "sided=2 num=0 header=1 footer=1 tab=8"},
      {{"-1", "-2"}, "sided=2 num=0 header=0 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-2", "-1"}, "sided=1 num=1 header=1 footer=1 tab=8"},
      {{"-tab", "4", "-tab", "2"}, "sided=1 num=0 header=0 footer=0 tab=2"},
      {{"-c", "loud.cfg", "-c", "QUIRLO.CFG"}, "sided=1 num=0 header=0 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-headfooter-", "-header+"}, "sided=2 num=1 header=1 footer=0 tab=8"},
      {{"-headfooter", "-footer-"}, "sided=1 num=0 header=1 footer=0 tab=8"},
      {{"-c", "loud.cfg", "-footer-", "-headfooter"}, "sided=2 num=1 header=1 footer=1 tab=8"},
      {{"-header+", "-headfooter-"}, "sided=1 num=0 header=0 footer=0 tab=8"},
  };
  for (const auto& c : cases) {
    Fixture f;
    std::vector<std::string> args = c.args;
    // The file name goes last because options must come first. The row without switches thus runs
    // a.txt alone and gives the baseline for the others.
    args.push_back("a.txt");
    std::string shown;
    for (const std::string& a : c.args)
      shown += " [" + a + "]";
    EXPECT_EQ(observe(f.s.run(args)), c.seen) << "args:" << shown;
  }
}

// The expected strings are those of the same switches in lower case. Only the option word is spelt
// differently here; the value loud.cfg keeps the name the file has on disk.
TEST(CommandLine, OptionWordsIgnoreLetterCase) {
  struct {
    std::vector<std::string> args;
    const char* seen;
  } cases[] = {
      {{"-NUM"}, "sided=1 num=1 header=0 footer=0 tab=8"},
      {{"-Num+"}, "sided=1 num=1 header=0 footer=0 tab=8"},
      {{"-HEADER"}, "sided=1 num=0 header=1 footer=0 tab=8"},
      {{"-FoOtEr"}, "sided=1 num=0 header=0 footer=1 tab=8"},
      {{"-HeadFooter+"}, "sided=1 num=0 header=1 footer=1 tab=8"},
      {{"-Tab", "4"}, "sided=1 num=0 header=0 footer=0 tab=4"},
      {{"-TAB", "16"}, "sided=1 num=0 header=0 footer=0 tab=16"},
      {{"-C", "loud.cfg"}, "sided=2 num=1 header=1 footer=1 tab=8"},
      {{"-C", "loud.cfg", "-NUM-"}, "sided=2 num=0 header=1 footer=1 tab=8"},
      {{"-C", "loud.cfg", "-HEADFOOTER-"}, "sided=2 num=1 header=0 footer=0 tab=8"},
  };
  for (const auto& c : cases) {
    Fixture f;
    std::vector<std::string> args = c.args;
    args.push_back("a.txt");
    EXPECT_EQ(observe(f.s.run(args)), c.seen) << "first arg: " << c.args[0];
  }
}

TEST(CommandLine, ValueIsTheNextArgumentWhateverItLooksLike) {
  Fixture f;
  // Two-sided with header and footer but no numbers: neither quiet nor loud.
  Config c = loud_config();
  // If "-num" were taken as a switch and not as the file name, numbers would show; num=0 beside
  // two-sided pages can only come from the files written below.
  c.Numbered = "0";
  f.s.write("-num", c.text());
  f.s.write("-tab", c.text());
  EXPECT_EQ(observe(f.s.run({"-c", "-num", "a.txt"})), "sided=2 num=0 header=1 footer=1 tab=8");
  EXPECT_EQ(observe(f.s.run({"-c", "-tab", "a.txt"})), "sided=2 num=0 header=1 footer=1 tab=8");
  // The -tab before -c still counts: the configuration alone gives 8, as the two runs above show,
  // so switches apply over the configuration even when they stand before it.
  EXPECT_EQ(observe(f.s.run({"-tab", "4", "-c", "-num", "a.txt"})),
            "sided=2 num=0 header=1 footer=1 tab=4");
}

TEST(CommandLine, ConfigNameOfMoreThan4095CharactersIsTooLong) {
  Fixture f;
  // On Linux a path handed to the system may take 4096 bytes with its closing NUL, so 4095
  // characters is the longest name that can be opened in one call.
  DeepFile deep(f.s.dir(), 4095, loud_config().text());
  EXPECT_EQ(observe(f.s.run({"-c", deep.path(), "a.txt"})),
            "sided=2 num=1 header=1 footer=1 tab=8");

  // One name is a single character over the limit, the other far over it.
  for (const std::string& name : {deep.path() + "x", std::string(5000, 'n')}) {
    Fixture g;
    // Earlier output is put there to show that the run gives up before it touches an existing
    // file.
    g.s.write("QUIRLO.OUT", "earlier output");
    RunResult r = g.s.run({"-c", name, "a.txt"});
    EXPECT_EQ(r.out, error_report("File name too long.")) << "length " << name.size();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.at("QUIRLO.OUT"), "earlier output");
  }

  // A name that fits, but not behind the program's directory.
  Fixture h;
  // The 4090 characters fit by themselves, but "/nowhere/" adds 9, and 4099 is over the limit of
  // 4095.
  RunResult r = h.s.run({"-c", std::string(4090, 'n'), "a.txt"}, "/nowhere/quirlo");
  EXPECT_EQ(r.out, error_report("File name too long."));
  EXPECT_EQ(r.status, 1);
}

TEST(ProgramDir, IsArgv0UpToItsLastSlashOrTheExecutablesDirectory) {
  // An installed configuration would be found as the last resort, and the report that names the
  // directories tried would not appear.
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  std::string exe_dir = real_dir_of(QUIRLO_BINARY);
  // An empty result would leave the rows that expect the executable's directory with nothing
  // sensible to compare.
  ASSERT_FALSE(exe_dir.empty());
  struct {
    // Only the name the program is told it was started by; these directories need not exist.
    // Without a slash it says nothing about a directory, and the executable's own is expected.
    std::string argv0;
    std::string dir;
  } cases[] = {
      {"/nowhere/quirlo", "/nowhere/"},
      {"/nowhere/", "/nowhere/"},
      {"/quirlo", "/"},
      {"rel/bin/quirlo", "rel/bin/"},
      {"/no\\where:x/quirlo", "/no\\where:x/"},  // only "/" separates directories
      {"quirlo", exe_dir},
      {"C:\\DOS\\QUIRLO.EXE", exe_dir},
      {"", exe_dir},
  };
  // A configuration named with -c and found nowhere names the places tried,
  // the program's directory among them.
  for (const auto& c : cases) {
    // A plain Scratch, since the QUIRLO.CFG of a Fixture would be found in the working directory
    // and no report would come.
    Scratch s;
    s.write("a.txt", "text\n");
    RunResult r = s.run({"-c", "QUIRLO.CFG", "a.txt"}, c.argv0);
    EXPECT_EQ(r.out, error_report(config_not_found("QUIRLO.CFG", c.dir))) << "argv0: " << c.argv0;
    EXPECT_EQ(r.status, 1) << "argv0: " << c.argv0;
  }

  // A directory too long to hold: any bounded outcome, as long as it is one
  // clean report.
  Scratch s;
  s.write("a.txt", "text\n");
  RunResult r = s.run({"-c", "QUIRLO.CFG", "a.txt"}, "/" + std::string(5000, 'd') + "/quirlo");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.rfind("\n!*** ERROR ***! ", 0), 0u) << visible(r.out);
  // The first LF after the opening one must be the last but one character, which means a single
  // line of text closed by two LFs: in "\nX\n\n" it is found at 2, and the size is 4.
  EXPECT_EQ(r.out.find('\n', 1), r.out.size() - 2) << visible(r.out);
  EXPECT_EQ(r.files.size(), 1u);
}

// ProgramDir and the configuration path behind it hold 4095 characters, and
// not one more.
TEST(ProgramDir, HoldsPathsOfExactly4095Characters) {
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  std::string exe_dir = real_dir_of(QUIRLO_BINARY);
  {
    Scratch s;  // no QUIRLO.CFG of its own
    s.write("a.txt", "\tx\n");
    DeepFile deep(s.dir(), 4095, loud_config().text(), "QUIRLO.CFG");
    // Cuts the 10 characters of "QUIRLO.CFG" and keeps the slash, which leaves a directory of 4085
    // characters.
    std::string dir = deep.path().substr(0, deep.path().size() - 10);
    // Loud pages prove that the file was found through the directory in argv0, as the working
    // directory has none.
    EXPECT_EQ(observe(s.run({"a.txt"}, dir + "quirlo")), "sided=2 num=1 header=1 footer=1 tab=8");
  }
  // A directory of 4095 characters is taken, so that the name behind it is
  // too long; one of 4096 is not, and the executable's directory stands in.
  Scratch s;
  s.write("a.txt", "text\n");
  // 4094 characters and the slash make a directory of 4095; the 10 of "QUIRLO.CFG" bring the path
  // to 4105.
  RunResult r = s.run({"a.txt"}, std::string(4094, 'd') + "/quirlo");
  EXPECT_EQ(r.out, error_report("File name too long."));
  // With -c the report lists the places tried, which makes the directory that was used visible.
  r = s.run({"-c", "QUIRLO.CFG", "a.txt"}, std::string(4095, 'd') + "/quirlo");
  EXPECT_EQ(r.out, error_report(config_not_found("QUIRLO.CFG", exe_dir)));
}

// A file time outside the range of a packed date is shown as the nearer end of that range and does
// not wrap round. The values on both sides of each end pin this down to the second.
TEST(DateStamps, HeaderShowsTheFileTimeAndTheRunTime) {
  struct {
    time_t mtime;
    const char* shown;
  } cases[] = {
      {857552851, "Mar/05/1997, 09:07"},   // 09:07:31
      {315532800, "Jan/01/1980, 00:00"},   // the first time a packed date holds
      {315532799, "Jan/01/1980, 00:00"},   // a second before it
      {0, "Jan/01/1980, 00:00"},           //
      {-86400, "Jan/01/1980, 00:00"},      // before 1970
      {1709251199, "Feb/29/2024, 23:59"},  // a leap day
      {4354819199, "Dec/31/2107, 23:59"},  // the last time a packed date holds
      {4354819200, "Dec/31/2107, 23:59"},  // a second after it
      {7258118400, "Dec/31/2107, 23:59"},  // 2200
  };
  for (const auto& c : cases) {
    Scratch s;
    Config cfg = quiet_config();
    // The header takes 37 characters, two stamps of 18 and the bar between them, and would not fit
    // the quiet width of 30.
    cfg.PageWidth = "40";
    cfg.OddHeader = "\\ftime|\\ptime";
    cfg.UseHeader = "1";
    s.write("QUIRLO.CFG", cfg.text());
    s.write("a.txt", "text\n");
    struct timespec times[2] = {{c.mtime, 0}, {c.mtime, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, (s.dir() + "/a.txt").c_str(), times, 0), 0);
    struct stat st;
    ASSERT_EQ(stat((s.dir() + "/a.txt").c_str(), &st), 0);
    // A file system with a narrower range may store another time than the one asked for. Reading
    // it back blames the file system and not the program, and the remaining rows still run.
    if (st.st_mtime != c.mtime) {
      ADD_FAILURE() << "the file system cannot hold mtime " << c.mtime;
      continue;
    }
    // The minute may turn during the run, so the stamps from just before and just after it are
    // both accepted.
    time_t before = time(nullptr);
    RunResult r = s.run({"a.txt"});
    time_t after = time(nullptr);
    ASSERT_EQ(r.status, 0) << visible(r.out);
    std::vector<std::string> lines = lines_of(r.files.at("QUIRLO.OUT"));
    ASSERT_FALSE(lines.empty());
    std::string header = lines[0];
    // The file time is 18 characters and the bar the nineteenth; what follows is the time of the
    // run.
    EXPECT_EQ(header.substr(0, 19), std::string(c.shown) + "|") << "mtime " << c.mtime;
    std::string run_time = header.substr(19);
    EXPECT_TRUE(run_time == stamp(before) || run_time == stamp(after)) << run_time;
  }
}

// With -q the banner, the file name and the page notes go, while messages about the input stay on
// the console. Standard output keeps its closing message or error report, and status and files are
// the same as without -q.
TEST(CommandLine, QuietRunKeepsOnlyResultsAndErrors) {
  const std::string written = "\n\nOutput written to QUIRLO.OUT.\n\n";
  const std::string no_output = "\n\nNo output.\n\n";
  struct {
    std::vector<std::string> args;
    std::string out;       // without the banner
    std::string loud_err;  // the console without -q
    std::string quiet_err;
  } cases[] = {
      {{"long.txt"}, written, "\r\nlong.txt: [1] #LineBreaks=1", ""},
      {{"-2", "a.txt"},
       "\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n",
       "\r\na.txt: [1] [2] ",
       ""},
      {{"empty.txt"}, written, "\r\nempty.txt: ** EMPTY file ** ", "** EMPTY file ** "},
      {{"nul.txt"},
       no_output,
       "\r\nnul.txt: NULL character encountered.  \"nul.txt\" is non-ASCII.",
       "NULL character encountered.  \"nul.txt\" is non-ASCII."},
      {{"none.txt"},
       no_output,
       "\r\nNo matching file name for \"none.txt\".",
       "\r\nNo matching file name for \"none.txt\"."},
      {{"-header", std::string(31, 'w')},
       error_report("Header of page 1 is 31 characters wide; at most 30 fit."),
       "\r\n" + std::string(31, 'w') + ": ",
       ""},
  };
  for (const auto& c : cases) {
    // Indexed by the bool of the loop below: 0 is the run without -q, 1 the run with it.
    RunResult runs[2];
    for (bool quiet : {false, true}) {
      // Both runs start from the same new directory contents, which the comparison of their files
      // at the end depends on.
      Fixture f;
      // 40 characters on a page 30 wide give the one line break that the loud console counts.
      f.s.write("long.txt", std::string(40, 'l') + "\n");
      f.s.write("empty.txt", "");
      // The length is given because a string made from the literal alone would end at the NUL.
      f.s.write("nul.txt", std::string("a\0b\n", 4));
      f.s.write(std::string(31, 'w'), "w\n");
      // Replaces the fixture's configuration. The header stays off except in the row with -header,
      // where the name of 31 characters is one too wide for the page.
      f.s.write("QUIRLO.CFG", [] {
        Config cfg = quiet_config();
        cfg.OddHeader = "\\filename";
        return cfg.text();
      }());
      std::vector<std::string> args = c.args;
      // Put in front, since an option after the file name would be a usage error.
      if (quiet) args.insert(args.begin(), "-q");
      runs[quiet] = f.s.run(args);
    }
    const RunResult& loud = runs[0];
    const RunResult& quiet = runs[1];
    std::string what = "args: " + c.args[0];
    EXPECT_EQ(visible(loud.out), visible(kBanner + c.out)) << what;
    EXPECT_EQ(visible(quiet.out), visible(c.out)) << what;
    EXPECT_EQ(visible(loud.err), visible(c.loud_err)) << what;
    EXPECT_EQ(visible(quiet.err), visible(c.quiet_err)) << what;
    EXPECT_EQ(quiet.status, loud.status) << what;
    // Compares names and contents of all files in the directory, the pages included.
    EXPECT_EQ(quiet.files, loud.files) << what;
  }
}
