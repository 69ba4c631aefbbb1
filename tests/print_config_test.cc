// Settings that do not come from a configuration file of the user's: the
// built-in settings, taken when no configuration is found, and what
// --print-config makes of the settings in force. A written configuration
// must read back to the very pages it came from.

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

const char kNote[] = "\r\nNo QUIRLO.CFG found; built-in settings used.\r\n";
const char kWritten[] = "\n\nOutput written to QUIRLO.OUT.\n\n";
const char kNowhere[] = "/nowhere/quirlo";  // a program directory without a configuration

std::string example(const std::string& name) {
  std::ifstream in(std::string(QUIRLO_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The sample text, last changed at a fixed time, so that \ftime is the same
// in every run.
void write_sample(const Scratch& s) {
  s.write("sample.txt", example("sample.txt"));
  struct timespec times[2] = {{857552851, 0}, {857552851, 0}};
  utimensat(AT_FDCWD, (s.dir() + "/sample.txt").c_str(), times, 0);
}

// f's runs lay out pages with \ptime, the minute of the run: f is run again
// until all of its runs fell within one minute.
template <typename F>
auto in_one_minute(F f) -> decltype(f()) {
  for (;;) {
    time_t before = time(nullptr);
    auto result = f();
    if (before / 60 == time(nullptr) / 60) return result;
  }
}

std::string args_of(const std::vector<std::string>& args) {
  std::string s;
  for (const std::string& a : args)
    s += " [" + a + "]";
  return s;
}

// What --print-config writes for the shipped QUIRLO.CFG.
std::string shipped_settings() {
  Scratch s;
  s.write("shipped.cfg", example("QUIRLO.CFG"));
  RunResult r = s.run({"-c", "shipped.cfg", "--print-config"});
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

// A run without the files it was given: only what it made.
RunResult without(RunResult r, const std::vector<std::string>& names) {
  for (const std::string& name : names)
    r.files.erase(name);
  return r;
}

const char kHead[] =
    "% QUIRLO.CFG: fifteen entries, one a line, in this order. A \"%\" starts a\n"
    "% comment, blank lines are skipped, no line may pass 80 characters.\n"
    "% Templates (entries 9 to 12): \\filename, \\page, \\npages, \\ptime, \\ftime,\n"
    "% \\hfill or \\hfill{c}. See quirlo(1).\n";

}  // namespace

TEST(PrintConfig, WritesTheSettingsInForce) {
  const std::string numbers =
      "80          % 2  PageWidth     text width, 5 less with numbers (30..90)\n"
      "2           % 3  Sided         1: QUIRLO.OUT; 2: QUIRLO.ODD and .EVN\n"
      "3           % 4  TopMargin     blank lines above the header (0..30)\n"
      "3           % 5  BottomMargin  blank lines below the footer (0..30)\n"
      "5           % 6  EvenMargin    left margin of even pages (0..40)\n"
      "10          % 7  OddMargin     left margin of odd pages (0..40)\n"
      "4           % 8  TabSize       distance of the tab stops (1..16)\n";
  const std::string flags =
      "1           % 13 Numbered      1: every source line shows its number\n"
      "1           % 14 UseHeader     1: a header line on every page\n"
      "0           % 15 UseFooter     1: a footer line on every page\n";
  const std::string wide(65, 'w');  // a template that leaves no room for its comment
  const std::string widest(80, 'W');
  struct {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      // The file, -set, then the switches.
      {{"-set", "PageHeight=60", "-set", "OddFooter=\\filename", "-2", "-num", "-tab", "4",
        "-footer-", "--print-config"},
       std::string(kHead) + "60          % 1  PageHeight    lines per page (30..80)\n" + numbers +
           "\\page\\hfill\\filename        % 9  EvenHeader\n"
           "\\filename\\hfill\\page        % 10 OddHeader\n"
           "Page \\page of \\npages       % 11 EvenFooter\n"
           "\\filename                   % 12 OddFooter\n" +
           flags},
      // Long templates push their comments right, then onto a line of their own.
      {{"-set", "PageHeight=60", "-2", "-num", "-tab", "4", "-footer-", "-set",
        "EvenHeader=" + wide.substr(2), "-set", "OddHeader=" + wide, "-set", "EvenFooter=" + widest,
        "--print-config"},
       std::string(kHead) + "60          % 1  PageHeight    lines per page (30..80)\n" + numbers +
           wide.substr(2) +
           "  % 9  EvenHeader\n"  // 80 characters in all
           "% 10 OddHeader\n" +
           wide + "\n% 11 EvenFooter\n" + widest +
           "\n"
           "\\hfill Page \\page of \\npages  % 12 OddFooter\n" +
           flags},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("args:" + args_of(c.args));
    // The file, if one is given, is neither read nor looked for.
    for (const char* file : {"", "a.txt", "none.txt", "-"}) {
      Scratch s;
      s.write("QUIRLO.CFG", Config().text());
      s.write("a.txt", std::string("a\0b", 3));
      std::vector<std::string> args = c.args;
      if (*file != '\0') args.push_back(file);
      RunResult r = s.run(args);
      EXPECT_EQ(r.out, c.out) << "file " << file;
      EXPECT_EQ(r.err, "") << "file " << file;
      EXPECT_EQ(r.status, 0) << "file " << file;
      EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "a.txt"}));
    }
  }
}

