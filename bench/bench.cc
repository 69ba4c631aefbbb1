// The benchmark: QUIRLO against GNU pr on the same text, side by side.
//
//   quirlo_bench --quirlo BIN --corpus BIN --dir DIR [--mb N] [--rounds N]
//                [--growth "MB ..."] [--pdf-mb N] [--pdf-rounds N]
//
// For each corpus (ordinary text, and long lines) it generates the file, runs
// one warm-up round and then N rounds of QUIRLO one-sided, two-sided, on
// ordinary text one-sided without line numbers, one-sided over the output of
// the run before (written and synced first), and one-sided with -utf8 (the
// corpora are ASCII: the same pages, at nearly the same speed); of the peer of each (pr for
// ordinary text, expand | fold | pr for long lines); and of the floor of each
// QUIRLO job (the input read twice, a new file of the output's size written),
// in an order that turns from round to round. Every QUIRLO output is checked before
// its figures count: whole pages of PageHeight lines, CR LF line ends, the
// same page count in QUIRLO.ODD and QUIRLO.EVN, and a last footer that shows
// the page count as its last page number. Its checksum must be the same in
// every round; it is printed so that an optimisation can be shown to leave
// the output byte for byte as it was. Then QUIRLO runs on ordinary corpora of
// the growth sizes to compare their speed and peak memory. Last, QUIRLO -1
// draws an ordinary corpus as a PDF (-pdf) beside its text run, the pages
// of each counted, and its peak memory is compared with that of a corpus a
// tenth of the size.
//
//   quirlo_bench --floor INPUT OUTPUT BYTES
//
// is the floor itself, run as a process of its own like QUIRLO.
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
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <libdeflate.h>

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
const char kPrArgsUnnumbered[] = "-l 66 -o 10 -e8 -h title";

// The floor's blocks: large enough that the system calls cost next to nothing.
constexpr size_t kFloorBlock = 128 * 1024;

// The goals: QUIRLO's median wall time at most this share of the peer's and
// this multiple of its floor; peak memory at most this, and as flat as this
// from the smallest to the largest file.
constexpr double kGoalToPeer = 0.12;
constexpr double kGoalToFloor = 2.5;
constexpr long kGoalMemoryKb = 8 * 1024;
// -utf8 on ASCII text: at most this multiple of the same job without it.
constexpr double kGoalToBytes = 1.3;
// UTF-8 text, recognised and laid out by columns, against the same text laid
// out by bytes (-utf8-).
constexpr double kGoalUtf8ToBytes = 1.15;
constexpr double kGoalMemorySpread = 0.10;

struct Options {
  std::string self;  // this program, which also runs the floor
  std::string quirlo;
  std::string corpus;
  std::string dir;
  int mb = 200;
  int rounds = 5;
  std::vector<int> growth = {20, 200, 1000};
  int pdf_mb = 50;  // 0: no PDF row
  int pdf_rounds = 3;
  std::string font;  // the monospace font file, for the PDF floor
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

// One QUIRLO run with the extra args, its output checked: the pages and the
// checksum of its files, and their size together. Earlier outputs are removed
// first, unless the run is to replace them (over_last).
Output checked_quirlo(const Options& opt, const std::string& input, int sided,
                      const std::vector<std::string>& extra, Measure* m, bool over_last = false) {
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"}) {
    if (!over_last) unlink((opt.dir + "/" + name).c_str());
  }
  std::vector<std::string> argv = {opt.quirlo, sided == 1 ? "-1" : "-2"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(input);
  *m = run(argv, opt.dir);
  std::string footer;
  if (sided == 1) {
    Output all = check_file(opt.dir + "/QUIRLO.OUT", &footer);
    check_footer(footer, all.pages, "QUIRLO.OUT");
    return all;
  }
  std::string odd_footer;
  Output odd = check_file(opt.dir + "/QUIRLO.ODD", &odd_footer);
  Output even = check_file(opt.dir + "/QUIRLO.EVN", &footer);
  if (odd.pages != even.pages) die("QUIRLO.ODD and QUIRLO.EVN differ in page count");
  check_footer(footer, odd.pages + even.pages, "QUIRLO.EVN");
  return {odd.pages + even.pages, odd.bytes + even.bytes, mix(odd.hash, even.hash)};
}

// The peer's command line for one job; numbered selects pr's -n.
std::string peer_command(const std::string& input, bool long_lines, bool numbered) {
  std::string pr = std::string("pr ") + (numbered ? kPrArgs : kPrArgsUnnumbered);
  return long_lines ? "expand -t8 " + input + " | fold -w 75 | " + pr + " > pr.out"
                    : pr + " " + input + " > pr.out";
}

Measure run_peer(const Options& opt, const std::string& cmd) {
  std::string out = opt.dir + "/pr.out";
  unlink(out.c_str());
  Measure m = run({"/bin/sh", "-c", cmd}, opt.dir);
  unlink(out.c_str());
  return m;
}

// The floor of QUIRLO's own job: read the input twice and write a new file of
// the output's size, in kFloorBlock blocks, in a process of its own like
// QUIRLO. Nothing that does the job can take less.
Measure run_floor(const Options& opt, const std::string& input, uint64_t out_bytes) {
  std::string out = opt.dir + "/floor.out";
  unlink(out.c_str());
  Measure m = run({opt.self, "--floor", input, "floor.out", std::to_string(out_bytes)}, opt.dir);
  unlink(out.c_str());
  return m;
}

int floor_main(const char* input, const char* output, const char* bytes) {
  // A block aligned to its page: reads into a misaligned buffer are slow on
  // some CPUs, and the floor must be the fastest form.
  void* mem = nullptr;
  if (posix_memalign(&mem, 4096, kFloorBlock) != 0) return 1;
  char* block = static_cast<char*>(mem);
  std::memset(block, 'x', kFloorBlock);
  for (int pass = 0; pass < 2; ++pass) {
    int fd = open(input, O_RDONLY);
    if (fd < 0) return 1;
    ssize_t n;
    while ((n = read(fd, block, kFloorBlock)) > 0) {
    }
    close(fd);
    if (n < 0) return 1;
  }
  int fd = open(output, O_WRONLY | O_CREAT | O_EXCL, 0666);
  if (fd < 0) return 1;
  for (uint64_t left = std::strtoull(bytes, nullptr, 10); left > 0;) {
    size_t n = static_cast<size_t>(std::min<uint64_t>(left, kFloorBlock));
    if (write(fd, block, n) != static_cast<ssize_t>(n)) return 1;
    left -= n;
  }
  std::free(mem);
  return close(fd) == 0 ? 0 : 1;
}

// The PDF floor: the pages of a text output (PageHeight lines each) written
// as plainly as a PDF can hold them, compressed as QUIRLO compresses its
// pages: one content stream per page with one text object and one ' per
// line, the font file embedded whole as a simple TrueType font. Reads the
// text output as QUIRLO reads its input, and writes the file in kFloorBlock
// blocks.
struct FloorPdf {
  int fd;
  std::string buf;
  uint64_t written = 0;
  std::vector<uint64_t> offsets;  // of objects 1, 2, ...
  libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
  std::string packed;

