// What every fuzzer here shares: a private working directory, since a run
// writes QUIRLO.* into the current one, and quiet standard channels, since a
// run reports on them, without losing the sanitizers' own reports.

#ifndef QUIRLO_FUZZ_FUZZ_SUPPORT_H_
#define QUIRLO_FUZZ_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

namespace fuzz {

inline std::string& private_dir() {
  static std::string dir;
  return dir;
}

// A copy of standard error that stays open while Quiet holds the channels.
inline int& report_fd() {
  static int fd = STDERR_FILENO;
  return fd;
}

inline void remove_private_dir() {
  const char* names[] = {"QUIRLO.CFG", "QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD",
                         "T.TXT",      "t.txt",      "stdout.txt"};
  for (const char* name : names)
    unlink((private_dir() + "/" + name).c_str());
  rmdir(private_dir().c_str());
}

// Moves the process into a fresh directory of its own, removed at exit, and
// sends sanitizer reports to a copy of standard error that outlives quiet().
inline void enter_private_dir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/quirlo-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
  private_dir() = pattern;
  std::atexit(remove_private_dir);
  int fd = dup(STDERR_FILENO);
  if (fd < 0) return;
  report_fd() = fd;
  __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t{fd}));
}

// Standard output into a file (or nowhere) and standard error nowhere, for
// the lifetime of the object.
class Quiet {
 public:
  explicit Quiet(const char* stdout_file = "/dev/null") {
    std::fflush(stdout);
    saved_out_ = dup(STDOUT_FILENO);
    saved_err_ = dup(STDERR_FILENO);
    int out = open(stdout_file, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int null = open("/dev/null", O_WRONLY);
    dup2(out, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    close(out);
    close(null);
  }
  ~Quiet() {
    std::fflush(stdout);
    dup2(saved_out_, STDOUT_FILENO);
    dup2(saved_err_, STDERR_FILENO);
    close(saved_out_);
    close(saved_err_);
  }
  Quiet(const Quiet&) = delete;
  Quiet& operator=(const Quiet&) = delete;

 private:
  int saved_out_;
  int saved_err_;
};

inline void write_file(const char* name, const void* data, size_t size) {
  FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  if (std::fclose(f) != 0) std::abort();
}

inline bool read_file(const char* name, std::string* content) {
  FILE* f = std::fopen(name, "rb");
  if (f == nullptr) return false;
  content->clear();
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    content->append(buf, n);
  std::fclose(f);
  return true;
}

// A property of the program that an input broke: a finding like a crash.
inline void require(bool holds, const char* what) {
  if (holds) return;
  dprintf(report_fd(), "property broken: %s\n", what);
  std::abort();
}

}  // namespace fuzz

#endif  // QUIRLO_FUZZ_FUZZ_SUPPORT_H_
