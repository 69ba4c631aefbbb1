/*
 * Runs the program under test in a child process and collects what it did. Scratch is the run's
 * working directory; start() forks with the settings of a Launch, and finish() waits and gathers
 * the status, both outputs and the files left in the directory. The outputs go to a capture
 * directory of the run's own, so they do not appear among those files. A started run must reach
 * finish(), which reaps the child and removes that directory. The functions at the end split
 * output into lines and pages, or build the pages that a test expects.
 */
#include "e2e.h"

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// lstat makes a symbolic link count as itself, so it is unlinked and its target stays. A directory
// gets mode 0700 first, as a test may have taken away the rights needed to empty it. A path that
// does not exist is no error.
void remove_tree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return;
  if (S_ISDIR(st.st_mode)) {
    chmod(path.c_str(), 0700);
    if (DIR* d = opendir(path.c_str())) {
      while (struct dirent* e = readdir(d)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
          remove_tree(path + "/" + e->d_name);
        }
      }
      closedir(d);
    }
    rmdir(path.c_str());
  } else {
    unlink(path.c_str());
  }
}

namespace {

// Whether a user with no rights of its own may search every directory from
// the root down to path.
bool reachable_by_others(const std::string& path) {
  // realpath gives an absolute name without links, which the loop needs to end at the root: /a/b
  // leads to /a, and there the slash at position 0 is raised to a length of 1, giving the root.
  char real[PATH_MAX];
  if (realpath(path.c_str(), real) == nullptr) return false;
  for (std::string dir = real;; dir = dir.substr(0, std::max<size_t>(dir.rfind('/'), 1))) {
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
    if (dir == "/") return true;
  }
}

// TMPDIR, unless user nobody could not reach it, as in a home directory of
// mode 0700: the runs as nobody take their directories from here too.
std::string temp_base() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' && reachable_by_others(tmp) ? tmp : "/tmp";
}

std::string make_temp_dir() {
  std::string pattern = temp_base() + "/quirlo-test-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return buf.data();
}

void copy_file(const std::string& from, const std::string& to, mode_t mode) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  // Closing first makes a failed flush show in out. Inserting no bytes at all also sets the fail
  // bit, so a missing source throws here, and so does an empty one.
  out.close();
  if (!out || chmod(to.c_str(), mode) != 0) throw std::runtime_error("cannot copy " + from);
}

using Env = std::vector<std::pair<std::string, std::string>>;

// Readies dir, a run's own directory, for a run as nobody, which may not reach
// the build directory: that sits wherever the checkout does. The program is
// copied there, and program names the copy; so is the leak checker's
// suppressions file, which it reads when it finds a leak, and env gets
// LSAN_OPTIONS naming that copy.
void ready_for_nobody(const std::string& dir, std::string* program, Env* env) {
  if (chmod(dir.c_str(), 0711) != 0) throw std::runtime_error("cannot open " + dir);
  *program = dir + "/quirlo";
  copy_file(QUIRLO_BINARY, *program, 0755);
  const char* options = std::getenv("LSAN_OPTIONS");
  std::string leak = options != nullptr ? options : "";
  std::smatch m;
  if (std::regex_search(leak, m, std::regex("(^|:)suppressions=([^:]+)"))) {
    copy_file(m[2], dir + "/lsan.supp", 0644);
    // Just the one entry changes: in a=1:suppressions=/src/x:b=2 the prefix is a=1, the first
    // group the colon, and the suffix :b=2. The match points into leak, so the new value is put
    // together before leak is assigned.
    leak = m.prefix().str() + m[1].str() + "suppressions=" + dir + "/lsan.supp" + m.suffix().str();
    // Placed first, so an LSAN_OPTIONS that the test gave in its Launch is set later and wins.
    env->insert(env->begin(), {"LSAN_OPTIONS", leak});
  }
}

}  // namespace

const char kBanner[] = "\nQUIRLO v1.4  plain text to printable pages\n";