TEST(PrintConfig, NeedsTheConfigurationItNamesAndValidSettings) {
  Scratch s;
  Config bad;
  bad.UseHeader = "2";
  s.write("bad.cfg", bad.text());
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-c", "none.cfg", "--print-config"}, config_not_found("none.cfg", "/nowhere/")},
      {{"-c", "bad.cfg", "--print-config"}, "bad.cfg, entry 14, UseHeader = 2 out of range."},
      {{"-c", "bad.cfg", "-header-", "--print-config"},
       "bad.cfg, entry 14, UseHeader = 2 out of range."},
      {{"-c", "bad.cfg", "-set", "UseHeader=1", "--print-config"},
       "bad.cfg, entry 14, UseHeader = 2 out of range."},
      {{"-set", "TabSize=99", "--print-config"}, "-set, entry 8, TabSize=99 out of range."},
      {{"-set", "PageHeight=30", "-set", "TopMargin=20", "--print-config"},
       "built-in settings, PageHeight=30 too small for margins, header and footer."},
  };
  for (const auto& c : cases) {
    if (system_config_installed() && c.message.rfind("built-in", 0) == 0) continue;
    RunResult r = s.run(c.args, kNowhere);
    EXPECT_EQ(r.out, error_report(c.message)) << "args:" << args_of(c.args);
    EXPECT_EQ(r.status, 1) << "args:" << args_of(c.args);
  }
}