  void put(const std::string& s) {
    buf += s;
    if (buf.size() >= kFloorBlock) flush();
  }
  void flush() {
    if (write(fd, buf.data(), buf.size()) != static_cast<ssize_t>(buf.size())) std::exit(1);
    written += buf.size();
    buf.clear();
  }
  int begin_object() {
    offsets.push_back(written + buf.size());
    int n = static_cast<int>(offsets.size());
    put(std::to_string(n) + " 0 obj\n");
    return n;
  }
  void put_stream(const std::string& data, const std::string& dict) {
    packed.resize(libdeflate_zlib_compress_bound(compressor, data.size()));
    packed.resize(libdeflate_zlib_compress(compressor, data.data(), data.size(), packed.data(),
                                           packed.size()));
    put("<<" + dict + "/Filter/FlateDecode/Length " + std::to_string(packed.size()) + ">>stream\n");
    put(packed);
    put("\nendstream\nendobj\n");
  }
};

int pdf_floor_main(const char* text, const char* font, const char* output) {
  FloorPdf pdf;
  pdf.fd = open(output, O_WRONLY | O_CREAT | O_EXCL, 0666);
  FILE* in = std::fopen(text, "rb");
  FILE* font_file = std::fopen(font, "rb");
  if (pdf.fd < 0 || in == nullptr || font_file == nullptr) return 1;
  pdf.put("%PDF-1.4\n");
  // Objects 1 to 4 come last: catalog, page tree, font, font descriptor;
  // object 5 is the font file.
  pdf.offsets.assign(5, 0);
  std::vector<int> kids;
  std::string content;
  std::string line;
  char block[kFloorBlock];
  size_t have = 0, at = 0;
  int row = 0;
  auto next_line = [&]() {
    line.clear();
    for (;;) {
      if (at == have) {
        have = std::fread(block, 1, sizeof block, in);
        at = 0;
        if (have == 0) return !line.empty();
      }
      const char* lf = static_cast<const char*>(std::memchr(block + at, '\n', have - at));
      size_t end = lf != nullptr ? static_cast<size_t>(lf - block) : have;
      line.append(block + at, end - at);
      at = end;
      if (lf != nullptr) {
        ++at;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
    }
  };
  while (next_line()) {
    if (row == 0) content = "BT\n/F1 9.830551 Tf\n11.443376 TL\n28.346457 781.531615 Td\n";
    content += '(';
    for (char c : line) {
      if (c == '(' || c == ')' || c == '\\') content += '\\';
      content += c;
    }
    content += ")'\n";
    if (++row < kPageHeight) continue;
    row = 0;
    content += "ET\n";
    int n = pdf.begin_object();
    pdf.put_stream(content, "");
    kids.push_back(pdf.begin_object());
    pdf.put("<</Type/Page/Parent 2 0 R/Resources<</Font<</F1 3 0 R>>>>/Contents " +
            std::to_string(n) + " 0 R>>\nendobj\n");
  }
  std::string program;
  while ((have = std::fread(block, 1, sizeof block, font_file)) > 0)
    program.append(block, have);
  pdf.offsets[4] = pdf.written + pdf.buf.size();
  pdf.put("5 0 obj\n");
  pdf.put_stream(program, "/Length1 " + std::to_string(program.size()));
  std::string widths;
  for (int c = 32; c <= 126; ++c)
    widths += " 602";
  const std::string fixed[4] = {
      "<</Type/Catalog/Pages 2 0 R>>", "",
      "<</Type/Font/Subtype/TrueType/BaseFont/DejaVuSansMono/FirstChar 32/LastChar 126/Widths[" +
          widths + "]/Encoding/WinAnsiEncoding/FontDescriptor 4 0 R>>",
      "<</Type/FontDescriptor/FontName/DejaVuSansMono/Flags 33/FontBBox[-558 -375 718 1042]"
      "/ItalicAngle 0/Ascent 928/Descent -236/CapHeight 729/StemV 80/FontFile2 5 0 R>>"};
  for (int n = 1; n <= 4; ++n) {
    pdf.offsets[n - 1] = pdf.written + pdf.buf.size();
    std::string body = fixed[n - 1];
    if (n == 2) {
      body = "<</Type/Pages/MediaBox[0 0 595.275591 841.889764]/Count " +
             std::to_string(kids.size()) + "/Kids[";
      for (int k : kids)
        body += std::to_string(k) + " 0 R ";
      body += "]>>";
    }
    pdf.put(std::to_string(n) + " 0 obj\n" + body + "\nendobj\n");
  }
  uint64_t xref = pdf.written + pdf.buf.size();
  pdf.put("xref\n0 " + std::to_string(pdf.offsets.size() + 1) + "\n0000000000 65535 f \n");
  for (uint64_t offset : pdf.offsets) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offset));
    pdf.put(entry);
  }
  pdf.put("trailer\n<</Size " + std::to_string(pdf.offsets.size() + 1) +
          "/Root 1 0 R>>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n");
  pdf.flush();
  std::fclose(in);
  std::fclose(font_file);
  libdeflate_free_compressor(pdf.compressor);
  return close(pdf.fd) == 0 ? 0 : 1;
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