const char kUsageText[] =
    "\nUsage:  quirlo [options] filename...\n\n"
    "        options = -1 or -2         (1 or 2 sided printing)\n"
    "                  -num[+-]         (line numbering on/off)\n"
    "                  -c filename      (configuration file)\n"
    "                  -set NAME=VALUE  (configuration entry NAME, e.g. PageHeight)\n"
    "                  -tab n           (TAB size 1 <= n <= 16)\n"
    "                  -header[+-]      (header on/off)\n"
    "                  -footer[+-]      (footer on/off)\n"
    "                  -headfooter[+-]  (header/footer on/off)\n"
    "                  -pdf             (pages as a PDF file, QUIRLO.PDF)\n"
    "                  -o name          (output file instead, - for standard output)\n"
    "                  -print[=queue]   (print the PDF, on queue or the default)\n"
    "                  -pages list      (only these pages, e.g. 3-7,10,15-)\n"
    "                  -paper name      (PDF paper: a4, letter, ... or WxH in mm)\n"
    "                  -landscape       (PDF sheets with the long side across)\n"
    "                  -nup n           (PDF: 2 or 4 pages on each side of a sheet)\n"
    "                  -utf8[+-]        (UTF-8 text, widths in columns, or bytes)\n"
    "                  -q               (quiet: no banner, no progress notes)\n"
    "                  --print-config   (the settings as a configuration file)\n"
    "                  --help           (this text)\n"
    "                  --version        (the version)\n\n"
    "        filename = a text file, or - to read standard input; each file is\n"
    "                   laid out on pages of its own\n\n";

std::string error_report(const std::string& message) {
  return "\n!*** ERROR ***! " + message + "\n\n";
}

std::string config_not_found(const std::string& name, const std::string& program_dir) {
  std::string places = "\"" + name + "\"";
  if (!program_dir.empty()) places += ", \"" + program_dir + name + "\"";
  return "Can't open " + places + " or \"" + QUIRLO_SYSCONFDIR + name + "\".";
}

bool system_config_installed() {
  return access(QUIRLO_SYSCONFDIR "QUIRLO.CFG", F_OK) == 0;
}

// The values stand one to a line without names, so their order here is the format; a new entry or
// a swap shifts the meaning of the lines after it.
std::string Config::text() const {
  std::string s;
  for (const std::string* e : {&PageHeight, &PageWidth, &Sided, &TopMargin, &BottomMargin,
                               &EvenMargin, &OddMargin, &TabSize, &EvenHeader, &OddHeader,
                               &EvenFooter, &OddFooter, &Numbered, &UseHeader, &UseFooter}) {
    s += *e + "\r\n";
  }
  return s;
}

Config bare_page(const std::string& height, const std::string& width) {
  Config c;
  c.PageHeight = height;
  c.PageWidth = width;
  c.TopMargin = c.BottomMargin = "0";
  c.EvenMargin = c.OddMargin = "0";
  c.UseHeader = c.UseFooter = "0";
  return c;
}

// Two body lines remain: 30 lines less a top margin of 25 and 3 for the header.
Config two_line_pages(const std::string& sided, const std::string& header_template) {
  Config c = bare_page("30", "40");
  c.Sided = sided;
  c.TopMargin = "25";
  c.UseHeader = "1";
  c.OddHeader = c.EvenHeader = header_template;
  return c;
}

Scratch::Scratch() : dir_(make_temp_dir()) {}

Scratch::~Scratch() {
  remove_tree(dir_);
}

void Scratch::write(const std::string& name, const std::string& content) const {
  std::ofstream out(dir_ + "/" + name, std::ios::binary | std::ios::trunc);
  out << content;
}

std::string Scratch::read(const std::string& name) const {
  return slurp(dir_ + "/" + name);
}

bool Scratch::exists(const std::string& name) const {
  struct stat st;
  return lstat((dir_ + "/" + name).c_str(), &st) == 0;
}

