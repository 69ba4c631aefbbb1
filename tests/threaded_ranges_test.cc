// A large file is counted and laid out in ranges, on a few threads; one thread
// writes the pages and notes of the ranges in file order. Whatever the split,
// a run must write the same pages, console notes, reports and status as with
// a single pass: the cases put form feeds, long lines, lines kept whole by a
// CR and failures at and across the places where the file is split into two,
// three and four ranges, on pages of several heights, numbered and not.

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>

#include "e2e.h"
#include "layout/sizes.h"
#include "pdf_tools.h"

namespace {

const char kThreads[] = "QUIRLO_SCAN_THREADS";

// Runs with the threads set to threads ("": chosen by file size), writes
// limited to max_file_size bytes a file (0: none).
RunResult run_threads(const Scratch& dir, const std::vector<std::string>& args,
                      const std::string& threads, long max_file_size = 0) {
  unsetenv(kThreads);
  Launch launch;
  if (!threads.empty()) launch.env.push_back({kThreads, threads});
  launch.max_file_size = max_file_size;
  return dir.finish(dir.start(args, launch));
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

std::vector<std::string> plain_lines(int count = kLines) {
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    std::string n = std::to_string(1000 + i % 9000);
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

struct Text {
  const char* what;
  std::string text;
  int status;  // of the single pass
};

std::vector<Text> boundary_texts() {
  std::vector<Text> texts;
  {
    std::vector<std::string> l = plain_lines();
    for (int at : kSplitLines)
      l[at] = "\fform fd\n";
    texts.push_back({"form feeds at every split", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    for (int at : kSplitLines)
      l[at - 1] = "\fform fd\n";
    l[0] = "\f\n";
    texts.push_back({"form feeds just before every split", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[55] = std::string(300, 'w') + "\n";  // across the splits at 600 and 800 bytes
    l[88] = sample_text(120) + "\t" + sample_text(90) + "\n";
    texts.push_back({"lines across splits", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    // The layout does not break where a CR follows: the rest stays on the slot.
    l[57] = std::string(75, 'c') + "\r" + std::string(250, 'k') + "\n";
    l[89] = std::string(75, 'c') + "\r\r" + std::string(40, 'k') + "\r\n";
    texts.push_back({"lines kept whole by a CR across splits", joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    // Two and three bytes a character, two columns for the wide ones.
    for (int at : {29, 39, 59, 79})
      l[at] = "\xC3\xA9\t\xE4\xB8\xAD" + std::string(120, 'u') + "\xE4\xB8\xAD\xC3\xA9\n";
    texts.push_back({"UTF-8 lines across splits", "\xEF\xBB\xBF" + joined(l), 0});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[70] = tab_overflow();
    texts.push_back({"TAB overflow in the second range", joined(l), 1});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[5] = tab_overflow();
    l[110] = "stray \f\n";
    texts.push_back({"stray form feed in the last range, TAB overflow in the first", joined(l), 1});
  }
  {
    std::vector<std::string> l = plain_lines();
    l[31] = "stray \f\n";
    l[95] = "stray \f\n";
    texts.push_back({"stray form feeds in two ranges", joined(l), 1});
  }
  texts.push_back({"last line without LF", joined(plain_lines()) + "the end", 0});
  texts.push_back({"one line, no LF", std::string(1300, 'z'), 0});
  return texts;
}

// Pages of 7 body lines, so that ranges begin inside pages of both sides,
// whose margins differ.
Config short_pages() {
  Config cfg;
  cfg.PageHeight = "30";
  cfg.TopMargin = "9";
  cfg.BottomMargin = "8";
  cfg.OddHeader = "\\filename, page \\page of \\npages";
  cfg.EvenHeader = "\\page of \\npages\\hfill\\filename";
  return cfg;
}

struct PageSetup {
  const char* what;
  Config cfg;
  std::vector<std::string> args;
};

std::vector<PageSetup> page_setups() {
  Config numbered;
  numbered.Numbered = "1";
  Config numbered_short = short_pages();
  numbered_short.Numbered = "1";
  return {
      {"two-sided, numbered", numbered, {"-2", "in.txt"}},
      {"two-sided, numbered, short pages", numbered_short, {"-2", "in.txt"}},
      {"two-sided, -utf8, quiet, short pages", short_pages(), {"-2", "-utf8", "-q", "in.txt"}},
  };
}

// The single pass, then two, three and four threads, must agree.
void expect_threads_agree(const Scratch& dir, const std::vector<std::string>& args, int status,
                          const std::string& what, long max_file_size = 0) {
  RunResult one_pass = run_threads(dir, args, "1", max_file_size);
  ASSERT_EQ(one_pass.status, status) << what << "\n" << visible(one_pass.out);
  for (const char* threads : {"2", "3", "4"})
    expect_same(run_threads(dir, args, threads, max_file_size), one_pass,
                what + ", threads " + threads);
}

}  // namespace

TEST(ThreadedRanges, GiveWhatOnePassGives) {
  for (const PageSetup& setup : page_setups()) {
    for (const Text& t : boundary_texts()) {
      Scratch dir;
      dir.write("QUIRLO.CFG", setup.cfg.text());
      dir.write("in.txt", t.text);
      expect_threads_agree(dir, setup.args, t.status, std::string(t.what) + ", " + setup.what);
    }
  }
}

// A failure that the layout meets on a page in a later range, or that the
// writing thread meets, comes after the same pages and notes as in one pass.
TEST(ThreadedRanges, FailuresComeAfterTheSamePages) {
  {
    Scratch dir;
    Config cfg = short_pages();
    cfg.PageWidth = "40";
    // 40 characters up to page 9, 41 from page 10 on.
    cfg.OddHeader = cfg.EvenHeader = std::string(39, 'h') + "\\page";
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", joined(plain_lines()));
    expect_threads_agree(dir, {"-2", "in.txt"}, 1, "header too wide from page 10 on");
  }
  {
    // Seven ranges and more pages than the writer holds at once.
    Scratch dir;
    Config cfg = short_pages();
    cfg.Numbered = "1";
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", joined(plain_lines(40000)));
    expect_threads_agree(dir, {"-2", "in.txt"}, 0, "seven ranges");
    expect_threads_agree(dir, {"-2", "in.txt"}, 1, "a write fails in the third block", 300000);
  }
}

// A range whose pages are more than a thread may hold for the writer, or
// that holds a line too long to hold, is laid out by the writer in its turn.
TEST(ThreadedRanges, RangesTooLargeToHold) {
  // Lines broken in pieces in that range and in others: the line breaks
  // that the console notes are those of every range.
  std::vector<std::string> held = plain_lines(40000);
  for (int at : {100, 19990, 20010, 39000})
    held[at] = sample_text(200) + "\n";
  held[20000] = std::string(75, 'c') + "\r" + sample_text(100000) + "   \r\n";
  std::vector<std::string> marks = held;
  marks[20000] = "a" + repeat("\xcc\x81", 50000) + sample_text(100) + "\n";
  std::vector<std::string> pages = plain_lines(40000);
  for (int i = 12000; i < 30000; ++i)
    pages[i] = "\f\n";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"a line kept whole by a CR, 100 kB", joined(held)},
      {"a line of combining marks, 100 kB", joined(marks)},
      {"a page for every two bytes", joined(pages)},
  };
  Config cfg = short_pages();
  cfg.Numbered = "1";
  for (const Case& c : cases) {
    Scratch dir;
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", c.text);
    expect_threads_agree(dir, {"-2", "in.txt"}, 0, c.what);
    expect_threads_agree(dir, {"-2", "-utf8", "in.txt"}, 0, std::string(c.what) + ", -utf8");
  }
}

// Drawn pages are built by the threads that lay the ranges out, a page that
// two ranges share in two parts: the document reads as one pass draws it,
// every word in its place, on sheets of one page or of several.
TEST(ThreadedRanges, DrawnPagesAreThePagesOfOnePass) {
  std::vector<std::string> held = plain_lines(20000);
  held[9000] = std::string(75, 'c') + "\r" + sample_text(20000) + "   \r\n";
  std::vector<Text> texts = boundary_texts();
  texts.push_back({"a line kept whole by a CR, 20 kB, in a range of its own", joined(held), 0});
  // The first texts once more, with only some pages and on sheets of two
  // and four pages; the held line on sheets of two.
  const std::vector<std::vector<std::string>> variants = {
      {}, {"-nup", "2"}, {"-pages", "2-5,9-"}, {"-nup", "4", "-pages", "3-"}};
  for (size_t k = 0; k < texts.size(); ++k) {
    const Text& t = texts[k];
    if (t.status != 0) continue;
    size_t kept = k < 2 ? variants.size() : k + 1 == texts.size() ? 2 : 1;
    for (size_t v = 0; v < kept; ++v) {
      const std::vector<std::string>& variant = variants[v];
      Scratch dir;
      dir.write("QUIRLO.CFG", short_pages().text());
      dir.write("in.txt", t.text);
      std::vector<std::string> args = {"-2", "-pdf", "in.txt"};
      args.insert(args.begin(), variant.begin(), variant.end());
      std::string what = t.what;
      for (const std::string& a : variant)
        what += " " + a;
      RunResult one_pass = run_threads(dir, args, "1");
      ASSERT_EQ(one_pass.status, 0) << what << "\n" << visible(one_pass.out);
      dir.write("one.pdf", one_pass.files["QUIRLO.PDF"]);
      std::vector<PdfWord> want = pdf_words(dir.dir() + "/one.pdf");
      for (const char* threads : {"2", "4"}) {
        RunResult r = run_threads(dir, args, threads);
        EXPECT_EQ(r.out, one_pass.out) << what << ", threads " << threads;
        EXPECT_TRUE(r.err == one_pass.err) << what << ", threads " << threads << ": notes differ";
        std::vector<PdfWord> got = pdf_words(dir.dir() + "/QUIRLO.PDF");
        ASSERT_EQ(got.size(), want.size()) << what << ", threads " << threads;
        for (size_t i = 0; i < got.size(); ++i) {
          ASSERT_EQ(got[i].page, want[i].page) << what;
          ASSERT_EQ(got[i].text, want[i].text) << what;
          EXPECT_NEAR(got[i].x_min, want[i].x_min, 0.001) << what << ": " << got[i].text;
          EXPECT_NEAR(got[i].y_min, want[i].y_min, 0.001) << what << ": " << got[i].text;
        }
      }
    }
  }
}

// Without the variable, threads are used from a size on; just below and just
// above it, a run gives what a single pass gives.
TEST(ThreadedRanges, ThresholdIsInvisible) {
  std::string block = joined(plain_lines());
  block[block.size() / 3] = '\t';
  block.replace(block.size() / 2, 9, "\fform fd\n");
  Config cfg = short_pages();
  cfg.Numbered = "1";
  for (int64_t size : {kThreadedScanMin - 1, kThreadedScanMin + 1}) {
    std::string text;
    while (static_cast<int64_t>(text.size()) + static_cast<int64_t>(block.size()) <= size)
      text += block;
    text += std::string(static_cast<size_t>(size) - text.size(), 'e');
    Scratch dir;
    dir.write("QUIRLO.CFG", cfg.text());
    dir.write("in.txt", text);
    std::vector<std::string> args = {"-2", "in.txt"};
    RunResult one_pass = run_threads(dir, args, "1");
    ASSERT_EQ(one_pass.status, 0) << visible(one_pass.out);
    expect_same(run_threads(dir, args, ""), one_pass, "size " + std::to_string(size));
  }
}

namespace {

// The CPUs that this test may use.
std::vector<int> own_cpus() {
  cpu_set_t set;
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

// The threads of a run launched so, stopped when it has written about half
// its pages: the one that writes, and the workers, which stay while ranges
// are left to give out.
int threads_in_the_layout(const Scratch& dir, Launch launch) {
  const std::vector<std::string> args = {"-q", "in.txt"};
  // The output is made without a name: the shim knows it by the one it takes.
  launch.env.push_back({"QUIRLO_FAULT_OUTPUTS", "QUIRLO.OUT"});
  int writes = count_calls(dir, args, "write", "QUIRLO.OUT", launch);
  Launch stalled = under_fault("write:" + std::to_string(writes / 2) + ":stall:QUIRLO.OUT", launch);
  Started run = dir.start(args, stalled);
  if (!stopped(run)) return -1;
  DIR* tasks = opendir(("/proc/" + std::to_string(run.pid) + "/task").c_str());
  int threads = 0;
  while (tasks != nullptr && readdir(tasks) != nullptr)
    ++threads;
  if (tasks != nullptr) closedir(tasks);
  kill(run.pid, SIGCONT);
  dir.finish(run);
  return threads - 2;  // less "." and ".."
}

}  // namespace

// Workers beyond the CPUs that the run may use would only wait their turn:
// the pool has one for each, up to the most it ever takes, and none on one
// CPU. QUIRLO_SCAN_THREADS still sets their number.
TEST(ThreadedRanges, NoMoreWorkersThanTheCpusTheRunMayUse) {
  unsetenv(kThreads);
  std::vector<int> cpus = own_cpus();
  Scratch dir;
  dir.write("QUIRLO.CFG", Config().text());
  dir.write("in.txt", joined(plain_lines(static_cast<int>(kThreadedScanMin / 10) * 3 / 2)));
  struct {
    size_t cpus;
    const char* threads;  // "": not set
    int expected;         // threads of the process
  } cases[] = {{1, "", 1}, {2, "", 3}, {1, "3", 4}};
  for (const auto& c : cases) {
    if (cpus.size() < c.cpus) continue;
    SCOPED_TRACE(std::to_string(c.cpus) + " CPUs, QUIRLO_SCAN_THREADS \"" + c.threads + "\"");
    Launch launch;
    launch.cpus.assign(cpus.begin(), cpus.begin() + static_cast<long>(c.cpus));
    if (*c.threads != '\0') launch.env.push_back({kThreads, c.threads});
    EXPECT_EQ(threads_in_the_layout(dir, launch), c.expected);
  }
}