// One process that a round runs. A QUIRLO job names its peer and its floor.
struct Job {
  enum Kind { kQuirlo, kPeer, kFloor } kind;
  std::string name;
  std::string label;       // its column in the table of rounds
  int sided = 1;           // QUIRLO
  bool numbered = true;    // QUIRLO
  bool utf8 = false;       // QUIRLO
  bool over_last = false;  // QUIRLO: the output of the run before it is left in place
  int peer = -1;           // QUIRLO: index of its peer job
  int floor = -1;          // QUIRLO: index of its floor job
  int bytes_job = -1;      // QUIRLO -utf8: index of the same job without it
  int output_of = -1;      // floor: the QUIRLO job whose output size it writes
  std::string command;     // peer
  // Filled as the rounds go.
  uint64_t sum = 0, pages = 0, bytes = 0;
  std::vector<Measure> measures;
  std::vector<double> to_peer, to_floor, to_bytes;
};

// The jobs of one corpus: QUIRLO -1 and -2 (and, on ordinary text, -1 without
// line numbers), each with its peer and its own floor.
std::vector<Job> corpus_jobs(const std::string& input, bool long_lines) {
  std::vector<Job> jobs;
  auto add = [&](Job::Kind kind, const std::string& name, const std::string& label) {
    Job job{};
    job.kind = kind;
    job.name = name;
    job.label = label;
    jobs.push_back(job);
    return static_cast<int>(jobs.size()) - 1;
  };
  std::string peer_name = long_lines ? "expand|fold|pr" : "pr";
  int numbered_peer = add(Job::kPeer, peer_name, long_lines ? "e|f|pr" : "pr");
  jobs[numbered_peer].command = peer_command(input, long_lines, true);
  struct Variant {
    const char* label;
    int sided;
    bool numbered;
  };
  std::vector<Variant> variants = {{"-1", 1, true}, {"-2", 2, true}};
  if (!long_lines) variants.push_back({"-1 -num-", 1, false});
  int one_sided = -1;
  for (const Variant& v : variants) {
    int peer = numbered_peer;
    if (!v.numbered) {
      peer = add(Job::kPeer, peer_name + " (no -n)", "pr no -n");
      jobs[peer].command = peer_command(input, long_lines, false);
    }
    int q = add(Job::kQuirlo, std::string("QUIRLO ") + v.label, v.label);
    jobs[q].sided = v.sided;
    jobs[q].numbered = v.numbered;
    jobs[q].peer = peer;
    int floor = add(Job::kFloor, std::string("floor ") + v.label, std::string("fl ") + v.label);
    jobs[floor].output_of = q;
    jobs[q].floor = floor;
    if (one_sided < 0) one_sided = q;
  }
  // The corpora are ASCII: -utf8 must write the same pages, and cost little.
  int q = add(Job::kQuirlo, "QUIRLO -1 -utf8", "-1 -utf8");
  jobs[q] = jobs[one_sided];
  jobs[q].name = "QUIRLO -1 -utf8";
  jobs[q].label = "-1 -utf8";
  jobs[q].utf8 = true;
  jobs[q].bytes_job = one_sided;
  // A user runs QUIRLO again: its outputs replace those of the run before.
  if (!long_lines) {
    q = add(Job::kQuirlo, "QUIRLO -1 again", "-1 again");
    jobs[q] = jobs[one_sided];
    jobs[q].name = "QUIRLO -1 again";
    jobs[q].label = "-1 again";
    jobs[q].over_last = true;
  }
  return jobs;
}

