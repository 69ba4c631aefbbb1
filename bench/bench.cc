// The benchmark: QUIRLO against GNU pr on the same text, side by side.
//
//   quirlo_bench --quirlo BIN --corpus BIN --dir DIR [--mb N] [--rounds N]
//                [--small-mb N] [--big-mb N]
//
// For each corpus (ordinary text, and long lines) it generates the file, runs
// one warm-up round and then N rounds of QUIRLO one-sided, QUIRLO two-sided and
// the peer (pr for ordinary text, expand | fold | pr for long lines), in an
// order that turns from round to round. Every QUIRLO output is checked before
// its figures count: whole pages of PageHeight lines, CR LF line ends, the
// same page count in QUIRLO.ODD and QUIRLO.EVN, and a last footer that shows
// the page count as its last page number. Its checksum must be the same in
// every round; it is printed so that an optimisation can be shown to leave
// the output byte for byte as it was. Last, QUIRLO runs on a small and a big
// corpus to compare their peak memory.
//
// Times are whole-process wall-clock times; CPU is user + system time of the
// process and its children; RSS is the largest peak resident set size of the
// process and its children (for a pipeline, of its largest member).

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The layout of every QUIRLO run here: 66 x 80 pages, line numbers, a header
// and a footer with the page count, different margins on odd and even pages.
constexpr int kPageHeight = 66;
constexpr int kBottomMargin = 3;
constexpr int kFooterLine = kPageHeight - kBottomMargin - 1;  // 0-based, on each page
const char kConfig[] =
    "66\r\n80\r\n1\r\n3\r\n3\r\n5\r\n10\r\n8\r\n"
    "\\page\\hfill\\filename\r\n"
    "\\filename\\hfill\\page\r\n"
    "Page \\page of \\npages\r\n"
    "\\hfill Page \\page of \\npages\r\n"
    "1\r\n1\r\n1\r\n";

// The nearest job that pr can do: 66-line pages, a header, numbered lines
// with an offset, TABs expanded. It neither breaks lines nor knows the page
// count.
const char kPrArgs[] = "-l 66 -o 10 -n' '7 -e8 -h title";

struct Options {
  std::string quirlo;
  std::string corpus;
  std::string dir;
  int mb = 200;
  int rounds = 5;
  int small_mb = 20;
  int big_mb = 1000;
};

struct Measure {
  double wall = 0;  // seconds
  double cpu = 0;   // seconds
  long rss_kb = 0;
};

// A checked output: its pages and its checksum.
struct Output {
  uint64_t pages = 0;
  uint64_t bytes = 0;
  uint64_t hash = 0;
};

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "bench: %s\n", why.c_str());
  std::exit(1);
}

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The peak resident set of a process that is about to exit, from the
// kernel's high-water mark of its memory map (kB). The rusage of wait4 cannot
// serve: it counts the memory of the forked copy of this program too.
long peak_rss_kb(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return 0;
  char line[256];
  long kb = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  }
  std::fclose(f);
  return kb;
}

// Follows the started command and every process it starts under ptrace,
// stopping each one only at its fork, exec and exit, to read its peak memory
// at its exit. Returns the wait status and rusage of the command itself.
int follow(pid_t pid, rusage* usage, long* rss_kb) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) die("the command did not start");
  long options = PTRACE_O_TRACEEXIT | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                 PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL;
  if (ptrace(PTRACE_SETOPTIONS, pid, nullptr, options) != 0) die("ptrace failed");
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  for (;;) {
    rusage ru{};
    pid_t w = wait4(-1, &status, __WALL, &ru);
    if (w < 0) {
      if (errno == EINTR) continue;
      die("wait4 failed");
    }
    if (WIFEXITED(status) || WIFSIGNALED(status)) {
      if (w != pid) continue;
      *usage = ru;
      return status;
    }
    int sig = WSTOPSIG(status);
    int event = status >> 16;
    if (sig == SIGTRAP && event == PTRACE_EVENT_EXIT) *rss_kb = std::max(*rss_kb, peak_rss_kb(w));
    // Stops of the tracing itself pass no signal on; real signals go on.
    bool tracing_stop = sig == SIGTRAP || sig == SIGSTOP;
    ptrace(PTRACE_CONT, w, nullptr,
           tracing_stop ? nullptr : reinterpret_cast<void*>(static_cast<long>(sig)));
  }
}

