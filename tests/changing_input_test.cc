// A file that changes between the pre-scan and the layout: the run lays out
// exactly what the pre-scan counted, or ends with a clear report and leaves
// no output. The run is stopped just as the layout reads the file, the file
// is changed, and the run goes on; or the fault shim makes a read give what
// no user could make a file give.

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e.h"
#include "layout/sizes.h"

namespace {

// One page of ten lines of 20 characters, 210 bytes.
const std::string kText = repeat("twenty characters..\n", 10);

// The number of the layout's read of kText in a.txt: the plain-text check
// and the pre-scan read it first, and the layout reads the 210 bytes that
// the pre-scan counted in one read, the last of the run.
int layout_read() {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", kText);
  return count_calls(s, {"a.txt"}, "read", "a.txt");
}

// The run stops just before the layout reads a.txt.
Launch stalled_at_layout() {
  return stalled_before("read", layout_read(), "a.txt");
}

// What a run that finds a.txt changed must give: the report, no page noted,
// no output.
void expect_changed(const RunResult& r) {
  EXPECT_EQ(visible(r.out),
            visible(kBanner + error_report("\"a.txt\" changed while it was read.")));
  EXPECT_EQ(r.err, "\r\na.txt: ");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
}

// Written long ago, so that any write now shows in its time.
void set_old_time(const std::string& path) {
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
}

void append(const std::string& path, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
}

void overwrite_at(const std::string& path, off_t at, const std::string& text) {
  int fd = open(path.c_str(), O_WRONLY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(pwrite(fd, text.data(), text.size(), at), static_cast<ssize_t>(text.size()));
  close(fd);
}

void overwrite(const std::string& path, const std::string& text) {
  overwrite_at(path, 0, text);
}

}  // namespace

TEST(ChangingInput, AFileChangedBetweenThePassesEndsTheRunAndLeavesNoOutput) {
  struct {
    const char* name;
    void (*change)(const std::string& path);
  } cases[] = {
      {"lines appended", [](const std::string& p) { append(p, repeat("one more line\n", 100)); }},
      {"a form feed appended", [](const std::string& p) { append(p, "text\fafter\n"); }},
      {"a NUL appended", [](const std::string& p) { append(p, std::string("\0\n", 2)); }},
      {"cut to half", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 105), 0); }},
      {"cut to nothing", [](const std::string& p) { ASSERT_EQ(truncate(p.c_str(), 0), 0); }},
      // As long as before, but 210 lines: more than the page count holds.
      {"the same length, all LFs",
       [](const std::string& p) { overwrite(p, std::string(210, '\n')); }},
      {"the same length, a NUL first",
       [](const std::string& p) { overwrite(p, std::string("\0", 1)); }},
      {"the same length, a NUL first, its write time put back",
       [](const std::string& p) {
         overwrite(p, std::string("\0", 1));
         set_old_time(p);
       }},
      // A form feed that would break the page after the lines counted: the
      // layout finds it before it fills the page with blanks and notes it.
      {"a form feed at the start of the sixth line",
       [](const std::string& p) { overwrite_at(p, 100, "\f"); }},
      {"another file put in its place",
       [](const std::string& p) {
         std::string other = p + ".new";
         int fd = open(other.c_str(), O_WRONLY | O_CREAT, 0644);
         ASSERT_EQ(write(fd, kText.data(), kText.size()), static_cast<ssize_t>(kText.size()));
         close(fd);
         ASSERT_EQ(rename(other.c_str(), p.c_str()), 0);
       }},
  };
  Launch stall = stalled_at_layout();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", kText);
    s.write("QUIRLO.OUT", "earlier pages\r\n");
    set_old_time(s.dir() + "/a.txt");

    Started run = s.start({"a.txt"}, stall);
    ASSERT_TRUE(stopped(run));
    c.change(s.dir() + "/a.txt");
    kill(run.pid, SIGCONT);
    RunResult r = s.finish(run);
    expect_changed(r);
    EXPECT_EQ(r.files.size(), 2u) << "only QUIRLO.CFG and a.txt are left";
  }
}

// What the stamp of a file cannot show: on a file system whose clock ticks
// in seconds, a rewrite of the same size within the same second leaves the
// size and both times as they were; a file whose data the system makes as it
// is read may give less the second time. The shim makes the layout's read
// give such bytes, and the digest of what each pass read tells them apart.
TEST(ChangingInput, BytesThatDifferUnderTheSameStampEndTheRun) {
  for (const char* kind : {"flip", "end"}) {
    SCOPED_TRACE(kind);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", kText);
    std::string fault =
        std::string("read:") + std::to_string(layout_read()) + ":" + kind + ":a.txt";
    expect_changed(s.finish(s.start({"a.txt"}, under_fault(fault))));
  }
}

// TABs that take a line past 255 characters, written into the first line of
// a full page: the layout ends the run at that line, not after the page that
// it would have filled is noted.
TEST(ChangingInput, TabsAddedAfterThePreScanEndTheRunAtTheirLine) {
  Config c;
  c.TabSize = "16";
  Scratch s;
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", repeat("twenty characters..\n", 54));  // one page of body lines
  int read = count_calls(s, {"a.txt"}, "read", "a.txt");
  Started run = s.start({"a.txt"}, stalled_before("read", read, "a.txt"));
  ASSERT_TRUE(stopped(run));
  overwrite(s.dir() + "/a.txt", std::string(19, '\t'));
  kill(run.pid, SIGCONT);
  expect_changed(s.finish(run));
}