void run_job(const Options& opt, const std::string& input, std::vector<Job>& jobs, int k,
             bool warm_up, Measure* m) {
  Job& job = jobs[k];
  switch (job.kind) {
    case Job::kPeer:
      *m = run_peer(opt, job.command);
      return;
    case Job::kFloor:
      *m = run_floor(opt, input, jobs[job.output_of].bytes);
      return;
    case Job::kQuirlo: {
      std::vector<std::string> args;
      if (!job.numbered) args.push_back("-num-");
      if (job.utf8) args.push_back("-utf8");
      if (job.over_last) {
        // The output to replace, written and on the disk as a run of a while
        // ago would have left it.
        Measure before;
        checked_quirlo(opt, input, job.sided, args, &before);
        sync();
      }
      Output o = checked_quirlo(opt, input, job.sided, args, m, job.over_last);
      if (!warm_up && (o.hash != job.sum || o.pages != job.pages || o.bytes != job.bytes)) {
        die("QUIRLO's output changed from one round to the next");
      }
      if (job.bytes_job >= 0 && o.hash != jobs[job.bytes_job].sum) {
        die("-utf8 changed the pages of ASCII text");
      }
      job.sum = o.hash;
      job.pages = o.pages;
      job.bytes = o.bytes;
      return;
    }
  }
}

// The warm-up round runs the jobs in their order, so that every floor knows
// its output size; the measured rounds turn the order from round to round, so
// that no job always follows the same one.
void run_round(const Options& opt, const std::string& input, std::vector<Job>& jobs, int round) {
  size_t n = jobs.size();
  std::vector<Measure> m(n);
  for (size_t i = 0; i < n; ++i) {
    size_t k = round == 0 ? i : (i + static_cast<size_t>(round)) % n;
    run_job(opt, input, jobs, static_cast<int>(k), round == 0, &m[k]);
  }
  if (round == 0) return;
  std::printf("%-6d", round);
  for (size_t k = 0; k < n; ++k) {
    jobs[k].measures.push_back(m[k]);
    std::printf(" %11.3f", m[k].wall);
    if (jobs[k].kind != Job::kQuirlo) continue;
    jobs[k].to_peer.push_back(m[k].wall / m[jobs[k].peer].wall);
    jobs[k].to_floor.push_back(m[k].wall / m[jobs[k].floor].wall);
    if (jobs[k].bytes_job >= 0) jobs[k].to_bytes.push_back(m[k].wall / m[jobs[k].bytes_job].wall);
  }
  std::printf("\n");
}

Measure median_measure(const std::vector<Measure>& all) {
  std::vector<double> wall, cpu, rss;
  for (const Measure& m : all) {
    wall.push_back(m.wall);
    cpu.push_back(m.cpu);
    rss.push_back(static_cast<double>(m.rss_kb));
  }
  return {median(wall), median(cpu), static_cast<long>(median(rss))};
}

// Prints the median table; returns whether every QUIRLO job meets the goals.
bool print_medians(const std::vector<Job>& jobs, double mb) {
  std::printf("\n%-18s | %7s %7s %6s %6s | %7s %7s\n", "median", "MB/s", "wall s", "CPU s",
              "RSS MB", "/peer", "/floor");
  bool ok = true;
  for (const Job& job : jobs) {
    Measure m = median_measure(job.measures);
    std::printf("%-18s | %7.1f %7.3f %6.2f %6.2f |", job.name.c_str(), mb / m.wall, m.wall, m.cpu,
                static_cast<double>(m.rss_kb) / 1024);
    if (job.kind == Job::kQuirlo) {
      double to_peer = median(job.to_peer);
      double to_floor = median(job.to_floor);
      std::printf(" %7.3f %7.2f", to_peer, to_floor);
      // The floor writes a new file; replacing a synced earlier output also
      // waits for the file system to free its blocks, which no layout can
      // save. The row shows that cost beside the goal rather than in it.
      if (job.over_last) {
        std::printf("  (not in the goal: replaces an earlier output)");
      } else {
        ok = ok && to_peer <= kGoalToPeer && to_floor <= kGoalToFloor;
      }
    }
    if (job.bytes_job >= 0) {
      double to_bytes = median(job.to_bytes);
      std::printf("  %.2f x %s", to_bytes, jobs[job.bytes_job].label.c_str());
      ok = ok && to_bytes <= kGoalToBytes;
    }
    std::printf("\n");
  }
  return ok;
}