// Runs argv in dir with standard output to out_path (or /dev/null) and
// standard error to /dev/null, and measures it. Ends the benchmark when the
// command does not exit with status 0.
Measure run(const std::vector<std::string>& argv, const std::string& dir,
            const char* out_path = "/dev/null") {
  double start = now();
  pid_t pid = fork();
  if (pid < 0) die("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    int out = open(out_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    int null = open("/dev/null", O_WRONLY);
    if (out < 0 || null < 0) _exit(127);
    dup2(out, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& a : argv)
      args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  rusage usage{};
  Measure m;
  int status = follow(pid, &usage, &m.rss_kb);
  m.wall = now() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) die("command failed: " + argv[0]);
  m.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
          static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
  return m;
}

uint64_t mix(uint64_t h, uint64_t w) {
  h ^= w;
  h *= 0x100000001b3ULL;
  return h ^ (h >> 29);
}

// Reads a QUIRLO output file whole: checks its line ends and its pages,
// checksums it, and returns the footer line of its last page in *footer.
Output check_file(const std::string& path, std::string* footer) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) die("no output " + path);
  std::vector<char> block(1 << 20);
  Output o;
  o.hash = 0xcbf29ce484222325ULL;
  uint64_t lines = 0;
  uint64_t footer_at = 0;
  char last = '\0';
  for (;;) {
    ssize_t n = read(fd, block.data(), block.size());
    if (n < 0) die("cannot read " + path);
    if (n == 0) break;
    const char* p = block.data();
    const char* end = p + n;
    for (const char* lf = p; (lf = static_cast<const char*>(std::memchr(lf, '\n', end - lf)));
         ++lf) {
      char before = lf > p ? lf[-1] : last;
      if (before != '\r') die(path + ": a line does not end in CR LF");
      ++lines;
      if (lines % kPageHeight == kFooterLine) footer_at = o.bytes + (lf - p) + 1;
    }
    ssize_t i = 0;
    for (; i + 8 <= n; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      o.hash = mix(o.hash, w);
    }
    for (; i < n; ++i)
      o.hash = mix(o.hash, static_cast<unsigned char>(p[i]));
    last = p[n - 1];
    o.bytes += static_cast<uint64_t>(n);
  }
  if (o.bytes > 0 && last != '\n') die(path + ": the last line has no CR LF");
  if (lines % kPageHeight != 0) die(path + ": the last page is not whole");
  o.pages = lines / kPageHeight;
  o.hash = mix(o.hash, o.bytes);
  footer->clear();
  if (o.pages > 0) {
    char line[512];
    ssize_t n = pread(fd, line, sizeof line, static_cast<off_t>(footer_at));
    if (n <= 0) die("cannot read " + path);
    const char* end = static_cast<const char*>(std::memchr(line, '\r', static_cast<size_t>(n)));
    if (end == nullptr) die(path + ": footer line too long");
    footer->assign(line, static_cast<size_t>(end - line));
  }
  close(fd);
  return o;
}

// The last footer must read "... Page P of P".
void check_footer(const std::string& footer, uint64_t pages, const std::string& what) {
  std::string want = "Page " + std::to_string(pages) + " of " + std::to_string(pages);
  if (footer.size() < want.size() ||
      footer.compare(footer.size() - want.size(), want.size(), want) != 0) {
    die(what + ": last footer \"" + footer + "\" is not \"" + want + "\"");
  }
}

// One QUIRLO run, its output checked. Returns the checksum of its files.
uint64_t checked_quirlo(const Options& opt, const std::string& input, int sided, Measure* m,
                        uint64_t* pages) {
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"}) {
    unlink((opt.dir + "/" + name).c_str());
  }
  *m = run({opt.quirlo, sided == 1 ? "-1" : "-2", input}, opt.dir);
  std::string footer;
  if (sided == 1) {
    Output all = check_file(opt.dir + "/QUIRLO.OUT", &footer);
    check_footer(footer, all.pages, "QUIRLO.OUT");
    *pages = all.pages;
    return all.hash;
  }
  std::string odd_footer;
  Output odd = check_file(opt.dir + "/QUIRLO.ODD", &odd_footer);
  Output even = check_file(opt.dir + "/QUIRLO.EVN", &footer);
  if (odd.pages != even.pages) die("QUIRLO.ODD and QUIRLO.EVN differ in page count");
  check_footer(footer, odd.pages + even.pages, "QUIRLO.EVN");
  *pages = odd.pages + even.pages;
  return mix(odd.hash, even.hash);
}

