// What every fuzzer here shares: a private working directory, since a run
// writes QUIRLO.* into the current one, and quiet standard channels, since a
// run reports on them, without losing the sanitizers' own reports.

#ifndef QUIRLO_FUZZ_FUZZ_SUPPORT_H_
#define QUIRLO_FUZZ_FUZZ_SUPPORT_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

// The directory the fuzzer was started in, and the private one.
inline int& home_fd() {
  static int fd = -1;
  return fd;
}
inline int& private_fd() {
  static int fd = -1;
  return fd;
}

// Makes a fresh private directory, removed at exit; sends sanitizer reports
// to a copy of standard error that outlives Quiet; and, unless the command
// line names one, gives libFuzzer an absolute -artifact_prefix, so that a
// reproducer written while the program runs in the private directory lands
// where the fuzzer was started. Call from LLVMFuzzerInitialize.
inline void set_up(int* argc, char*** argv) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr ? tmp : "/tmp") + "/quirlo-fuzz-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  private_dir() = pattern;
  std::atexit(remove_private_dir);
  home_fd() = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  private_fd() = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (home_fd() < 0 || private_fd() < 0) std::abort();
  int fd = dup(STDERR_FILENO);
  if (fd >= 0) {
    report_fd() = fd;
    __sanitizer_set_report_fd(reinterpret_cast<void*>(intptr_t{fd}));
  }

  for (int i = 1; i < *argc; ++i) {
    if (std::string((*argv)[i]).rfind("-artifact_prefix=", 0) == 0) return;
  }
  char* cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) return;
  static std::string prefix = std::string("-artifact_prefix=") + cwd + "/";
  std::free(cwd);
  static std::vector<char*> args;
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
}

// The private directory is the current one for the lifetime of the object,
// and only then, so that libFuzzer's own relative paths keep their meaning.
class InPrivateDir {
 public:
  InPrivateDir() {
    if (fchdir(private_fd()) != 0) std::abort();
  }
  ~InPrivateDir() {
    if (fchdir(home_fd()) != 0) std::abort();
  }
  InPrivateDir(const InPrivateDir&) = delete;
  InPrivateDir& operator=(const InPrivateDir&) = delete;
};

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