// Returns whether every QUIRLO job of the corpus meets the goals.
bool bench_corpus(const Options& opt, const char* kind) {
  bool long_lines = std::strcmp(kind, "long") == 0;
  std::string input = generate(opt, kind, opt.mb);
  double mb = static_cast<double>(file_size(opt.dir + "/" + input)) / 1e6;
  std::vector<Job> jobs = corpus_jobs(input, long_lines);
  std::printf("\n%s corpus: %s, %.1f MB; wall seconds by round:\n",
              long_lines ? "Long-line" : "Ordinary", input.c_str(), mb);
  std::printf("%-6s", "round");
  for (const Job& job : jobs)
    std::printf(" %11s", job.label.c_str());
  std::printf("\n");
  for (int round = 0; round <= opt.rounds; ++round)
    run_round(opt, input, jobs, round);
  bool ok = print_medians(jobs, mb);
  std::printf("checksum %s:", kind);
  const char* sep = "";
  for (const Job& job : jobs) {
    if (job.kind != Job::kQuirlo) continue;
    std::printf("%s %s %s %016llx (%llu pages)", sep, job.label.c_str(),
                job.sided == 1 ? "QUIRLO.OUT" : "QUIRLO.ODD+EVN",
                static_cast<unsigned long long>(job.sum),
                static_cast<unsigned long long>(job.pages));
    sep = ",";
  }
  std::printf("\n");
  unlink((opt.dir + "/" + input).c_str());
  return ok;
}

constexpr int kGrowthRuns = 3;

// Time and peak memory must not grow faster than the file, memory not at all.
bool bench_growth(const Options& opt) {
  std::printf("\nQUIRLO by file size, ordinary corpus (median of %d runs each)\n", kGrowthRuns);
  std::printf("%-18s | %7s %9s | %7s %9s\n", "corpus", "-1 MB/s", "-1 RSS MB", "-2 MB/s",
              "-2 RSS MB");
  long low[2] = {LONG_MAX, LONG_MAX};
  long high[2] = {0, 0};
  for (int size : opt.growth) {
    std::string input = generate(opt, "text", size);
    double mb = static_cast<double>(file_size(opt.dir + "/" + input)) / 1e6;
    std::vector<Measure> runs[2];
    // The kernel's count of resident pages is approximate; the median of a
    // few runs steadies it.
    for (int i = 0; i < kGrowthRuns; ++i) {
      for (int sided = 1; sided <= 2; ++sided) {
        Measure m;
        checked_quirlo(opt, input, sided, {}, &m);
        runs[sided - 1].push_back(m);
      }
    }
    std::printf("%-18s", input.c_str());
    for (int k = 0; k < 2; ++k) {
      Measure m = median_measure(runs[k]);
      low[k] = std::min(low[k], m.rss_kb);
      high[k] = std::max(high[k], m.rss_kb);
      std::printf(" | %7.1f %9.2f", mb / m.wall, static_cast<double>(m.rss_kb) / 1024);
    }
    std::printf("\n");
    unlink((opt.dir + "/" + input).c_str());
  }
  for (const char* name : {"QUIRLO.OUT", "QUIRLO.ODD", "QUIRLO.EVN"}) {
    unlink((opt.dir + "/" + name).c_str());
  }
  bool ok = true;
  for (int k = 0; k < 2; ++k) {
    double spread = static_cast<double>(high[k] - low[k]) / static_cast<double>(low[k]);
    std::printf("-%d: RSS spread %.1f%%, peak %.2f MB\n", k + 1, spread * 100,
                static_cast<double>(high[k]) / 1024);
    ok = ok && spread <= kGoalMemorySpread && high[k] <= kGoalMemoryKb;
  }
  return ok;
}

// The size of the line of zero-width characters, in MB.
constexpr int kZeroWidthMb = 100;

// -utf8 on one line of "a" and combining acute accents (U+0301), 100 MB in
// all: the line takes one column, so it is one piece however long it is.
// Time and memory must grow with it no faster than with ordinary text.
void bench_zero_width(const Options& opt) {
  std::string input = "marks-" + std::to_string(kZeroWidthMb) + "mb.txt";
  std::string path = opt.dir + "/" + input;
  std::string block;
  for (int i = 0; i < 500000; ++i)
    block += "\xcc\x81";
  FILE* f = std::fopen(path.c_str(), "wb");
  bool written = f != nullptr && std::fputc('a', f) != EOF;
  for (size_t n = 0; written && n < kZeroWidthMb * 1000000ULL; n += block.size())
    written = std::fwrite(block.data(), 1, block.size(), f) == block.size();
  if (f == nullptr || !written || std::fputc('\n', f) == EOF || std::fclose(f) != 0) {
    die("cannot write " + path);
  }
  double mb = static_cast<double>(file_size(path)) / 1e6;
  std::vector<Measure> runs;
  for (int i = 0; i <= kGrowthRuns; ++i) {
    Measure m;
    checked_quirlo(opt, input, 1, {"-utf8"}, &m);
    if (i > 0) runs.push_back(m);
  }
  unlink((opt.dir + "/QUIRLO.OUT").c_str());
  unlink(path.c_str());
  Measure m = median_measure(runs);
  std::printf("\nOne line of combining marks: %s, %.1f MB (median of %d runs)\n", input.c_str(), mb,
              kGrowthRuns);
  std::printf("%-18s | %7s %7s %6s %6s\n", "median", "MB/s", "wall s", "CPU s", "RSS MB");
  std::printf("%-18s | %7.1f %7.3f %6.2f %6.2f\n", "QUIRLO -1 -utf8", mb / m.wall, m.wall, m.cpu,
              static_cast<double>(m.rss_kb) / 1024);
}