Measure run_peer(const Options& opt, const std::string& input, bool long_lines) {
  std::string out = opt.dir + "/pr.out";
  unlink(out.c_str());
  std::string pr = std::string("pr ") + kPrArgs;
  std::string cmd = long_lines ? "expand -t8 " + input + " | fold -w 75 | " + pr + " > pr.out"
                               : pr + " " + input + " > pr.out";
  Measure m = run({"/bin/sh", "-c", cmd}, opt.dir);
  unlink(out.c_str());
  return m;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

off_t file_size(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) die("no file " + path);
  return st.st_size;
}

std::string generate(const Options& opt, const char* kind, int mb) {
  std::string name = std::string(kind) + "-" + std::to_string(mb) + "mb.txt";
  run({opt.corpus, kind, std::to_string(mb), opt.dir + "/" + name}, opt.dir);
  return name;
}

void print_cell(const Measure& m, double mb) {
  std::printf(" | %7.1f %6.2f %6.2f", mb / m.wall, m.cpu, static_cast<double>(m.rss_kb) / 1024);
}

// Returns whether both medians reach the goal.
bool bench_corpus(const Options& opt, const char* kind) {
  bool long_lines = std::strcmp(kind, "long") == 0;
  std::string input = generate(opt, kind, opt.mb);
  double mb = static_cast<double>(file_size(opt.dir + "/" + input)) / 1e6;
  const char* peer = long_lines ? "expand|fold|pr" : "pr";
  std::printf("\n%s corpus: %s, %.1f MB; peer: %s\n", long_lines ? "Long-line" : "Ordinary",
              input.c_str(), mb, peer);
  std::printf("%-6s | %-20s | %-20s | %-20s | %-6s %-6s\n", "round", "QUIRLO -1", "QUIRLO -2", peer,
              "-1/pr", "-2/pr");
  std::printf("%-6s | %7s %6s %6s | %7s %6s %6s | %7s %6s %6s |\n", "", "MB/s", "CPU s", "RSS MB",
              "MB/s", "CPU s", "RSS MB", "MB/s", "CPU s", "RSS MB");

  uint64_t sums[3] = {0, 0, 0};
  uint64_t pages[3] = {0, 0, 0};
  std::vector<double> r1, r2;
  std::vector<Measure> all[3];
  for (int round = 0; round <= opt.rounds; ++round) {
    Measure m[3];
    for (int k = 0; k < 3; ++k) {
      int job = (k + round) % 3;  // the order turns, so no job always follows the same one
      if (job == 2) {
        m[2] = run_peer(opt, input, long_lines);
        continue;
      }
      uint64_t p = 0;
      uint64_t sum = checked_quirlo(opt, input, job + 1, &m[job], &p);
      if (round > 0 && (sum != sums[job] || p != pages[job])) {
        die("QUIRLO's output changed from one round to the next");
      }
      sums[job] = sum;
      pages[job] = p;
    }
    if (round == 0) continue;  // the warm-up
    std::printf("%-6d", round);
    for (int k = 0; k < 3; ++k) {
      print_cell(m[k], mb);
      all[k].push_back(m[k]);
    }
    r1.push_back(m[0].wall / m[2].wall);
    r2.push_back(m[1].wall / m[2].wall);
    std::printf(" | %6.3f %6.3f\n", r1.back(), r2.back());
  }
  std::printf("%-6s", "median");
  for (int k = 0; k < 3; ++k) {
    std::vector<double> wall, cpu, rss;
    for (const Measure& m : all[k]) {
      wall.push_back(m.wall);
      cpu.push_back(m.cpu);
      rss.push_back(static_cast<double>(m.rss_kb));
    }
    Measure med{median(wall), median(cpu), static_cast<long>(median(rss))};
    print_cell(med, mb);
  }
  double m1 = median(r1);
  double m2 = median(r2);
  std::printf(" | %6.3f %6.3f\n", m1, m2);
  std::printf(
      "checksum %s: -1 QUIRLO.OUT %016llx (%llu pages), -2 QUIRLO.ODD+EVN %016llx (%llu pages)\n",
      kind, static_cast<unsigned long long>(sums[0]), static_cast<unsigned long long>(pages[0]),
      static_cast<unsigned long long>(sums[1]), static_cast<unsigned long long>(pages[1]));
  unlink((opt.dir + "/" + input).c_str());
  return m1 <= 0.2 && m2 <= 0.2;
}

