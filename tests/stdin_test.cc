// "-" as the file argument: standard input, from a pipe, a regular file,
// /dev/null or a terminal, laid out as the same bytes in a file would be, and
// its spool never left behind.

#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

enum class Source { kPipe, kFile, kNull, kTerminal };

const char* name_of(Source s) {
  switch (s) {
    case Source::kPipe:
      return "pipe";
    case Source::kFile:
      return "file";
    case Source::kNull:
      return "/dev/null";
    case Source::kTerminal:
      return "terminal";
  }
  return "?";
}

// Header and footer without \filename and \ftime, so that standard input and
// a named file give the same bytes.
Config plain_config() {
  Config c;
  c.PageHeight = "30";
  c.EvenHeader = c.OddHeader = "\\page\\hfill\\npages";
  c.EvenFooter = c.OddFooter = "\\hfill end";
  return c;
}

// Lines of several lengths, some broken, some with TABs, over several pages
// and more than one read of standard input.
std::string long_text() {
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += std::to_string(i) + "\t" + sample_text(static_cast<size_t>(i % 170)) + "\n";
  return text;
}

// Starts quirlo with args in s, spool files made in tmp, standard input the
// read end of a new pipe; *feed is its write end. fault, if any, goes to the
// fault shim.
Started start_piped(const Scratch& s, const std::vector<std::string>& args, const std::string& tmp,
                    int* feed, long max_file_size = 0, const std::string& fault = "") {
  // The run may end before it has read everything.
  std::signal(SIGPIPE, SIG_IGN);
  Launch launch;
  if (!fault.empty()) launch = under_fault(fault);
  launch.env.push_back({"TMPDIR", tmp});
  launch.max_file_size = max_file_size;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe2 failed");
  launch.stdin_fd = ends[0];
  Started started = s.start(args, launch);
  close(ends[0]);
  *feed = ends[1];
  return started;
}

void write_all(int fd, const std::string& content) {
  for (size_t done = 0; done < content.size();) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
}

// Runs quirlo with args in s, its standard input a terminal on which content
// is typed and then Ctrl-D, twice for a last line without a line end.
RunResult run_typed(const Scratch& s, const std::vector<std::string>& args,
                    const std::string& content, const std::string& tmp) {
  int keyboard = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (keyboard < 0 || grantpt(keyboard) != 0 || unlockpt(keyboard) != 0) {
    throw std::runtime_error("no terminal");
  }
  Launch launch;
  launch.env = {{"TMPDIR", tmp}};
  launch.stdin_fd = open(ptsname(keyboard), O_RDWR | O_NOCTTY | O_CLOEXEC);
  struct termios modes;
  tcgetattr(launch.stdin_fd, &modes);
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO);  // nobody reads the echo
  tcsetattr(launch.stdin_fd, TCSANOW, &modes);
  Started started = s.start(args, launch);
  close(launch.stdin_fd);
  write_all(keyboard, content + "\x04\x04");
  RunResult r = s.finish(started);
  close(keyboard);
  return r;
}

// Runs quirlo with args in s, content arriving on standard input from source,
// spool files made in tmp. A regular file on standard input lies in s's
// directory in/, where the run does not see it.
RunResult run_fed(const Scratch& s, const std::vector<std::string>& args, Source source,
                  const std::string& content, const std::string& tmp) {
  if (source == Source::kPipe) {
    int feed;
    Started started = start_piped(s, args, tmp, &feed);
    write_all(feed, content);
    close(feed);
    return s.finish(started);
  }
  if (source == Source::kTerminal) return run_typed(s, args, content, tmp);
  Launch launch;
  launch.env = {{"TMPDIR", tmp}};
  if (source == Source::kFile) {
    mkdir((s.dir() + "/in").c_str(), 0700);
    s.write("in/fed", content);
  }
  std::string path = source == Source::kFile ? s.dir() + "/in/fed" : "/dev/null";
  launch.stdin_fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  Started started = s.start(args, launch);
  close(launch.stdin_fd);
  return s.finish(started);
}

}  // namespace

