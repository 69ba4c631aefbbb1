// The output files where a real POSIX system is less kind than an empty
// directory: names that are links or planted files, FIFOs, closed standard
// descriptors, a second run in the same directory, signals in mid-run. In
// every case the outputs are this run's complete pages or nothing, and the
// status says which.

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e.h"

namespace {

const char kWritten[] = "\n\nOutput written to QUIRLO.OUT.\n\n";
constexpr uid_t kNobody = 65534;

// A sanitizer handles the signals of a fault itself, and ends the process
// its own way.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Lines enough for many output buffers.
std::string long_text() {
  std::string text;
  for (int i = 1; i <= 40000; ++i)
    text += "line " + std::to_string(i) + " of a long text\n";
  return text;
}

// Whether the run ended within the time, left to be finished.
bool ended_within_ms(const Started& run, int ms) {
  for (int i = 0; i < ms / 10; ++i) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == run.pid) {
      return true;
    }
    usleep(10000);
  }
  return false;
}

// The same; a run that hangs is killed.
bool ends_within(const Started& run, int seconds) {
  if (ended_within_ms(run, seconds * 1000)) return true;
  kill(run.pid, SIGKILL);
  return false;
}

// Whether the run opens path to read it within that many seconds, as its
// descriptors show. Until the run starts the program, it holds the test's
// own descriptors, a FIFO's writer among them.
bool opens_within(const Started& run, const std::string& path, int seconds) {
  std::string proc = "/proc/" + std::to_string(run.pid);
  for (int waited = 0; waited < seconds * 100; ++waited) {
    if (DIR* d = opendir((proc + "/fd").c_str())) {
      bool found = false;
      while (struct dirent* e = readdir(d)) {
        char target[4096];
        ssize_t n = readlink((proc + "/fd/" + e->d_name).c_str(), target, sizeof target - 1);
        if (n <= 0 || std::string(target, static_cast<size_t>(n)) != path) continue;
        std::ifstream info(proc + "/fdinfo/" + e->d_name);
        std::string key;
        std::string flags;
        while (info >> key >> flags && key != "flags:") {
        }
        found =
            found || (key == "flags:" && (std::stoul(flags, nullptr, 8) & O_ACCMODE) == O_RDONLY);
      }
      closedir(d);
      if (found) return true;
    }
    usleep(10000);
  }
  return false;
}

bool is_regular(const Scratch& s, const std::string& name) {
  struct stat st;
  return lstat((s.dir() + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// A name of an output that is a link to the input, or the input a link to an
// earlier output: the input is read whole before its name is replaced, and
// nothing is written through a link.
TEST(SafeOutput, LinksBetweenInputAndOutputLoseNothing) {
  const std::string kDoc = "my document\nits second line\n";
  struct {
    const char* name;
    bool hard;
    const char* from;  // the link's name
    const char* to;    // what it points to
    const char* input;
  } cases[] = {
      {"QUIRLO.OUT a symlink to the input", false, "QUIRLO.OUT", "doc.txt", "doc.txt"},
      {"QUIRLO.OUT a hard link to the input", true, "QUIRLO.OUT", "doc.txt", "doc.txt"},
      {"the input a symlink to QUIRLO.OUT", false, "doc.txt", "QUIRLO.OUT", "doc.txt"},
  };
  // The pages of the document, named as the run names it.
  Scratch plain;
  plain.write("QUIRLO.CFG", Config().text());
  plain.write("doc.txt", kDoc);
  RunResult expected = plain.run({"doc.txt"});
  ASSERT_EQ(expected.status, 0) << expected.out;

  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write(c.to, kDoc);
    std::string from = s.dir() + "/" + c.from;
    ASSERT_EQ(
        c.hard ? link((s.dir() + "/" + c.to).c_str(), from.c_str()) : symlink(c.to, from.c_str()),
        0);
    RunResult r = s.run({c.input});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, kBanner + std::string(kWritten));
    EXPECT_EQ(r.err, expected.err);
    EXPECT_TRUE(is_regular(s, "QUIRLO.OUT"));
    EXPECT_EQ(visible(s.read("QUIRLO.OUT")), visible(expected.files["QUIRLO.OUT"]));
    if (std::string(c.to) == "doc.txt") {
      EXPECT_EQ(s.read("doc.txt"), kDoc) << "the input was changed";
    }
  }
}

// Another user plants QUIRLO.OUT in a directory that everyone may write (with
// the sticky bit, as /tmp): the run never writes into what was planted, nor
// waits on it, and its own file has the mode that the umask gives.
TEST(SafeOutput, PlantedFilesInASharedDirectoryAreReplacedNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant files as another user";
  struct {
    const char* name;
    void (*plant)(const std::string& path);
  } cases[] = {
      {"a link to a file of the victim",
       [](const std::string& p) { ASSERT_EQ(symlink("victim.txt", p.c_str()), 0); }},
      {"a file anyone may read and write",
       [](const std::string& p) {
         int fd = open(p.c_str(), O_WRONLY | O_CREAT, 0666);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(write(fd, "planted", 7), 7);
         close(fd);
         ASSERT_EQ(chmod(p.c_str(), 0666), 0);
       }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0666), 0); }},
  };
  mode_t old_mask = umask(022);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    ASSERT_EQ(chmod(s.dir().c_str(), 01777), 0);
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", "the pages\n");
    s.write("victim.txt", "precious");
    std::string planted = s.dir() + "/QUIRLO.OUT";
    c.plant(planted);
    ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
    // What the other user holds open keeps what it held.
    int held = open(planted.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW);

    Started run = s.start({"a.txt"});
    ASSERT_TRUE(ends_within(run, 20)) << "the run hangs";
    RunResult r = s.finish(run);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, kBanner + std::string(kWritten));
    struct stat st;
    ASSERT_EQ(lstat(planted.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(lines_of(s.read("QUIRLO.OUT")).size(), 66u);
    EXPECT_EQ(s.read("victim.txt"), "precious");
    if (held >= 0) {
      char buf[16] = {};
      EXPECT_LE(pread(held, buf, sizeof buf, 0), 7) << buf;
      EXPECT_EQ(std::string(buf).find("the pages"), std::string::npos);
      close(held);
    }
  }
  umask(old_mask);
}

