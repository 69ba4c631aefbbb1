// The output files seen from outside: created or refused, written in whole
// blocks, and a failing write never taken for success.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

constexpr size_t kBlock = 4096;

std::vector<std::string> names_of(const RunResult& r) {
  std::vector<std::string> names;
  for (const auto& [name, content] : r.files)
    names.push_back(name);
  return names;
}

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
      {{"-2"}, "QUIRLO.ODD", {"QUIRLO.CFG", "QUIRLO.EVN", "in.txt"}},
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
    EXPECT_EQ(names_of(r), s.files_left) << s.in_the_way;
    if (r.files.count("QUIRLO.EVN") != 0) {
      EXPECT_EQ(r.files.at("QUIRLO.EVN"), "");
    }
  }
}

TEST(OutputFiles, FailingWriteEndsTheRunWithoutClosingMessage) {
  struct {
    std::vector<std::string> options;
    const char* full;  // linked to /dev/full
    int lines;         // few: the failure comes at the close; many: at a block
  } samples[] = {
      {{}, "QUIRLO.OUT", 3},       {{}, "QUIRLO.OUT", 500},   {{"-2"}, "QUIRLO.ODD", 3},
      {{"-2"}, "QUIRLO.ODD", 500}, {{"-2"}, "QUIRLO.EVN", 3}, {{"-2"}, "QUIRLO.EVN", 500},
  };
  for (const auto& s : samples) {
    Scratch dir;
    dir.write("QUIRLO.CFG", Config().text());
    dir.write("in.txt", numbered_lines(s.lines));
    ASSERT_EQ(symlink("/dev/full", (dir.dir() + "/" + s.full).c_str()), 0);
    std::vector<std::string> args = s.options;
    args.push_back("in.txt");
    RunResult r = dir.run(args);
    std::string what = std::string(s.full) + ", " + std::to_string(s.lines) + " lines";
    EXPECT_EQ(visible(r.out),
              visible(kBanner + error_report(std::string("Can't write \"") + s.full + "\".")))
        << what;
    EXPECT_EQ(r.out.find("Output written to"), std::string::npos) << what;
    EXPECT_EQ(r.status, 1) << what;
  }
}

// A footer that fits until page 9 and is one too wide from page 10 on ends the
// run on page 10, after blocks of all the earlier pages were written. Each file
// keeps exactly the whole 4096-byte blocks of what it had been handed.
TEST(OutputFiles, FatalErrorLeavesTheWholeBlocksWrittenBefore) {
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

  // What pages 1 to 9 and the body of page 10 hand to their files.
  auto handed = [&](int page) {
    std::string bytes;
    char line[64];
    for (int i = 1; i <= kBody; ++i) {
      std::snprintf(line, sizeof line, "line %04d abcdefghijklmnopqr\r\n", (page - 1) * kBody + i);
      bytes += margin + line;
    }
    if (page < 10)
      bytes += "\r\n\r\n" + margin + std::string(29, 'x') + std::to_string(page) + "\r\n";
    return bytes;
  };

  for (bool two_sided : {false, true}) {
    Scratch dir;
    cfg.Sided = two_sided ? "2" : "1";
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", numbered_lines(15 * kBody));
    RunResult r = dir.run({"in.txt"});

    std::string odd, even;
    for (int page = 1; page <= 10; ++page)
      (two_sided && page % 2 == 0 ? even : odd) += handed(page);
    std::string what = two_sided ? "two-sided" : "one-sided";
    EXPECT_EQ(visible(r.out), visible(kBanner + error_report("xxer too wide"))) << what;
    EXPECT_EQ(r.err, "\r\nin.txt: [1] [2] [3] [4] [5] [6] [7] [8] [9] ") << what;
    EXPECT_EQ(r.status, 1) << what;
    if (two_sided) {
      ASSERT_GT(odd.size(), kBlock);
      ASSERT_GT(even.size(), kBlock);
      EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
      EXPECT_EQ(visible(r.files["QUIRLO.ODD"]),
                visible(odd.substr(0, odd.size() / kBlock * kBlock)));
      EXPECT_EQ(visible(r.files["QUIRLO.EVN"]),
                visible(even.substr(0, even.size() / kBlock * kBlock)));
    } else {
      ASSERT_GT(odd.size(), 3 * kBlock);
      EXPECT_EQ(r.files.count("QUIRLO.ODD") + r.files.count("QUIRLO.EVN"), 0u);
      EXPECT_EQ(visible(r.files["QUIRLO.OUT"]),
                visible(odd.substr(0, odd.size() / kBlock * kBlock)));
    }
  }
}

TEST(OutputFiles, StreamThatReceivedNothingLeavesAnEmptyFile) {
  Scratch dir;
  dir.write("QUIRLO.CFG", Config().text());
  dir.write("empty.txt", "");
  RunResult r = dir.run({"empty.txt"});
  EXPECT_EQ(r.out, std::string(kBanner) + "\n\nOutput written to QUIRLO.OUT.\n\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.files.count("QUIRLO.OUT"), 1u);
  EXPECT_EQ(r.files.at("QUIRLO.OUT"), "");

  // Two-sided, the blank page goes to QUIRLO.EVN and QUIRLO.ODD stays empty.
  r = dir.run({"-2", "empty.txt"});
  EXPECT_EQ(r.out, std::string(kBanner) + "\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n");
  EXPECT_EQ(r.status, 0);
  ASSERT_EQ(r.files.count("QUIRLO.ODD"), 1u);
  EXPECT_EQ(r.files.at("QUIRLO.ODD"), "");
  EXPECT_EQ(pages_of(r.files["QUIRLO.EVN"], 66).size(), 1u);
}