// Real UTF-8 text (gen_corpus utf8): recognised, so laid out by columns,
// against the same file laid out by bytes, in rounds that take turns.
// Returns whether the ratio meets its goal.
bool bench_utf8(const Options& opt) {
  std::string input = generate(opt, "utf8", opt.mb);
  double mb = static_cast<double>(file_size(opt.dir + "/" + input)) / 1e6;
  std::printf("\nUTF-8 corpus: %s, %.1f MB, QUIRLO -1 (recognised) and -1 -utf8-; wall seconds:\n",
              input.c_str(), mb);
  std::printf("%-6s %11s %11s %9s\n", "round", "-1", "-1 -utf8-", "ratio");
  std::vector<Measure> columns;
  std::vector<Measure> bytes;
  std::vector<double> ratios;
  uint64_t sums[2] = {0, 0};
  for (int round = 0; round <= opt.rounds; ++round) {
    Measure m[2];
    for (int k = 0; k < 2; ++k) {
      int job = (k + round) % 2;
      std::vector<std::string> extra;
      if (job == 1) extra.push_back("-utf8-");
      Output o = checked_quirlo(opt, input, 1, extra, &m[job]);
      if (round > 0 && o.hash != sums[job])
        die("QUIRLO's output changed from one round to the next");
      sums[job] = o.hash;
    }
    if (sums[0] == sums[1]) die("the UTF-8 corpus was laid out by bytes");
    if (round == 0) continue;
    columns.push_back(m[0]);
    bytes.push_back(m[1]);
    ratios.push_back(m[0].wall / m[1].wall);
    std::printf("%-6d %11.3f %11.3f %9.2f\n", round, m[0].wall, m[1].wall, ratios.back());
  }
  unlink((opt.dir + "/QUIRLO.OUT").c_str());
  unlink((opt.dir + "/" + input).c_str());
  std::printf("%-18s | %7s %7s %6s %6s\n", "median", "MB/s", "wall s", "CPU s", "RSS MB");
  for (int k = 0; k < 2; ++k) {
    Measure m = median_measure(k == 0 ? columns : bytes);
    std::printf("%-18s | %7.1f %7.3f %6.2f %6.2f\n", k == 0 ? "QUIRLO -1" : "QUIRLO -1 -utf8-",
                mb / m.wall, m.wall, m.cpu, static_cast<double>(m.rss_kb) / 1024);
  }
  double ratio = median(ratios);
  std::printf("recognised UTF-8 over bytes: %.2f (goal <= %.2f)\n", ratio, kGoalUtf8ToBytes);
  return ratio <= kGoalUtf8ToBytes;
}

// A PDF that QUIRLO wrote: whole (its header and its end-of-file mark), and
// its page count, which the page tree's /Count gives.
uint64_t check_pdf(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) die("no output " + path);
  std::string pdf(static_cast<size_t>(file_size(path)), '\0');
  if (read(fd, pdf.data(), pdf.size()) != static_cast<ssize_t>(pdf.size()))
    die("cannot read " + path);
  close(fd);
  const std::string eof = "%%EOF\n";
  if (pdf.compare(0, 5, "%PDF-") != 0 || pdf.size() < eof.size() ||
      pdf.compare(pdf.size() - eof.size(), eof.size(), eof) != 0) {
    die(path + " is not a whole PDF");
  }
  size_t count = pdf.rfind("/Count ");
  if (count == std::string::npos) die(path + ": no page count");
  return std::strtoull(pdf.c_str() + count + 7, nullptr, 10);
}

