// The output files seen from outside: created or refused, kept only when the
// run succeeded, and a failing write never taken for success.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// Lines of 28 characters, numbered from 1, each ending in LF.
std::string numbered_lines(int count) {
  std::string text;
  char line[64];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "line %04d abcdefghijklmnopqr\n", i);
    text += line;
  }
  return text;
}

}  // namespace

TEST(OutputFiles, DirectoryInTheWayCannotBeCreated) {
  struct {
    std::vector<std::string> options;
    const char* in_the_way;
    std::vector<std::string> files_left;
  } samples[] = {
      {{}, "QUIRLO.OUT", {"QUIRLO.CFG", "in.txt"}},
      {{"-2"}, "QUIRLO.EVN", {"QUIRLO.CFG", "in.txt"}},
      {{"-2"}, "QUIRLO.ODD", {"QUIRLO.CFG", "in.txt"}},  // QUIRLO.EVN was begun, and goes
  };
  for (const auto& s : samples) {
    Scratch dir;
    dir.write("QUIRLO.CFG", Config().text());
    dir.write("in.txt", "some text\n");
    ASSERT_EQ(mkdir((dir.dir() + "/" + s.in_the_way).c_str(), 0755), 0);
    std::vector<std::string> args = s.options;
    args.push_back("in.txt");
    RunResult r = dir.run(args);
    EXPECT_EQ(visible(r.out), visible(kBanner + error_report(std::string("Can't create \"") +
                                                             s.in_the_way + "\".")))
        << s.in_the_way;
    EXPECT_EQ(r.err, "") << s.in_the_way;
    EXPECT_EQ(r.status, 1) << s.in_the_way;
    EXPECT_EQ(file_names(r), s.files_left) << s.in_the_way;
  }
}

TEST(OutputFiles, FailingWriteEndsTheRunWithoutClosingMessage) {
  struct {
    std::vector<std::string> options;
    const char* full;  // the file that passes the size limit first
    int lines;         // few: the failure comes at the close; many: at a full buffer
  } samples[] = {
      {{}, "QUIRLO.OUT", 3},
      {{}, "QUIRLO.OUT", 10000},
      {{"-2"}, "QUIRLO.ODD", 3},
      {{"-2"}, "QUIRLO.ODD", 10000},
  };
  for (const auto& s : samples) {
    Scratch dir;
    dir.write("QUIRLO.CFG", Config().text());
    dir.write("in.txt", numbered_lines(s.lines));
    std::vector<std::string> args = s.options;
    args.push_back("in.txt");
    Launch launch;
    launch.max_file_size = 300;
    RunResult r = dir.finish(dir.start(args, launch));
    std::string what = std::string(s.full) + ", " + std::to_string(s.lines) + " lines";
    EXPECT_EQ(visible(r.out),
              visible(kBanner + error_report(std::string("Can't write \"") + s.full + "\".")))
        << what;
    EXPECT_EQ(r.out.find("Output written to"), std::string::npos) << what;
    EXPECT_EQ(r.status, 1) << what;
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "in.txt"})) << what;
  }
}

// A footer that fits until page 9 and is one too wide from page 10 on ends the
// run on page 10. No file of the run is left, neither the partial pages nor
// an earlier run's output of the same names.
TEST(OutputFiles, FatalErrorLeavesNoOutputFile) {
  const int kBody = 27;  // PageHeight 30 less the footer block
  std::string margin(20, ' ');
  std::string footer = std::string(29, 'x') + "\\page";
  Config cfg;
  cfg.PageHeight = "30";
  cfg.PageWidth = "30";
  cfg.TopMargin = "0";
  cfg.BottomMargin = "0";
  cfg.EvenMargin = cfg.OddMargin = "20";
  cfg.EvenFooter = cfg.OddFooter = footer;
  cfg.UseHeader = "0";
  cfg.UseFooter = "1";

  for (bool two_sided : {false, true}) {
    Scratch dir;
    cfg.Sided = two_sided ? "2" : "1";
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", numbered_lines(15 * kBody));
    for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD"})
      dir.write(name, "an earlier run\r\n");
    RunResult r = dir.run({"in.txt"});
    std::string what = two_sided ? "two-sided" : "one-sided";
    EXPECT_EQ(
        visible(r.out),
        visible(kBanner + error_report("Footer of page 10 is 31 characters wide; at most 30 fit.")))
        << what;
    EXPECT_EQ(r.err, "\r\nin.txt: [1] [2] [3] [4] [5] [6] [7] [8] [9] ") << what;
    EXPECT_EQ(r.status, 1) << what;
    // The outputs of the other kind of run are not this run's, and stay.
    std::vector<std::string> left =
        two_sided ? std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.OUT", "in.txt"}
                  : std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD", "in.txt"};
    EXPECT_EQ(file_names(r), left) << what;
  }
}

// A new output file gets the mode that the user's umask leaves of rw for all,
// as any file the user creates.
TEST(OutputFiles, NewFileModeFollowsTheUmask) {
  struct {
    mode_t umask;
    mode_t mode;
  } const cases[] = {{022, 0644}, {077, 0600}, {002, 0664}};
  for (const auto& c : cases) {
    for (const char* sided : {"-1", "-2"}) {
      Scratch dir;
      dir.write("QUIRLO.CFG", Config().text());
      dir.write("in.txt", "some text\n");
      mode_t old_mask = umask(c.umask);
      RunResult r = dir.run({sided, "in.txt"});
      umask(old_mask);
      ASSERT_EQ(r.status, 0) << r.out;
      for (const auto& [name, content] : r.files) {
        if (name.rfind("QUIRLO.", 0) != 0 || name == "QUIRLO.CFG") continue;
        struct stat st;
        ASSERT_EQ(stat((dir.dir() + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode) << name << " under umask 0" << std::oct << c.umask;
      }
      EXPECT_EQ(r.files.size(), std::string(sided) == "-1" ? 3u : 4u);
    }
  }
}