// The output that replaces an earlier one keeps its mode and, as root, its
// owner and group, as an editor that replaces a file keeps them; a new one
// gets the mode that the umask gives.
TEST(SafeOutput, AReplacedOutputKeepsItsPermissions) {
  struct {
    const char* name;
    mode_t old_mode;  // 0: no earlier output
    bool nobody_owns;
    mode_t mode;
  } cases[] = {
      {"a new output", 0, false, 0644},
      {"a private output", 0600, false, 0600},
      {"an output for the group", 0660, false, 0660},
      {"another user's private output, as root", 0600, true, 0600},
  };
  mode_t old_mask = umask(022);
  for (const auto& c : cases) {
    if (c.nobody_owns && geteuid() != 0) continue;
    SCOPED_TRACE(c.name);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", "the pages\n");
    std::string out = s.dir() + "/QUIRLO.OUT";
    if (c.old_mode != 0) {
      s.write("QUIRLO.OUT", "earlier pages\r\n");
      ASSERT_EQ(chmod(out.c_str(), c.old_mode), 0);
      if (c.nobody_owns) {
        ASSERT_EQ(chown(out.c_str(), kNobody, kNobody), 0);
      }
    }
    RunResult r = s.run({"a.txt"});
    EXPECT_EQ(r.status, 0) << r.out;
    struct stat st;
    ASSERT_EQ(lstat(out.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode, S_IFREG | c.mode);
    EXPECT_EQ(st.st_uid, c.nobody_owns ? kNobody : geteuid());
    EXPECT_EQ(st.st_gid, c.nobody_owns ? kNobody : getegid());
    EXPECT_EQ(lines_of(r.files["QUIRLO.OUT"]).size(), 66u);
  }
  umask(old_mask);
}

// One output of the pair that cannot be made ends the run before any page,
// and the pair goes together: the earlier file of the other goes too.
TEST(SafeOutput, AnOutputOfThePairThatCannotBeMadeTakesTheOtherWithIt) {
  for (std::string blocked : {"QUIRLO.EVN", "QUIRLO.ODD"}) {
    SCOPED_TRACE(blocked);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", "the pages\n");
    s.write("QUIRLO.EVN", "earlier\r\n");
    s.write("QUIRLO.ODD", "earlier\r\n");
    unlink((s.dir() + "/" + blocked).c_str());
    ASSERT_EQ(mkdir((s.dir() + "/" + blocked).c_str(), 0755), 0);
    RunResult r = s.run({"-2", "a.txt"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + error_report("Can't create \"" + blocked + "\"."));
    EXPECT_EQ(r.err, "") << "a page was laid out";
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "a.txt"}));
    struct stat st;
    EXPECT_TRUE(lstat((s.dir() + "/" + blocked).c_str(), &st) == 0 && S_ISDIR(st.st_mode));
  }
}