// A user starts a configuration of their own from what --print-config
// writes: read back, it gives the pages of the run it came from, and
// written again, itself.
TEST(PrintConfig, ReadBackGivesTheSamePages) {
  Config odd;  // what the reader lets pass, written in ways of its own
  odd.PageHeight = "\xEF\xBB\xBF 0040 \t% a byte-order mark, blanks and a comment";
  odd.PageWidth = "0000000000000000000000080";  // zeros: 80
  odd.Sided = "2";
  odd.TopMargin = "-";  // no digits: 0
  odd.EvenHeader = "\tPage\t\\page\t\\hfill{*}\\filename\t";
  odd.OddHeader = "a\rb \\page";          // a CR inside a line is text
  odd.EvenFooter = std::string(81, 'e');  // 81 characters pass before a lone LF
  odd.OddFooter = "\x01\x7f\xe9\\page   % a comment after blanks";
  odd.Numbered = "1";
  std::string odd_lf = odd.text();
  for (size_t at; (at = odd_lf.find("\r\n")) != std::string::npos;)
    odd_lf.erase(at, 1);
  struct {
    std::string name;  // the configuration the run reads, "" for none
    std::string config;
    std::vector<std::string> args;
  } cases[] = {
      {"QUIRLO.CFG", example("QUIRLO.CFG"), {}},
      {"QUIRLO.CFG", example("QUIRLO.CFG"), {"-2", "-num-", "-tab", "3", "-headfooter-"}},
      {"listing.cfg", example("listing.cfg"), {}},
      {"report.cfg", example("report.cfg"), {}},
      {"narrow.cfg", example("narrow.cfg"), {"-1"}},
      {"odd.cfg", odd_lf, {}},
      {"odd.cfg", odd_lf, {"-set", "EvenFooter=\\page of \\npages", "-footer"}},
      {"QUIRLO.CFG",
       Config().text(),
       {"-set", "PageHeight=44", "-set", "OddHeader=\\filename\\hfill{.}\\page", "-set",
        "OddMargin=0", "-set", "Numbered=1", "-2", "-tab", "5", "-footer-"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("config " + c.name + ", args:" + args_of(c.args));
    std::vector<std::string> args = c.args;
    if (c.name != "QUIRLO.CFG") args.insert(args.begin(), {std::string("-c"), c.name});
    Scratch s;
    s.write(c.name, c.config);
    write_sample(s);
    std::vector<std::string> print_args = args;
    print_args.push_back("--print-config");
    RunResult printed = s.run(print_args);
    ASSERT_EQ(printed.status, 0) << printed.out;

    Scratch back;  // the written file alone
    back.write("mine.cfg", printed.out);
    write_sample(back);
    EXPECT_EQ(back.run({"-c", "mine.cfg", "--print-config"}).out, printed.out);

    args.push_back("sample.txt");
    auto [run, read_back] = in_one_minute([&] {
      return std::make_pair(
          without(s.run(args), {c.name, "sample.txt"}),
          without(back.run({"-c", "mine.cfg", "sample.txt"}), {"mine.cfg", "sample.txt"}));
    });
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(read_back.out, run.out);
    EXPECT_EQ(visible(read_back.err), visible(run.err));
    ASSERT_EQ(file_names(read_back), file_names(run));
    for (const auto& [name, pages] : run.files)
      EXPECT_EQ(visible(read_back.files[name]), visible(pages)) << name;
  }
}

TEST(BuiltInSettings, TakeOverWhenNoConfigurationIsFound) {
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  const std::string shipped = shipped_settings();
  struct {
    std::vector<std::string> args;
    std::string out;
    std::string err;
    int status;
    std::vector<std::string> files;  // besides a.txt
  } cases[] = {
      {{"a.txt"},
       kBanner + std::string(kWritten),
       kNote + std::string("\r\na.txt: [1] "),
       0,
       {"QUIRLO.OUT"}},
      {{"-q", "a.txt"}, kWritten, "", 0, {"QUIRLO.OUT"}},
      {{"-2", "a.txt"},
       kBanner + std::string("\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n"),
       kNote + std::string("\r\na.txt: [1] [2] "),
       0,
       {"QUIRLO.EVN", "QUIRLO.ODD"}},
      {{"none.txt"},
       kBanner + std::string("\n\nNo output.\n\n"),
       kNote + std::string("\r\nNo matching file name for \"none.txt\"."),
       1,
       {}},
      {{"--print-config"}, shipped, kNote, 0, {}},
      {{"-q", "--print-config"}, shipped, "", 0, {}},
      {{"-set", "PageHeight=30", "-set", "TopMargin=20", "a.txt"},
       error_report("built-in settings, PageHeight=30 too small for margins, header and footer."),
       kNote,
       1,
       {}},
      // A name that -c gives must be found.
      {{"-c", "QUIRLO.CFG", "a.txt"},
       error_report(config_not_found("QUIRLO.CFG", "/nowhere/")),
       "",
       1,
       {}},
      {{"-c", "QUIRLO.CFG", "--print-config"},
       error_report(config_not_found("QUIRLO.CFG", "/nowhere/")),
       "",
       1,
       {}},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.write("a.txt", "text\n");
    RunResult r = s.run(c.args, kNowhere);
    SCOPED_TRACE("args:" + args_of(c.args));
    EXPECT_EQ(visible(r.out), visible(c.out));
    EXPECT_EQ(visible(r.err), visible(c.err));
    EXPECT_EQ(r.status, c.status);
    std::vector<std::string> files = c.files;
    files.push_back("a.txt");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(file_names(r), files);
  }
}

// The built-in settings are the shipped QUIRLO.CFG: the same pages, one- and
// two-sided, as a run that reads the file.
TEST(BuiltInSettings, LayOutThePagesOfTheShippedConfiguration) {
  if (system_config_installed()) GTEST_SKIP() << "a QUIRLO.CFG is installed";
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"-2"}, {"-num-", "-tab", "4"}}) {
    SCOPED_TRACE("options:" + args_of(options));
    Scratch built_in;
    write_sample(built_in);
    Scratch shipped;
    write_sample(shipped);
    shipped.write("QUIRLO.CFG", example("QUIRLO.CFG"));
    std::vector<std::string> args = options;
    args.push_back("sample.txt");
    auto [from_built_in, from_file] = in_one_minute([&] {
      return std::make_pair(built_in.run(args, kNowhere),
                            without(shipped.run(args, kNowhere), {"QUIRLO.CFG"}));
    });
    EXPECT_EQ(from_built_in.status, 0) << from_built_in.out;
    EXPECT_EQ(from_built_in.out, from_file.out);
    EXPECT_EQ(visible(from_built_in.err), visible(kNote + from_file.err));
    ASSERT_EQ(file_names(from_built_in), file_names(from_file));
    for (const auto& [name, pages] : from_file.files)
      EXPECT_EQ(visible(from_built_in.files[name]), visible(pages)) << name;
  }
}