TEST(StandardInput, GivesThePagesOfTheSameBytesInAFile) {
  struct {
    std::vector<std::string> args;  // "-" or the file
    std::string content;
  } cases[] = {
      {{"-"}, "one line\n"},
      {{"-"}, "no line end"},
      {{"-"}, long_text()},
      {{"-2", "-"}, long_text()},
      {{"-num", "-2", "-"}, "a\n\fb\n"},
      {{"-"}, ""},
      {{"-2", "-"}, ""},
  };
  for (const auto& c : cases) {
    for (Source source : {Source::kPipe, Source::kFile, Source::kNull, Source::kTerminal}) {
      if (source == Source::kNull && !c.content.empty()) continue;
      Scratch s;
      s.write("QUIRLO.CFG", plain_config().text());
      std::string tmp = s.dir() + "/tmp";
      ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
      std::string what = std::string(name_of(source)) + ", " + std::to_string(c.content.size()) +
                         " bytes, args " + c.args[0];
      RunResult fed = run_fed(s, c.args, source, c.content, tmp);

      Scratch named;
      named.write("QUIRLO.CFG", plain_config().text());
      named.write("in.txt", c.content);
      std::vector<std::string> args = c.args;
      args.back() = "in.txt";
      RunResult file = named.run(args);

      EXPECT_EQ(fed.status, file.status) << what;
      EXPECT_EQ(visible(fed.out), visible(file.out)) << what;
      std::string err = file.err;
      err.replace(err.find("in.txt"), 6, "-");
      EXPECT_EQ(visible(fed.err), visible(err)) << what;
      fed.files.erase("QUIRLO.CFG");
      file.files.erase("QUIRLO.CFG");
      file.files.erase("in.txt");
      EXPECT_EQ(fed.files, file.files) << what;
      EXPECT_TRUE(names_in(tmp).empty()) << what << ": a spool was left behind";
    }
  }
}

TEST(StandardInput, IsNamedDashAndDatedByTheRun) {
  Scratch s;
  Config c = plain_config();
  c.OddHeader = "\\filename|\\ftime|\\ptime";
  s.write("QUIRLO.CFG", c.text());
  std::string tmp = s.dir() + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  RunResult r = run_fed(s, {"-"}, Source::kPipe, "text\n", tmp);
  ASSERT_EQ(r.status, 0) << visible(r.out);
  EXPECT_EQ(r.err, "\r\n-: [1] ");
  std::string header = lines_of(r.files["QUIRLO.OUT"]).at(3).substr(10);
  ASSERT_EQ(header.size(), 3 + 2 * 18u) << header;
  EXPECT_EQ(header.substr(0, 2), "-|");
  EXPECT_EQ(header.substr(2, 18), header.substr(21, 18)) << "\\ftime is the run's time";
}

TEST(StandardInput, SpoolGoesAfterAnErrorAndNothingIsLaidOutForAFaultyInput) {
  struct {
    std::string content;
    std::string out;  // after the banner
    std::string err;
  } cases[] = {
      {"a\fb\n", error_report("FormFeed (ASCII 12) character NOT at the beginning of a line."),
       "\r\n-: "},
      {std::string("a\0b\n", 4), "\n\nNo output.\n\n",
       "\r\n-: NULL character encountered.  \"-\" is non-ASCII."},
  };
  for (const auto& c : cases) {
    Scratch s;
    s.write("QUIRLO.CFG", plain_config().text());
    std::string tmp = s.dir() + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    RunResult r = run_fed(s, {"-"}, Source::kPipe, c.content, tmp);
    EXPECT_EQ(visible(r.out), visible(kBanner + c.out));
    EXPECT_EQ(visible(r.err), visible(c.err));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.size(), 1u) << "only the configuration";
    EXPECT_TRUE(names_in(tmp).empty()) << "a spool was left behind";
  }
}