// Another program that holds the directory, as any that may read it can,
// keeps no run waiting for more than a few seconds: the run says so and
// leaves the directory as it was, whether it has pages to put into place or
// none to show.
TEST(SafeOutput, ADirectoryLockedByAnotherProgramEndsTheRunSoon) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", "the pages\n");
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD"})
    s.write(name, "earlier\r\n");
  int held = open(s.dir().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_SH), 0);
  const std::vector<std::string> cases[] = {{"-1", "a.txt"}, {"-2", "a.txt"}, {"-1", "b.txt"}};
  std::vector<Started> runs;
  for (const auto& args : cases)
    runs.push_back(s.start(args));
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i][0] + " " + cases[i][1]);
    EXPECT_TRUE(ends_within(runs[i], 60)) << "the run waits for the directory";
    RunResult r = s.finish(runs[i]);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, kBanner + error_report("Directory \".\" is locked by another program."));
    EXPECT_EQ(file_names(r), (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD",
                                                       "QUIRLO.OUT", "a.txt"}));
    EXPECT_EQ(r.files["QUIRLO.OUT"], "earlier\r\n");
    EXPECT_EQ(r.files["QUIRLO.ODD"], "earlier\r\n");
  }
  close(held);
}

// Two runs in one directory: each output is one run's whole pages, the
// last to finish being the one that stays.
TEST(SafeOutput, ASecondRunDuringTheFirstCorruptsNeither) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("long.txt", long_text());
  s.write("short.txt", "a short text\n");
  RunResult long_alone = s.run({"long.txt"});
  RunResult short_alone = s.run({"short.txt"});
  ASSERT_EQ(long_alone.status, 0);
  ASSERT_EQ(short_alone.status, 0);

  // The long run stops at its third write, several buffers into its pages.
  Started first = s.start({"long.txt"}, stalled_before("write", 3, "QUIRLO.OUT"));
  ASSERT_TRUE(stopped(first));
  RunResult second = s.run({"short.txt"});
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.out, kBanner + std::string(kWritten));
  EXPECT_TRUE(s.read("QUIRLO.OUT") == short_alone.files["QUIRLO.OUT"]);
  kill(first.pid, SIGCONT);
  RunResult r = s.finish(first);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, kBanner + std::string(kWritten));
  EXPECT_TRUE(r.files["QUIRLO.OUT"] == long_alone.files["QUIRLO.OUT"]) << "the pages are mixed";
  EXPECT_EQ(file_names(r),
            (std::vector<std::string>{"QUIRLO.CFG", "QUIRLO.OUT", "long.txt", "short.txt"}));
}

// Two two-sided runs in one directory, of two texts of the same length:
// outputs large enough that putting an earlier pair away takes a moment.
struct TwoRuns {
  static constexpr int kLines = 20000;
  Scratch s;
  std::pair<std::string, std::string> a_pair;  // QUIRLO.EVN and QUIRLO.ODD of a.txt alone
  std::pair<std::string, std::string> b_pair;

  TwoRuns() {
    Config c;
    c.Sided = "2";
    s.write("QUIRLO.CFG", c.text());
    std::string a, b;
    for (int i = 1; i <= kLines; ++i) {
      a += "a " + std::to_string(i) + "\n";
      b += "b " + std::to_string(i) + "\n";
    }
    s.write("a.txt", a);
    s.write("b.txt", b);
    a_pair = pair_of(s.run({"a.txt"}));
    b_pair = pair_of(s.run({"b.txt"}));
  }
  static std::pair<std::string, std::string> pair_of(RunResult r) {
    EXPECT_EQ(r.status, 0);
    return {r.files["QUIRLO.EVN"], r.files["QUIRLO.ODD"]};
  }
  std::pair<std::string, std::string> pair_left() const {
    return {s.read("QUIRLO.EVN"), s.read("QUIRLO.ODD")};
  }
};