TEST(ChangingInput, AnUnchangedFileIsLaidOutAsAlways) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", kText);
  RunResult plain = s.run({"a.txt"});
  Started run = s.start({"a.txt"}, stalled_at_layout());
  ASSERT_TRUE(stopped(run));
  kill(run.pid, SIGCONT);
  RunResult r = s.finish(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, plain.out);
  EXPECT_EQ(r.err, plain.err);
  EXPECT_TRUE(r.files == plain.files);
}

// Files whose size is not their length: the system gives 0 for those under
// /proc and a whole page for those under /sys, whose data may differ from one
// read to the next. Their pages are those of a copy of their data, to its
// last byte, read once: a later read that gives other bytes (the shim
// flips one) is no read of the layout's.
TEST(ChangingInput, AFileWhoseSizeIsNotItsLengthIsLaidOutWhole) {
  Config c;
  c.OddHeader = "\\hfill\\page";
  c.EvenHeader = "\\page";
  for (const char* path : {"/proc/version", "/sys/devices/system/cpu/online"}) {
    SCOPED_TRACE(path);
    std::ifstream in(path, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) continue;  // not on this system
    Scratch s;
    s.write("QUIRLO.CFG", c.text());
    s.write("copy.txt", data);
    RunResult copy = s.run({"-q", "copy.txt"});
    ASSERT_EQ(copy.status, 0);
    for (int flipped = 2; flipped <= 5; ++flipped) {
      SCOPED_TRACE("read " + std::to_string(flipped) + " flipped");
      std::string fault = "read:" + std::to_string(flipped) + ":flip:" + path;
      RunResult r = s.finish(s.start({"-q", path}, under_fault(fault)));
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(visible(r.out), visible(copy.out));
      EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(copy.files["QUIRLO.OUT"]));
    }
  }
}

namespace {

// 940 KB of lines of 20 bytes, laid out on two threads in ranges of
// kRangeSize: the layout reads each range in one read, after all the reads
// of the pre-scan.
const std::string kLong = repeat("twenty characters..\n", 47000);
constexpr int kLongRanges = static_cast<int>((47000 * 20 + kRangeSize - 1) / kRangeSize);

Launch two_threads() {
  Launch launch;
  launch.env = {{"QUIRLO_SCAN_THREADS", "2"}};
  return launch;
}

// Stops the run of in.txt, which holds kLong, just before the layout reads
// its range number `range` (from 0; on two threads, that or the one beside
// it) and calls change, then lets the run go on.
RunResult changed_at_range(const Scratch& s, int range,
                           const std::function<void(const Scratch&)>& change) {
  int reads = count_calls(s, {"in.txt"}, "read", "in.txt", two_threads());
  Launch stall = under_fault(
      "read:" + std::to_string(reads - kLongRanges + 1 + range) + ":stall:in.txt", two_threads());
  Started run = s.start({"in.txt"}, stall);
  EXPECT_TRUE(stopped(run));
  change(s);
  kill(run.pid, SIGCONT);
  return s.finish(run);
}

}  // namespace

// On two threads, an edit while the second range is laid out, of bytes read
// already or still to read: the run ends as it does in one pass.
TEST(ChangingInput, AFileEditedWhileItsRangesAreLaidOutEndsTheRun) {
  for (off_t at : {off_t{10}, off_t{70000}, off_t{900000}}) {
    SCOPED_TRACE("bytes at " + std::to_string(at));
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("in.txt", kLong);
    RunResult r = changed_at_range(
        s, 1, [at](const Scratch& s) { overwrite_at(s.dir() + "/in.txt", at, "TWENTY"); });
    // Found once the pages are laid out, as in one pass: they are noted,
    // then discarded.
    EXPECT_EQ(visible(r.out),
              visible(kBanner + error_report("\"in.txt\" changed while it was read.")));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
  }
}

// The input is opened once and read through that one open file, whatever
// becomes of its name: a link switched to another file while the layout
// reads, on one thread or two, changes nothing in the pages.
TEST(ChangingInput, ALinkSwitchedDuringTheLayoutChangesNothing) {
  for (bool threaded : {false, true}) {
    SCOPED_TRACE(threaded ? "two threads" : "one pass");
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    const std::string& text = threaded ? kLong : kText;
    s.write("a.txt", text);
    s.write("b.txt", repeat("TWENTY CHARACTERS..\n", static_cast<int>(text.size() / 20)));
    ASSERT_EQ(symlink("a.txt", (s.dir() + "/in.txt").c_str()), 0);
    Launch launch = threaded ? two_threads() : Launch();
    RunResult clean = s.finish(s.start({"in.txt"}, launch));
    ASSERT_EQ(clean.status, 0) << clean.out;
    auto switch_to_b = [](const Scratch& s) {
      std::string next = s.dir() + "/next";
      ASSERT_EQ(symlink("b.txt", next.c_str()), 0);
      ASSERT_EQ(rename(next.c_str(), (s.dir() + "/in.txt").c_str()), 0);
    };
    RunResult r;
    if (threaded) {
      r = changed_at_range(s, 1, switch_to_b);
    } else {
      int reads = count_calls(s, {"in.txt"}, "read", "in.txt");
      Started run = s.start({"in.txt"}, stalled_before("read", reads, "in.txt"));
      ASSERT_TRUE(stopped(run));
      switch_to_b(s);
      kill(run.pid, SIGCONT);
      r = s.finish(run);
    }
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, clean.out);
    EXPECT_EQ(r.err, clean.err);
    EXPECT_TRUE(r.files["QUIRLO.OUT"] == clean.files["QUIRLO.OUT"]) << "the pages differ";
  }
}