constexpr int kMemoryRuns = 3;

// Peak memory must not grow with the file.
bool bench_memory(const Options& opt) {
  std::printf("\nPeak RSS of QUIRLO by file size (median of %d runs)\n", kMemoryRuns);
  std::printf("%-18s | %9s | %9s\n", "corpus", "-1 RSS MB", "-2 RSS MB");
  long rss[2][2];
  int sizes[2] = {opt.small_mb, opt.big_mb};
  for (int s = 0; s < 2; ++s) {
    std::string input = generate(opt, "text", sizes[s]);
    for (int sided = 1; sided <= 2; ++sided) {
      // The kernel's count of resident pages is approximate; the median of
      // a few runs steadies it.
      std::vector<double> runs;
      for (int i = 0; i < kMemoryRuns; ++i) {
        Measure m;
        uint64_t pages;
        checked_quirlo(opt, input, sided, &m, &pages);
        runs.push_back(static_cast<double>(m.rss_kb));
      }
      rss[s][sided - 1] = static_cast<long>(median(runs));
    }
    std::printf("%-18s | %9.2f | %9.2f\n", input.c_str(), static_cast<double>(rss[s][0]) / 1024,
                static_cast<double>(rss[s][1]) / 1024);
    unlink((opt.dir + "/" + input).c_str());
  }
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"}) {
    unlink((opt.dir + "/" + name).c_str());
  }
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    double grow = static_cast<double>(rss[1][k] - rss[0][k]) / static_cast<double>(rss[0][k]);
    std::printf("-%d: big/small RSS %+.1f%%, peak %.2f MB\n", k + 1, grow * 100,
                static_cast<double>(std::max(rss[0][k], rss[1][k])) / 1024);
    ok = ok && grow <= 0.10 && grow >= -0.10 && rss[1][k] < 4096 && rss[0][k] < 4096;
  }
  return ok;
}

Options parse(int argc, char** argv) {
  Options opt;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    std::string value = argv[i + 1];
    if (key == "--quirlo") {
      opt.quirlo = value;
    } else if (key == "--corpus") {
      opt.corpus = value;
    } else if (key == "--dir") {
      opt.dir = value;
    } else if (key == "--mb") {
      opt.mb = std::atoi(value.c_str());
    } else if (key == "--rounds") {
      opt.rounds = std::atoi(value.c_str());
    } else if (key == "--small-mb") {
      opt.small_mb = std::atoi(value.c_str());
    } else if (key == "--big-mb") {
      opt.big_mb = std::atoi(value.c_str());
    } else {
      die("unknown option " + key);
    }
  }
  if (opt.quirlo.empty() || opt.corpus.empty() || opt.dir.empty() || opt.rounds < 1) {
    die("usage: quirlo_bench --quirlo BIN --corpus BIN --dir DIR [--mb N] [--rounds N] "
        "[--small-mb N] [--big-mb N]");
  }
  return opt;
}

std::string absolute(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) die("no such file " + path);
  std::string s = real;
  std::free(real);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt = parse(argc, argv);
  mkdir(opt.dir.c_str(), 0777);
  opt.dir = absolute(opt.dir);
  opt.quirlo = absolute(opt.quirlo);
  opt.corpus = absolute(opt.corpus);
  // The peers run in the C locale, their fastest; so does everything else.
  setenv("LC_ALL", "C", 1);
  FILE* cfg = std::fopen((opt.dir + "/QUIRLO.CFG").c_str(), "wb");
  if (cfg == nullptr || std::fputs(kConfig, cfg) < 0 || std::fclose(cfg) != 0) {
    die("cannot write QUIRLO.CFG");
  }
  std::printf(
      "QUIRLO benchmark: %d rounds after a warm-up; MB = 10^6 bytes of input;\n"
      "ratio = QUIRLO wall time / peer wall time in the same round.\n",
      opt.rounds);
  bool text_ok = bench_corpus(opt, "text");
  bool long_ok = bench_corpus(opt, "long");
  bool memory_ok = bench_memory(opt);
  std::printf(
      "\nGoal, median ratio <= 0.2: ordinary %s, long lines %s; "
      "memory < 4 MB and within 10%%: %s\n",
      text_ok ? "met" : "NOT met", long_ok ? "met" : "NOT met", memory_ok ? "met" : "NOT met");
  std::fflush(stdout);
  return 0;
}