// A run that has put its even pages into place and not yet its odd ones
// keeps the second run waiting: the pair left is the second run's, whole.
TEST(SafeOutput, ASecondTwoSidedRunWaitsForTheFirstsPairToGoIn) {
  TwoRuns t;
  Started first =
      t.s.start({"a.txt"}, stalled_before("rename", 1, "QUIRLO.ODD", "QUIRLO.EVN,QUIRLO.ODD"));
  ASSERT_TRUE(stopped(first));
  ASSERT_TRUE(t.pair_left().first == t.a_pair.first) << "the even pages are not in place yet";
  Started second = t.s.start({"b.txt"});
  // Time enough for the second run to be done, had it not waited.
  ended_within_ms(second, 1000);
  kill(first.pid, SIGCONT);
  EXPECT_EQ(t.s.finish(first).status, 0);
  EXPECT_EQ(t.s.finish(second).status, 0);
  EXPECT_TRUE(t.pair_left() == t.b_pair) << "the pair left is not the second run's";
}

// Runs started together, many times over: every pair left is one run's.
TEST(SafeOutput, TwoSidedRunsTogetherLeaveOneRunsPair) {
  TwoRuns t;
  constexpr int kRounds = 100;
  constexpr int kRunsTogether = 8;
  constexpr int kSeconds = 10;
  time_t until = time(nullptr) + kSeconds;
  for (int round = 0; round < kRounds && time(nullptr) < until; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::vector<Started> runs;
    for (int i = 0; i < kRunsTogether; ++i)
      runs.push_back(t.s.start({"-q", i % 2 == 0 ? "a.txt" : "b.txt"}));
    for (const Started& run : runs)
      ASSERT_EQ(t.s.finish(run).status, 0);
    auto left = t.pair_left();
    ASSERT_TRUE(left == t.a_pair || left == t.b_pair) << "the pages of two runs are mixed";
  }
}

// A signal that ends the run in mid-run, whichever it is, and SIGKILL too:
// no new file is left, an earlier run's output stays as it was, and the
// process ends by that signal. Under temporary names, where the system has
// no files without names, SIGKILL alone leaves one: nothing can be done in
// the process then.
TEST(SafeOutput, ASignalInMidRunLeavesNoNewFile) {
  struct {
    int sig;
    const char* sided;
    const char* stalled;  // the output whose second write the run stops at
  } cases[] = {
      {SIGINT, "-1", "QUIRLO.OUT"},  {SIGTERM, "-1", "QUIRLO.OUT"}, {SIGHUP, "-1", "QUIRLO.OUT"},
      {SIGQUIT, "-1", "QUIRLO.OUT"}, {SIGUSR1, "-1", "QUIRLO.OUT"}, {SIGUSR2, "-1", "QUIRLO.OUT"},
      {SIGALRM, "-1", "QUIRLO.OUT"}, {SIGXCPU, "-1", "QUIRLO.OUT"}, {SIGXFSZ, "-1", "QUIRLO.OUT"},
      {SIGSEGV, "-1", "QUIRLO.OUT"}, {SIGKILL, "-1", "QUIRLO.OUT"}, {SIGTERM, "-2", "QUIRLO.ODD"},
      {SIGKILL, "-2", "QUIRLO.ODD"},
  };
  for (bool named : {false, true}) {
    for (const auto& c : cases) {
      if (named && c.sig == SIGKILL) continue;
      if (kSanitized && c.sig == SIGSEGV) continue;
      SCOPED_TRACE(std::string(strsignal(c.sig)) + " " + c.sided + (named ? ", named" : ""));
      Scratch s;
      std::map<std::string, std::string> before = {{"QUIRLO.CFG", Config().text()},
                                                   {"long.txt", long_text()},
                                                   {"QUIRLO.OUT", "earlier pages\r\n"},
                                                   {"QUIRLO.EVN", "earlier even pages\r\n"}};
      for (const auto& [name, content] : before)
        s.write(name, content);
      const char* outputs = std::string(c.sided) == "-1" ? "QUIRLO.OUT" : "QUIRLO.EVN,QUIRLO.ODD";
      Started run =
          s.start({c.sided, "long.txt"}, stalled_before("write", 2, c.stalled, outputs, named));
      ASSERT_TRUE(stopped(run));
      kill(run.pid, c.sig);
      kill(run.pid, SIGCONT);
      RunResult r = s.finish(run);
      EXPECT_EQ(r.status, 128 + c.sig);
      // The banner went out before the first note; the notes gathered since
      // go with the process.
      EXPECT_EQ(r.out, kBanner);
      EXPECT_EQ(r.err, "");
      EXPECT_TRUE(r.files == before) << "files left: " << file_names(r).size();
    }
  }
}