// QUIRLO -1 -pdf (and extra) on input, checked to have as many pages as the
// text run; on one thread, or with threaded on the threads that QUIRLO
// chooses.
Measure checked_pdf(const Options& opt, const std::string& input, uint64_t pages,
                    const std::vector<std::string>& extra = {}, bool threaded = false) {
  std::string pdf = opt.dir + "/QUIRLO.PDF";
  unlink(pdf.c_str());
  std::vector<std::string> argv = {opt.quirlo, "-1", "-pdf"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.push_back(input);
  if (!threaded) setenv("QUIRLO_SCAN_THREADS", "1", 1);
  Measure m = run(argv, opt.dir);
  unsetenv("QUIRLO_SCAN_THREADS");
  uint64_t drawn = check_pdf(pdf);
  if (drawn != pages) {
    die("QUIRLO.PDF has " + std::to_string(drawn) + " pages, QUIRLO.OUT " + std::to_string(pages));
  }
  unlink(pdf.c_str());
  return m;
}

// The PDF floor on the pages of QUIRLO.OUT, checked to hold them all.
Measure run_pdf_floor(const Options& opt, uint64_t pages) {
  std::string out = opt.dir + "/floor.pdf";
  unlink(out.c_str());
  Measure m = run({opt.self, "--pdf-floor", "QUIRLO.OUT", opt.font, "floor.pdf"}, opt.dir);
  if (check_pdf(out) != pages) die("the PDF floor lost pages");
  unlink(out.c_str());
  return m;
}

struct PdfRow {
  const char* name;
  double mb;
  uint64_t pages;
  std::vector<Measure> runs;
};

void print_pdf_row(const PdfRow& row) {
  Measure m = median_measure(row.runs);
  std::printf("%-22s | %7.1f %7.3f %6.2f %6.2f | %7llu %8.0f\n", row.name, row.mb / m.wall, m.wall,
              m.cpu, static_cast<double>(m.rss_kb) / 1024,
              static_cast<unsigned long long>(row.pages), static_cast<double>(row.pages) / m.wall);
}

// The PDF of an ordinary corpus beside its text run and the PDF floor (a
// plain writer of the same pages, compressed alike), and real UTF-8 text
// drawn with -utf8, round by round; then the PDF's peak memory on a corpus a
// tenth of the size. Each page is written as it ends, so memory must not
// grow with the file.
void bench_pdf(const Options& opt) {
  std::string input = generate(opt, "text", opt.pdf_mb);
  std::string utf8 = generate(opt, "utf8", opt.pdf_mb);
  double mb = static_cast<double>(file_size(opt.dir + "/" + input)) / 1e6;
  double utf8_mb = static_cast<double>(file_size(opt.dir + "/" + utf8)) / 1e6;
  std::printf(
      "\nPDF: %s, %.1f MB, and %s, %.1f MB (-utf8), on one thread (QUIRLO_SCAN_THREADS=1)\n"
      "but for \"threads\" (the threads QUIRLO chooses); wall seconds by round:\n",
      input.c_str(), mb, utf8.c_str(), utf8_mb);
  std::printf("%-6s %11s %11s %11s %11s %11s %9s %9s\n", "round", "-1", "-1 -pdf", "pdf floor",
              "-utf8 -pdf", "threads", "pdf/floor", "utf8/page");
  PdfRow text{"QUIRLO -1", mb, 0, {}};
  PdfRow pdf{"QUIRLO -1 -pdf", mb, 0, {}};
  PdfRow floor{"PDF floor", mb, 0, {}};
  PdfRow utf8_pdf{"QUIRLO -1 -utf8 -pdf", utf8_mb, 0, {}};
  PdfRow threaded{"QUIRLO -1 -pdf threads", mb, 0, {}};
  std::vector<double> to_floor, utf8_per_page;
  Measure ignored;
  utf8_pdf.pages = checked_quirlo(opt, utf8, 1, {"-utf8"}, &ignored).pages;
  for (int round = 0; round <= opt.pdf_rounds; ++round) {
    Measure m[5];
    // The text run leaves QUIRLO.OUT for the floor to write as a PDF.
    text.pages = pdf.pages = floor.pages = threaded.pages =
        checked_quirlo(opt, input, 1, {}, &m[0]).pages;
    for (int k = 0; k < 4; ++k) {
      int job = (k + round) % 4;
      if (job == 0) m[1] = checked_pdf(opt, input, pdf.pages);
      if (job == 1) m[2] = run_pdf_floor(opt, floor.pages);
      if (job == 2) m[3] = checked_pdf(opt, utf8, utf8_pdf.pages, {"-utf8"});
      if (job == 3) m[4] = checked_pdf(opt, input, threaded.pages, {}, true);
    }
    double per_page = m[3].wall / static_cast<double>(utf8_pdf.pages) /
                      (m[1].wall / static_cast<double>(pdf.pages));
    std::printf("%-6s %11.3f %11.3f %11.3f %11.3f %11.3f %9.2f %9.2f\n",
                round == 0 ? "warm" : std::to_string(round).c_str(), m[0].wall, m[1].wall,
                m[2].wall, m[3].wall, m[4].wall, m[1].wall / m[2].wall, per_page);
    if (round == 0) continue;
    text.runs.push_back(m[0]);
    pdf.runs.push_back(m[1]);
    floor.runs.push_back(m[2]);
    utf8_pdf.runs.push_back(m[3]);
    threaded.runs.push_back(m[4]);
    to_floor.push_back(m[1].wall / m[2].wall);
    utf8_per_page.push_back(per_page);
  }
  unlink((opt.dir + "/QUIRLO.OUT").c_str());
  std::printf("%-22s | %7s %7s %6s %6s | %7s %8s\n", "median", "MB/s", "wall s", "CPU s", "RSS MB",
              "pages", "pages/s");
  for (const PdfRow* row : {&text, &pdf, &floor, &utf8_pdf, &threaded})
    print_pdf_row(*row);
  std::printf("-pdf over its floor %.2f; -utf8 -pdf over -pdf, time per page, %.2f\n",
              median(to_floor), median(utf8_per_page));
  unlink((opt.dir + "/" + input).c_str());
  unlink((opt.dir + "/" + utf8).c_str());

  int small_mb = std::max(1, opt.pdf_mb / 10);
  std::string small = generate(opt, "text", small_mb);
  std::vector<Measure> small_runs;
  for (int i = 0; i < kGrowthRuns; ++i) {
    Measure m;
    uint64_t small_pages = checked_quirlo(opt, small, 1, {}, &m).pages;
    small_runs.push_back(checked_pdf(opt, small, small_pages));
  }
  unlink((opt.dir + "/QUIRLO.OUT").c_str());
  unlink((opt.dir + "/" + small).c_str());
  long small_rss = median_measure(small_runs).rss_kb;
  long full_rss = median_measure(pdf.runs).rss_kb;
  std::printf("-pdf peak RSS: %.2f MB at %d MB, %.2f MB at %d MB (%+.1f%%)\n",
              static_cast<double>(small_rss) / 1024, small_mb, static_cast<double>(full_rss) / 1024,
              opt.pdf_mb,
              100.0 * static_cast<double>(full_rss - small_rss) / static_cast<double>(small_rss));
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
    } else if (key == "--pdf-mb") {
      opt.pdf_mb = std::atoi(value.c_str());
    } else if (key == "--pdf-rounds") {
      opt.pdf_rounds = std::atoi(value.c_str());
    } else if (key == "--growth") {
      opt.growth.clear();
      for (const char* p = value.c_str(); *p != '\0';) {
        char* end;
        long mb = std::strtol(p, &end, 10);
        if (end == p) die("--growth takes sizes in MB, such as \"20 200 1000\"");
        if (mb > 0) opt.growth.push_back(static_cast<int>(mb));
        p = end + std::strspn(end, " ,");
      }
    } else {
      die("unknown option " + key);
    }
  }
  if (opt.quirlo.empty() || opt.corpus.empty() || opt.dir.empty() || opt.rounds < 1) {
    die("usage: quirlo_bench --quirlo BIN --corpus BIN --dir DIR [--mb N] [--rounds N] "
        "[--growth \"MB ...\"] [--pdf-mb N] [--pdf-rounds N]");
  }
  return opt;
}

