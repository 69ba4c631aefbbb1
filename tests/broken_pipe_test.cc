// A reader of standard output or of the console channel that has gone away
// must not cost the pages. The closing message is the report of the outcome:
// a run that could not give it says so by its status.

#include <csignal>
#include <string>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// Runs quirlo a.txt in s with the given channel writing into a pipe that no
// one reads (or into /dev/full), the other channel to /dev/null; returns the
// exit status.
int run_with_reader_gone(const Scratch& s, int channel, bool full = false) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  close(ends[0]);
  if (full) {
    close(ends[1]);
    ends[1] = open("/dev/full", O_WRONLY);
  }
  pid_t pid = fork();
  if (pid == 0) {
    // A test runner may ignore SIGPIPE, and exec would pass that on.
    std::signal(SIGPIPE, SIG_DFL);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    dup2(ends[1], channel);
    if (chdir(s.dir().c_str()) != 0) _exit(127);
    setenv("TZ", "UTC", 1);
    execl(QUIRLO_BINARY, QUIRLO_BINARY, "a.txt", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ends[1]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
}

}  // namespace

TEST(BrokenPipe, AChannelNobodyReadsChangesNothingAboutThePages) {
  struct {
    int channel;
    bool full;
    int status;  // a closing message that was not given is no success
    const char* what;
  } cases[] = {
      {STDOUT_FILENO, false, 1, "standard output, reader gone"},
      {STDOUT_FILENO, true, 1, "standard output, /dev/full"},
      {STDERR_FILENO, false, 0, "console channel, reader gone"},
      {STDERR_FILENO, true, 0, "console channel, /dev/full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("a.txt", repeat("a line of text\n", 500));
    RunResult clean = s.run({"a.txt"});
    ASSERT_EQ(clean.status, 0) << clean.out;

    EXPECT_EQ(run_with_reader_gone(s, c.channel, c.full), c.status);
    EXPECT_TRUE(s.read("QUIRLO.OUT") == clean.files.at("QUIRLO.OUT")) << "the pages differ";
  }
}
