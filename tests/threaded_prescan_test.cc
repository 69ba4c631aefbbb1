// A large file's pre-scan counts ranges of it in threads and joins their
// counts. Whatever the split, a run must write the same pages, console notes,
// reports and status as with a single pass: the cases put form feeds, long
// lines, lines kept whole by a CR and failures at and across the places where
// the file is split into two, three and four ranges.

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "layout/sizes.h"

namespace {

const char kThreads[] = "QUIRLO_SCAN_THREADS";

// Runs with the pre-scan's threads set to threads ("": chosen by file size).
RunResult run_threads(const Scratch& dir, const std::string& threads) {
  if (threads.empty()) {
    unsetenv(kThreads);
  } else {
    setenv(kThreads, threads.c_str(), 1);
  }
  RunResult r = dir.run({"-2", "in.txt"});
  unsetenv(kThreads);
  return r;
}

void expect_same(const RunResult& got, const RunResult& want, const std::string& what) {
  EXPECT_EQ(got.status, want.status) << what;
  EXPECT_EQ(visible(got.out), visible(want.out)) << what;
  EXPECT_TRUE(got.err == want.err) << what << ": console differs";
  EXPECT_TRUE(got.files == want.files) << what << ": output files differ";
}

// 120 lines of 10 bytes: the split points of two, three and four ranges fall
// at the starts of lines 30, 40, 60, 80 and 90 (counted from 0).
constexpr int kLines = 120;
const int kSplitLines[] = {30, 40, 60, 80, 90};

std::vector<std::string> plain_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string n = std::to_string(1000 + i);
    lines.push_back("line " + n + "\n");
  }
  return lines;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines)
    text += l;
  return text;
}

// 40 TABs take a line to 320 columns.
std::string tab_overflow() {
  std::string line(40, '\t');
  line += "x\n";
  return line;
}

}  // namespace

TEST(ThreadedPreScan, GivesWhatOnePassGives) {
  struct Case {
    const char* what;
    std::string text;
    int status;  // of the single pass
  };
  std::vector<Case> cases;
  {
    std::vector<std::string> l = plain_lines();
    for (int at : kSplitLines)
      l[at] = "\fform fd\n";
    cases.push_back({"form feeds at every split", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    for (int at : kSplitLines)
      l[at - 1] = "\fform fd\n";
    l[0] = "\f\n";
    cases.push_back({"form feeds just before every split", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[55] = std::string(300, 'w') + "\n";  // across the splits at 600 and 800 bytes
    l[88] = sample_text(120) + "\t" + sample_text(90) + "\n";
    cases.push_back({"lines across splits", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    // The layout does not break where a CR follows: the rest stays on the slot.
    l[57] = std::string(75, 'c') + "\r" + std::string(250, 'k') + "\n";
    l[89] = std::string(75, 'c') + "\r\r" + std::string(40, 'k') + "\r\n";
    cases.push_back({"lines kept whole by a CR across splits", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[70] = tab_overflow();
    cases.push_back({"TAB overflow in the second range", joined(l), 1});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[5] = tab_overflow();
    l[110] = "stray \f\n";
    cases.push_back({"stray form feed in the last range, TAB overflow in the first", joined(l), 1});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[31] = "stray \f\n";
    l[95] = "stray \f\n";
    cases.push_back({"stray form feeds in two ranges", joined(l), 1});
  }
  cases.push_back({"last line without LF", joined(plain_lines()) + "the end", 0});
  cases.push_back({"one line, no LF", std::string(1300, 'z'), 0});

  for (const Case& c : cases) {
    Scratch dir;
    Config cfg;
    cfg.Numbered = "1";
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", c.text);
    RunResult one_pass = run_threads(dir, "1");
    ASSERT_EQ(one_pass.status, c.status) << c.what << "\n" << visible(one_pass.out);
    for (const char* threads : {"2", "3", "4"})
      expect_same(run_threads(dir, threads), one_pass,
                  std::string(c.what) + ", threads " + threads);
  }
}

// Without the variable, threads are used from a size on; just below and just
// above it, a run gives what a single pass gives.
TEST(ThreadedPreScan, ThresholdIsInvisible) {
  std::string block = joined(plain_lines());
  block[block.size() / 3] = '\t';
  block.replace(block.size() / 2, 9, "\fform fd\n");
  for (int64_t size : {kThreadedScanMin - 1, kThreadedScanMin + 1}) {
    std::string text;
    while (static_cast<int64_t>(text.size()) + static_cast<int64_t>(block.size()) <= size)
      text += block;
    text += std::string(static_cast<size_t>(size) - text.size(), 'e');
    Scratch dir;
    dir.write("QUIRLO.CFG", Config().text());
    dir.write("in.txt", text);
    RunResult one_pass = run_threads(dir, "1");
    ASSERT_EQ(one_pass.status, 0) << visible(one_pass.out);
    expect_same(run_threads(dir, ""), one_pass, "size " + std::to_string(size));
  }
}