RunResult Scratch::run(const std::vector<std::string>& args, const std::string& argv0) const {
  return finish(start(args, {}, argv0));
}

// Returns while the program runs, so a test can act on it before finish(). Where a step that the
// child checks fails, it ends with 127, which comes back as the run's status. The descriptors
// named in launch stay open in the test, which has to close its own copies.
Started Scratch::start(const std::vector<std::string>& args, const Launch& launch,
                       const std::string& argv0) const {
  Started run{-1, make_temp_dir()};
  std::string out_path = run.capture + "/out";
  std::string err_path = run.capture + "/err";
  std::string program = QUIRLO_BINARY;
  Env env = launch.env;
  if (launch.as_nobody) ready_for_nobody(run.capture, &program, &env);
  // A copy stands in for the built program in the path the program sees too:
  // its own directory, where it looks for a configuration, holds none.
  std::string shown = argv0 == QUIRLO_BINARY ? program : argv0;

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(shown.c_str()));
  for (const std::string& a : args)
    argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string report = run.capture + "/rss";
  // Keeps the program's path, since program is about to name the probe. The probe then gets
  // itself, the report file and the target, followed by the target's own argv from its name on.
  std::string target = program;
  if (launch.measure_memory) {
    argv.insert(argv.begin(), {const_cast<char*>(QUIRLO_RSS_PROBE), report.data(), target.data()});
    program = QUIRLO_RSS_PROBE;
  }

  run.pid = fork();
  if (run.pid == 0) {
    // Opened before the rights, limits and descriptors change: nobody could not create files in
    // the capture directory.
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0 || err < 0 || chdir(dir_.c_str()) != 0) _exit(127);
    dup2(launch.stdout_fd >= 0 ? launch.stdout_fd : out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    close(out);
    close(err);
    if (launch.stdin_fd >= 0) dup2(launch.stdin_fd, STDIN_FILENO);
    if (!launch.cpus.empty()) {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (int cpu : launch.cpus)
        CPU_SET(cpu, &set);
      if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(127);
    }
    // Comes after the dup2 calls, so that a test can take away a standard stream too.
    for (int fd : launch.closed)
      close(fd);
    for (int sig : launch.ignored)
      std::signal(sig, SIG_IGN);
    // A signal that dumps core must not leave a core file among the files a
    // test looks at.
    struct rlimit no_core = {0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    if (launch.max_file_size > 0) {
      // Ignored, SIGXFSZ lets the write fail instead of ending the process.
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit = {static_cast<rlim_t>(launch.max_file_size),
                             static_cast<rlim_t>(launch.max_file_size)};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (launch.max_address_space > 0) {
      struct rlimit limit = {static_cast<rlim_t>(launch.max_address_space),
                             static_cast<rlim_t>(launch.max_address_space)};
      setrlimit(RLIMIT_AS, &limit);
    }
    // The order decides who wins: UTC can be unset or replaced by the launch, and a name that is
    // in both unset and env ends up set.
    setenv("TZ", "UTC", 1);
    for (const std::string& name : launch.unset)
      unsetenv(name.c_str());
    for (const auto& [name, value] : env)
      setenv(name.c_str(), value.c_str(), 1);
    // The groups and the group id go first, for after setuid the process has no right to change
    // them. Without root's rights the run ends with 127.
    if (launch.as_nobody &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(127);
    }
    execve(program.c_str(), argv.data(), environ);
    _exit(127);
  }
  return run;
}

// Waits without a bound for the program to end, so one that stopped() found stopped must be
// continued or killed first.
RunResult Scratch::finish(const Started& run) const {
  int wstatus = 0;
  struct rusage usage {};
  wait4(run.pid, &wstatus, 0, &usage);

  RunResult r;
  // A signal counts as in a shell: a program killed by SIGKILL (9) gives 137.
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  std::string measured = slurp(run.capture + "/rss");
  r.max_rss_kb = measured.empty() ? usage.ru_maxrss : std::stol(measured);
  r.out = slurp(run.capture + "/out");
  r.err = slurp(run.capture + "/err");
  remove_tree(run.capture);
  // Takes the regular files of the top level, the test's own input files included; links and
  // directories are left out.
  if (DIR* d = opendir(dir_.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      struct stat st;
      if (lstat((dir_ + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        r.files[name] = slurp(dir_ + "/" + name);
      }
    }
    closedir(d);
  }
  return r;
}

// Makes a file whose path below dir has exactly length bytes. It goes down by directory
// descriptors, so no system call gets the whole long path. length must be at least that of leaf,
// since the subtractions are unsigned.
DeepFile::DeepFile(const std::string& dir, size_t length, const std::string& content,
                   const std::string& leaf) {
  fds_.push_back(open(dir.c_str(), O_DIRECTORY | O_RDONLY));
  size_t leaf_length = leaf.empty() ? NAME_MAX : leaf.size();
  while (length - path_.size() > leaf_length) {
    // With 500 left, the parts are 200, 200 and 97 long and use 201 + 201 + 98 with their slashes.
    // At 202 a part of 200 would leave a single byte, so 100 is taken, and the 101 left are one
    // more part of 100.
    size_t left = length - path_.size() - leaf_length;  // for parts and their "/"
    // Parts of 200, unless the rest is one part, or one that would leave a
    // bare "/".
    std::string part(left <= 201 ? left - 1 : left == 202 ? 100 : 200, 'd');
    mkdirat(fds_.back(), part.c_str(), 0700);
    fds_.push_back(openat(fds_.back(), part.c_str(), O_DIRECTORY | O_RDONLY));
    parts_.push_back(part);
    path_ += part + "/";
  }
  leaf_ = leaf.empty() ? std::string(length - path_.size(), 'f') : leaf;
  path_ += leaf_;
  int fd = openat(fds_.back(), leaf_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool written =
      fd >= 0 && write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  if (fd >= 0) close(fd);
  if (!written) throw std::runtime_error("cannot write a file of " + std::to_string(length));
}

DeepFile::~DeepFile() {
  // Goes from the leaf upwards, as a directory must be empty to be removed. fds_[i] is the
  // directory parts_[i - 1], which lies in fds_[i - 1].
  unlinkat(fds_.back(), leaf_.c_str(), 0);
  for (size_t i = parts_.size(); i > 0; --i) {
    close(fds_[i]);
    unlinkat(fds_[i - 1], parts_[i - 1].c_str(), AT_REMOVEDIR);
  }
  close(fds_[0]);
}

// The entries go to the end of env, where they win over earlier ones of the same name. Appending
// to ASAN_OPTIONS keeps the options that the tests run with.
Launch under_fault(const std::string& fault, Launch launch) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  // The shim comes first in the library list; a sanitized binary must accept
  // that instead of refusing to start.
  launch.env.insert(launch.env.end(), {{"LD_PRELOAD", QUIRLO_FAULT_SHIM},
                                       {"QUIRLO_FAULT", fault},
                                       {"ASAN_OPTIONS", std::string(asan != nullptr ? asan : "") +
                                                            ":verify_asan_link_order=0"}});
  return launch;
}

Launch stalled_before(const std::string& op, int n, const std::string& name,
                      const std::string& outputs, bool named) {
  Launch launch;
  launch.env = {{"QUIRLO_FAULT_OUTPUTS", outputs}, {"QUIRLO_FAULT_NO_TMPFILE", named ? "1" : "0"}};
  return under_fault(op + ":" + std::to_string(n) + ":stall:" + name, launch);
}

// Makes a full run with an empty fault and a call log, and counts the lines that are exactly op, a
// blank and name. The log lies in a directory of its own, so it does not appear in s, but the
// run's output stays there.
int count_calls(const Scratch& s, const std::vector<std::string>& args, const std::string& op,
                const std::string& name, Launch launch) {
  Scratch logs;
  std::string log = logs.dir() + "/calls";
  launch = under_fault("", launch);
  launch.env.push_back({"QUIRLO_FAULT_LOG", log});
  s.finish(s.start(args, launch));
  std::istringstream lines(slurp(log));
  int count = 0;
  for (std::string line; std::getline(lines, line);)
    count += line == op + " " + name;
  return count;
}

// Blocks until the program stops or ends. If it ended, this call has reaped it, and finish() no
// longer gets its status.
bool stopped(const Started& run) {
  int wstatus = 0;
  return waitpid(run.pid, &wstatus, WUNTRACED) == run.pid && WIFSTOPPED(wstatus);
}

// The working directory belongs to the whole process, so other threads and relative paths are
// affected until the object goes. getcwd comes first; if either call fails, the directory is as
// before.
CurrentDir::CurrentDir(const std::string& dir) {
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr || chdir(dir.c_str()) != 0) {
    throw std::runtime_error("cannot enter " + dir);
  }
  previous_ = cwd;
}

CurrentDir::~CurrentDir() {
  if (chdir(previous_.c_str()) != 0) std::perror("chdir back");
}

std::string visible(const std::string& s) {
  std::string v;
  for (char c : s) {
    if (c == '\r') {
      v += "\\r";
    } else if (c == '\n') {
      v += "\\n\n";
    } else {
      v += c;
    }
  }
  return v;
}

std::string bytes_visible(const std::string& s) {
  std::string v;
  for (unsigned char c : s) {
    if (c >= 0x20 && c < 0x7F) {
      v += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      v += hex;
    }
  }
  return v;
}

// A lone LF does not end a line and stays inside it. Text after the last CR LF is followed by a
// marker line, so that a comparison with the expected lines fails; an empty file has no lines.
std::vector<std::string> lines_of(const std::string& file) {
  std::vector<std::string> lines;
  size_t pos = 0;
  while (pos < file.size()) {
    size_t end = file.find("\r\n", pos);
    if (end == std::string::npos) {
      lines.push_back(file.substr(pos));
      lines.push_back("<no CR LF>");
      break;
    }
    lines.push_back(file.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// page_height must be above 0, or the loop does not advance. With 30, a file of 65 lines gives two
// pages of 30 lines and one of 5 with the marker added.
std::vector<std::vector<std::string>> pages_of(const std::string& file, int page_height) {
  std::vector<std::vector<std::string>> pages;
  std::vector<std::string> lines = lines_of(file);
  for (size_t i = 0; i < lines.size(); i += page_height) {
    std::vector<std::string> page(lines.begin() + i,
                                  lines.begin() + std::min(lines.size(), i + page_height));
    if (page.size() < static_cast<size_t>(page_height)) page.push_back("<short page>");
    pages.push_back(page);
  }
  return pages;
}

// Two-sided output is put back in reading order: odd pages 1, 3, 5 and even pages 2, 4 give 1 to
// 5. Extra pages of the longer file are kept at the end, so a wrong count shows. If one of the two
// files is missing, at() throws.
std::vector<std::vector<std::string>> text_pages(const RunResult& r, int page_height) {
  if (r.files.count("QUIRLO.OUT") != 0) return pages_of(r.files.at("QUIRLO.OUT"), page_height);
  std::vector<std::vector<std::string>> odd = pages_of(r.files.at("QUIRLO.ODD"), page_height);
  std::vector<std::vector<std::string>> even = pages_of(r.files.at("QUIRLO.EVN"), page_height);
  std::vector<std::vector<std::string>> pages;
  for (size_t i = 0; i < odd.size() || i < even.size(); ++i) {
    if (i < odd.size()) pages.push_back(odd[i]);
    if (i < even.size()) pages.push_back(even[i]);
  }
  return pages;
}

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i)
    r += s;
  return r;
}

std::string numbered_text(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i)
    text += "line " + std::to_string(i) + "\n";
  return text;
}

std::vector<std::string> file_names(const RunResult& r) {
  std::vector<std::string> names;
  for (const auto& [name, content] : r.files)
    names.push_back(name);
  return names;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (struct dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

PageShape page_shape(const Config& c) {
  PageShape shape;
  shape.top_margin = std::stoi(c.TopMargin);
  shape.bottom_margin = std::stoi(c.BottomMargin);
  shape.header = c.UseHeader == "1";
  shape.footer = c.UseFooter == "1";
  // A header or footer takes 3 lines, one of text and two blank. A page of 66 lines with margins
  // of 3, header and footer has 66 - 12 = 54 body lines.
  shape.body_lines = std::stoi(c.PageHeight) - 3 * shape.header - 3 * shape.footer -
                     shape.top_margin - shape.bottom_margin;
  return shape;
}

std::string page_text(const PageShape& shape, const std::string& header,
                      const std::vector<std::string>& body, const std::string& footer) {
  std::string page = repeat("\r\n", shape.top_margin);
  if (shape.header) page += header + "\r\n\r\n\r\n";
  for (const std::string& line : body)
    page += line + "\r\n";
  // Makes up for a short body, so the page has its full height as long as body holds at most
  // body_lines lines.
  for (size_t i = body.size(); i < static_cast<size_t>(shape.body_lines); ++i)
    page += "\r\n";
  if (shape.footer) page += "\r\n\r\n" + footer + "\r\n";
  return page + repeat("\r\n", shape.bottom_margin);
}

std::vector<std::vector<std::string>> body_pages(const PageShape& shape,
                                                 const std::vector<std::string>& body) {
  std::vector<std::vector<std::string>> pages;
  for (size_t i = 0; i < body.size(); i += shape.body_lines) {
    size_t end = std::min(body.size(), i + shape.body_lines);
    std::vector<std::string> page(body.begin() + i, body.begin() + end);
    page.resize(shape.body_lines);
    pages.push_back(page);
  }
  return pages;
}

// The pages are cut before the first is written, since each footer needs their number. The odd
// margin serves for every page, and empty lines get none.
std::string one_sided_pages(const Config& c, const std::string& name,
                            const std::vector<std::string>& body) {
  PageShape shape = page_shape(c);
  std::string margin(std::stoi(c.OddMargin), ' ');
  size_t width = std::stoul(c.PageWidth);
  std::vector<std::string> lines;
  for (const std::string& line : body)
    lines.push_back(line.empty() ? "" : margin + line);
  std::vector<std::vector<std::string>> pages = body_pages(shape, lines);
  std::string out;
  for (size_t p = 1; p <= pages.size(); ++p) {
    std::string number = std::to_string(p);
    // The page number ends at the right edge: with width 80, in.txt and page 12 take 80 - 6 - 2 =
    // 72 blanks. name and number must fit in width, as the unsigned count would wrap.
    std::string header =
        margin + name + std::string(width - name.size() - number.size(), ' ') + number;
    std::string footer = margin + "Page " + number + " of " + std::to_string(pages.size());
    out += page_text(shape, header, pages[p - 1], footer);
  }
  return out;
}

// For a count of 2 this is "[1] [2] ", with a blank after the last note too.
std::string page_notes(uint64_t count) {
  std::string notes;
  for (uint64_t p = 1; p <= count; ++p)
    notes += "[" + std::to_string(p) + "] ";
  return notes;
}

// The 62 characters repeat in a fixed order, so 64 of them end in AB, and a lost or doubled piece
// shows as a break in the cycle.
std::string sample_text(size_t n) {
  static const char kCycle[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string s;
  for (size_t i = 0; i < n; ++i)
    s += kCycle[i % (sizeof kCycle - 1)];
  return s;
}