TEST(StandardInput, FailuresOfTheSpoolAreReported) {
  Scratch s;
  s.write("QUIRLO.CFG", plain_config().text());
  std::string tmp = s.dir() + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);

  // Standard input that cannot be read: a directory.
  Launch dir;
  dir.env = {{"TMPDIR", tmp}};
  dir.stdin_fd = open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  RunResult unreadable = s.finish(s.start({"-"}, dir));
  close(dir.stdin_fd);
  EXPECT_EQ(unreadable.out, kBanner + error_report("Can't read \"-\"."));
  EXPECT_EQ(unreadable.status, 1);

  // Nowhere to put the spool.
  RunResult no_tmp = run_fed(s, {"-"}, Source::kPipe, "text\n", s.dir() + "/none");
  EXPECT_EQ(no_tmp.out,
            kBanner + error_report("Can't create a temporary file in \"" + s.dir() + "/none\"."));
  EXPECT_EQ(no_tmp.status, 1);

  // A spool that cannot be written to its end, as on a full disk.
  int feed;
  Started started = start_piped(s, {"-"}, tmp, &feed, 4096);
  // Less than a pipe holds, so the write never waits for the run.
  write_all(feed, long_text().substr(0, 16384));
  close(feed);
  RunResult r = s.finish(started);
  EXPECT_EQ(r.out, kBanner + error_report("Can't write a temporary file in \"" + tmp + "\"."));
  EXPECT_EQ(r.status, 1);
  for (const RunResult* each : {&unreadable, &no_tmp, &r})
    EXPECT_EQ(each->files.size(), 1u) << "only the configuration";
  EXPECT_TRUE(names_in(tmp).empty()) << "a spool was left behind";
}

// The descriptor of the run's spool, a file in tmp, as /proc/<pid>/fd shows
// it; "" while it has none.
std::string spool_of(pid_t pid, const std::string& tmp) {
  std::string fds = "/proc/" + std::to_string(pid) + "/fd";
  for (const std::string& fd : names_in(fds)) {
    char target[4096];
    ssize_t n = readlink((fds + "/" + fd).c_str(), target, sizeof target - 1);
    if (n > 0 && std::string(target, static_cast<size_t>(n)).rfind(tmp + "/", 0) == 0) {
      return fds + "/" + fd;
    }
  }
  return "";
}

// The spool has no name that anyone could open or that a way of dying could
// leave behind, not even SIGKILL's, and only its owner may read it.
TEST(StandardInput, SpoolIsPrivateAndNamelessWhateverEndsTheRun) {
  for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGKILL}) {
    // A shell may have started the tests with the signal ignored, which the
    // run would then keep.
    std::signal(sig, SIG_DFL);
    Scratch s;
    s.write("QUIRLO.CFG", plain_config().text());
    std::string tmp = s.dir() + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    int feed;
    Started started = start_piped(s, {"-"}, tmp, &feed);
    write_all(feed, "text\n");  // and standard input stays open

    std::string spool;
    for (int i = 0; i < 2000 && spool.empty(); ++i) {
      usleep(1000);
      spool = spool_of(started.pid, tmp);
    }
    ASSERT_FALSE(spool.empty()) << "no spool appeared";
    struct stat st;
    ASSERT_EQ(stat(spool.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u) << "others may read the spool";
    EXPECT_TRUE(names_in(tmp).empty()) << "the spool has a name";

    kill(started.pid, sig);
    close(feed);
    RunResult r = s.finish(started);
    EXPECT_EQ(r.status, 128 + sig);
    EXPECT_TRUE(names_in(tmp).empty()) << "signal " << sig << " left the spool";
    if (sig == SIGTERM || sig == SIGINT || sig == SIGHUP) {
      EXPECT_EQ(r.files.size(), 1u) << "only the configuration";
    }
  }
}

// Where the system makes no file without a name (here the shim refuses it),
// the spool has one only until it is open to be read, and the run goes on.
TEST(StandardInput, WithoutUnnamedFilesTheSpoolLosesItsNameAtOnce) {
  Scratch s;
  s.write("QUIRLO.CFG", plain_config().text());
  std::string tmp = s.dir() + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  s.write("a.txt", long_text());
  RunResult file = s.run({"-q", "a.txt"});
  int feed;
  Started started = start_piped(s, {"-q", "-"}, tmp, &feed, 0, "open:1:fail:" + tmp);
  write_all(feed, long_text().substr(0, 1000));
  std::string spool;
  for (int i = 0; i < 2000 && spool.empty(); ++i) {
    usleep(1000);
    spool = spool_of(started.pid, tmp);
  }
  EXPECT_FALSE(spool.empty()) << "no spool appeared";
  EXPECT_TRUE(names_in(tmp).empty()) << "the spool kept its name";
  write_all(feed, long_text().substr(1000));
  close(feed);
  RunResult r = s.finish(started);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(r.files["QUIRLO.OUT"] == file.files["QUIRLO.OUT"]) << "the pages differ";
  EXPECT_TRUE(names_in(tmp).empty());
}
