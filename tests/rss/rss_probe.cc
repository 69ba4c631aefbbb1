// Test only: runs a program as its child and writes the child's peak resident
// set, in kB, to a file, then ends as the child ended.
//
//   quirlo_rss_probe REPORT PROGRAM ARGV0 [ARG...]
//
// A child that a test forks starts with the resident pages of the test
// process, which after a few hundred tests is larger than the figure a
// memory test checks; the peak of a child of this small program is the
// program's own.

#include <csignal>
#include <cstdio>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 4) return 127;
  pid_t pid = fork();
  if (pid == 0) {
    execv(argv[2], argv + 3);
    _exit(127);
  }
  int wstatus = 0;
  struct rusage usage {};
  if (pid < 0 || wait4(pid, &wstatus, 0, &usage) != pid) return 127;
  std::FILE* report = std::fopen(argv[1], "w");
  if (report == nullptr || std::fprintf(report, "%ld\n", usage.ru_maxrss) < 0 ||
      std::fclose(report) != 0) {
    return 127;
  }
  if (WIFSIGNALED(wstatus)) {
    std::signal(WTERMSIG(wstatus), SIG_DFL);
    raise(WTERMSIG(wstatus));
  }
  return WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 127;
}