// A signal that comes once the outputs are going into place waits, and is
// then dropped: the run finishes as the run that succeeded, which it is.
TEST(SafeOutput, ASignalDuringTheCommitLetsTheRunFinish) {
  struct {
    int sig;
    const char* sided;
    const char* op;
    const char* stalled;
    bool named;
  } cases[] = {
      {SIGTERM, "-1", "link", "QUIRLO.OUT", false},
      {SIGINT, "-1", "rename", "QUIRLO.OUT", false},
      {SIGHUP, "-2", "rename", "QUIRLO.ODD", false},
      {SIGTERM, "-2", "rename", "QUIRLO.EVN", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.sig)) + " " + c.sided + " before " + c.op + " " +
                 c.stalled + (c.named ? ", named" : ""));
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", "the pages\n");
    RunResult clean = s.run({c.sided, "a.txt"});
    ASSERT_EQ(clean.status, 0);
    for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD"})
      s.write(name, "earlier\r\n");
    const char* outputs = std::string(c.sided) == "-1" ? "QUIRLO.OUT" : "QUIRLO.EVN,QUIRLO.ODD";
    Started run = s.start({c.sided, "a.txt"}, stalled_before(c.op, 1, c.stalled, outputs, c.named));
    ASSERT_TRUE(stopped(run));
    kill(run.pid, c.sig);
    kill(run.pid, SIGCONT);
    RunResult r = s.finish(run);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, clean.out);
    EXPECT_EQ(r.err, clean.err);
    std::map<std::string, std::string> left = clean.files;
    if (std::string(c.sided) == "-1") {
      left["QUIRLO.EVN"] = left["QUIRLO.ODD"] = "earlier\r\n";
    } else {
      left["QUIRLO.OUT"] = "earlier\r\n";
    }
    EXPECT_TRUE(r.files == left) << "files left: " << file_names(r).size();
  }
}

// Started with SIGHUP ignored, as nohup starts it, the run keeps it
// ignored: it finishes after one.
TEST(SafeOutput, ARunStartedUnderNohupFinishesAfterASighup) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("long.txt", long_text());
  RunResult clean = s.run({"long.txt"});
  ASSERT_EQ(clean.status, 0);
  Launch nohup = stalled_before("write", 2, "QUIRLO.OUT");
  nohup.ignored = {SIGHUP};
  Started run = s.start({"long.txt"}, nohup);
  ASSERT_TRUE(stopped(run));
  kill(run.pid, SIGHUP);
  kill(run.pid, SIGCONT);
  RunResult r = s.finish(run);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, clean.out);
  EXPECT_TRUE(r.files == clean.files);
}

// A closed standard descriptor is taken by /dev/null before any file is
// opened, so no message reaches the pages and no page the terminal.
TEST(SafeOutput, ClosedStandardDescriptorsKeepMessagesOutOfThePages) {
  struct {
    std::vector<int> closed;
    const char* sided;
  } cases[] = {
      {{1}, "-1"}, {{2}, "-1"}, {{0}, "-1"}, {{1, 2}, "-1"}, {{0, 1, 2}, "-2"},
  };
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", repeat("a line of text\n", 200));
  RunResult one = s.run({"-1", "a.txt"});
  RunResult two = s.run({"-2", "a.txt"});
  ASSERT_EQ(one.status, 0);
  ASSERT_EQ(two.status, 0);
  // The outputs of both modes, as every later run must leave them.
  const std::map<std::string, std::string> outputs = two.files;
  for (const auto& c : cases) {
    std::string what = c.sided;
    for (int fd : c.closed)
      what += " " + std::to_string(fd) + ">&-";
    SCOPED_TRACE(what);
    Launch launch;
    launch.closed = c.closed;
    RunResult r = s.finish(s.start({c.sided, "a.txt"}, launch));
    const RunResult& clean = std::string(c.sided) == "-1" ? one : two;
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.files == outputs) << "the output files differ";
    auto closed = [&](int fd) {
      return std::find(c.closed.begin(), c.closed.end(), fd) != c.closed.end();
    };
    EXPECT_EQ(r.out, closed(1) ? "" : clean.out);
    EXPECT_EQ(r.err, closed(2) ? "" : clean.err);
  }
}