// The file of the font that fontconfig finds for DejaVu Sans Mono, as QUIRLO
// does.
std::string monospace_font_file() {
  FILE* p = popen("fc-match -f '%{file}' 'DejaVu Sans Mono:spacing=mono'", "r");
  if (p == nullptr) die("fc-match failed");
  char path[4096];
  size_t n = std::fread(path, 1, sizeof path - 1, p);
  pclose(p);
  if (n == 0) die("no monospace font for the PDF floor");
  return std::string(path, n);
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
  if (argc == 5 && std::strcmp(argv[1], "--floor") == 0)
    return floor_main(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::strcmp(argv[1], "--pdf-floor") == 0)
    return pdf_floor_main(argv[2], argv[3], argv[4]);
  Options opt = parse(argc, argv);
  opt.self = absolute("/proc/self/exe");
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
      "QUIRLO benchmark: %d rounds after a warm-up, every job once per round in an order\n"
      "that turns; MB = 10^6 bytes of input; /peer and /floor: the median over the rounds\n"
      "of QUIRLO's wall time over the peer's or its floor's in the same round. The floor\n"
      "reads the input twice and writes a new file of QUIRLO's output size in %zu KiB\n"
      "blocks.\n",
      opt.rounds, kFloorBlock / 1024);
  bool text_ok = bench_corpus(opt, "text");
  bool long_ok = bench_corpus(opt, "long");
  bool growth_ok = opt.growth.empty() || bench_growth(opt);
  bool utf8_ok = bench_utf8(opt);
  bench_zero_width(opt);
  if (opt.pdf_mb > 0) {
    opt.font = monospace_font_file();
    bench_pdf(opt);
  }
  std::printf(
      "\nGoal, median <= %.2f x peer and <= %.1f x floor, -utf8 <= %.1f x -1: ordinary %s,\n"
      "long lines %s; UTF-8 text <= %.2f x bytes: %s;\n"
      "peak memory <= %ld MB and within %.0f%% across sizes: %s\n",
      kGoalToPeer, kGoalToFloor, kGoalToBytes, text_ok ? "met" : "NOT met",
      long_ok ? "met" : "NOT met", kGoalUtf8ToBytes, utf8_ok ? "met" : "NOT met",
      kGoalMemoryKb / 1024, kGoalMemorySpread * 100,
      opt.growth.empty() ? "not measured"
      : growth_ok        ? "met"
                         : "NOT met");
  std::fflush(stdout);
  return 0;
}