// A configuration file that is a FIFO is opened without waiting for a writer:
// with none it reads as empty; a pipe that holds a configuration is read.
TEST(SafeOutput, AConfigurationFifoNeverBlocks) {
  Scratch s;
  s.write("a.txt", "text\n");
  ASSERT_EQ(mkfifo((s.dir() + "/q.cfg").c_str(), 0600), 0);
  Started run = s.start({"-c", "q.cfg", "a.txt"});
  ASSERT_TRUE(ends_within(run, 20)) << "the run waits for a writer";
  RunResult r = s.finish(run);
  EXPECT_EQ(r.out, error_report("\"q.cfg\" corrupt.  Some entries missing."));
  EXPECT_EQ(r.status, 1);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::string config = Config().text();
  ASSERT_EQ(write(ends[1], config.data(), config.size()), static_cast<ssize_t>(config.size()));
  close(ends[1]);
  Launch piped;
  piped.stdin_fd = ends[0];
  RunResult p = s.finish(s.start({"-c", "/dev/stdin", "a.txt"}, piped));
  close(ends[0]);
  EXPECT_EQ(p.status, 0) << p.out;
  EXPECT_EQ(p.out, kBanner + std::string(kWritten));
}

// A FIFO that the user names for a file to be read whole, the configuration
// or the paper file, whose writer keeps it open and writes nothing: the run
// waits a few seconds for data, then ends with the report of a failed read.
// A writer that writes and goes, as a process substitution does, is read.
TEST(SafeOutput, AFifoWhoseWriterWritesNothingEndsTheRunWithinSeconds) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("a.txt", "text\n");
  std::string fifo = s.dir() + "/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opened to read and write: a writer that never writes, and no wait for
  // a reader.
  int writer = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  Launch paper;
  paper.env = {{"PAPERSIZE", ""}, {"PAPERCONF", fifo}};
  struct {
    const char* what;
    std::vector<std::string> args;
    Launch launch;
    std::string out;
  } cases[] = {
      {"-c", {"-c", "fifo", "a.txt"}, {}, error_report("Can't read \"fifo\".")},
      {"PAPERCONF",
       {"-pdf", "a.txt"},
       paper,
       kBanner + error_report("Can't read \"" + fifo + "\".")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Started run = s.start(c.args, c.launch);
    ASSERT_TRUE(ends_within(run, 20)) << "the run waits for data";
    RunResult r = s.finish(run);
    EXPECT_EQ(visible(r.out), visible(c.out));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.count("QUIRLO.PDF"), 0u);
  }

  // Once the run waits for data, the configuration comes, and the writer goes.
  Started run = s.start({"-c", "fifo", "a.txt"});
  ASSERT_TRUE(opens_within(run, fifo, 20));
  std::string config = Config().text();
  ASSERT_EQ(write(writer, config.data(), config.size()), static_cast<ssize_t>(config.size()));
  close(writer);
  ASSERT_TRUE(ends_within(run, 20));
  RunResult r = s.finish(run);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, kBanner + std::string(kWritten));
}

// What a run leaves in the directory at each end: its outputs only after
// success, the other mode's outputs always, and never a temporary file.
TEST(SafeOutput, OnlyASuccessfulRunLeavesItsOutputs) {
  struct {
    const char* name;
    std::vector<std::string> args;
    std::string text;
    int status;
    std::vector<std::string> left;
  } cases[] = {
      {"pages",
       {"-2", "a.txt"},
       "text\n",
       0,
       {"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD", "QUIRLO.OUT", "a.txt"}},
      {"no matching file", {"-2", "b.txt"}, "text\n", 1, {"QUIRLO.CFG", "QUIRLO.OUT", "a.txt"}},
      {"not plain text",
       {"a.txt"},
       std::string("a\0b\n", 4),
       1,
       {"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD", "a.txt"}},
      {"a fatal error",
       {"a.txt"},
       "text\fmore\n",
       1,
       {"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD", "a.txt"}},
      {"the usage text",
       {},
       "text\n",
       2,
       {"QUIRLO.CFG", "QUIRLO.EVN", "QUIRLO.ODD", "QUIRLO.OUT", "a.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", c.text);
    for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD"})
      s.write(name, "earlier\r\n");
    RunResult r = s.run(c.args);
    EXPECT_EQ(r.status, c.status) << r.out;
    EXPECT_EQ(file_names(r), c.left);
    if (c.status == 0) {
      EXPECT_EQ(r.files["QUIRLO.OUT"], "earlier\r\n");
    }
  }
}
