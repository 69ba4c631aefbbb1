// Runs the built quirlo end to end in a fresh temporary directory and collects
// everything a user could see: standard output, the console channel (standard
// error), the exit status and every file left in the directory.

#ifndef QUIRLO_TESTS_E2E_H_
#define QUIRLO_TESTS_E2E_H_

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

struct RunResult {
  int status;  // 128 + the signal for a run that a signal ended
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // name -> content, after the run
  long max_rss_kb = 0;  // the child's peak resident set (see Launch::measure_memory)
};

// What a started run gets beyond what Scratch::run gives it.
struct Launch {
  std::vector<int> closed;  // of the standard descriptors, those closed at the start
  // With user and group 65534, from a copy of the program in a directory that
  // user may reach (REQUIRES: the test runs as root).
  bool as_nobody = false;
  std::vector<std::pair<std::string, std::string>> env;  // set for the child only
  std::vector<std::string> unset;                        // removed for the child only
  // Writes that would take any file past this many bytes fail, as on a full
  // disk (0: no limit). The limit holds for standard output and error too.
  long max_file_size = 0;
  // The child's address space in bytes (0: no limit): past it an allocation
  // fails, as when memory runs out.
  long max_address_space = 0;
  int stdin_fd = -1;  // what the run reads as standard input (-1: the test's own)
  // What the run writes as standard output (-1: a file that RunResult::out
  // holds).
  int stdout_fd = -1;
  std::vector<int> ignored;  // signals the run starts with ignored, as under nohup
  std::vector<int> cpus;     // the only CPUs the run may use (empty: the test's)
  // RunResult::max_rss_kb is the program's own peak, measured by a small
  // parent of its own: a child of the test starts with the test's memory.
  bool measure_memory = false;
};

// A run that Scratch::start began and Scratch::finish waits for.
struct Started {
  pid_t pid;
  std::string capture;  // the directory of its standard output and error
};

// launch under the fault shim of tests/fault/, with QUIRLO_FAULT set to
// fault, "op:n:kind:name" ("" for none).
Launch under_fault(const std::string& fault, Launch launch = {});

// A launch under the shim that stops the run (SIGSTOP) just before the n-th
// op on name, e.g. ("write", 2, "QUIRLO.OUT"): the second write to the new
// file of QUIRLO.OUT. outputs are the run's outputs in the order it makes
// them, by which the shim knows its files that have no name; with named, the
// run must make them under temporary names.
Launch stalled_before(const std::string& op, int n, const std::string& name,
                      const std::string& outputs = "QUIRLO.OUT", bool named = false);

// Waits until the run has stopped; false when it ended instead.
bool stopped(const Started& run);

// A configuration file, entry by entry. The defaults are a valid layout of
// 66 x 80 with header and footer and no line numbers.
struct Config {
  std::string PageHeight = "66";
  std::string PageWidth = "80";
  std::string Sided = "1";
  std::string TopMargin = "3";
  std::string BottomMargin = "3";
  std::string EvenMargin = "5";
  std::string OddMargin = "10";
  std::string TabSize = "8";
  std::string EvenHeader = "\\page\\hfill\\filename";
  std::string OddHeader = "\\filename\\hfill\\page";
  std::string EvenFooter = "Page \\page of \\npages";
  std::string OddFooter = "\\hfill Page \\page of \\npages";
  std::string Numbered = "0";
  std::string UseHeader = "1";
  std::string UseFooter = "1";

  // The fifteen entries, one per line, ended by CR LF.
  std::string text() const;
};

// A page of height lines of width columns without margins, header or footer:
// its lines are the body lines themselves.
Config bare_page(const std::string& height, const std::string& width);

// Pages of two body lines, 30 x 40, for runs of many pages: a top margin, then
// a header made of header_template, and no footer.
Config two_line_pages(const std::string& sided, const std::string& header_template);

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::string& dir() const { return dir_; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;

  // Runs quirlo with args in the directory, TZ=UTC. argv0 is what the program
  // sees as its own path (and so its ProgramDir).
  RunResult run(const std::vector<std::string>& args,
                const std::string& argv0 = QUIRLO_BINARY) const;

  // The same in two steps, for a test that acts on the run while it goes on.
  Started start(const std::vector<std::string>& args, const Launch& launch = {},
                const std::string& argv0 = QUIRLO_BINARY) const;
  RunResult finish(const Started& run) const;

 private:
  std::string dir_;
};

// How many times a run of args in s, as launch starts it, makes op on name,
// as the fault shim logs its calls.
int count_calls(const Scratch& s, const std::vector<std::string>& args, const std::string& op,
                const std::string& name, Launch launch = {});

// What the program prints to standard output at these moments.
extern const char kBanner[];
extern const char kUsageText[];

// The report of a fatal error, its message whole.
std::string error_report(const std::string& message);

// The message of a configuration that -c named and that is found nowhere:
// every place tried, that is name itself, name in program_dir (which ends in
// "/"; an empty one is no place of its own) and name in the system
// configuration directory.
std::string config_not_found(const std::string& name, const std::string& program_dir);

// Whether a QUIRLO.CFG is installed in the system configuration directory of
// this build, as after `make install`: it answers where the tests look for
// none (or for the built-in settings), so they skip.
bool system_config_installed();

// Makes dir the current directory while it lives, for routines that, like a
// whole run, work in the current directory.
class CurrentDir {
 public:
  explicit CurrentDir(const std::string& dir);
  ~CurrentDir();
  CurrentDir(const CurrentDir&) = delete;
  CurrentDir& operator=(const CurrentDir&) = delete;

 private:
  std::string previous_;
};

// A file of length characters at path (relative to dir), made with openat
// because the whole name can be longer than the system lets an absolute path
// be. The directories and the file go when it goes. Given a leaf name, the
// file gets it, and the directories take the rest of the length.
class DeepFile {
 public:
  DeepFile(const std::string& dir, size_t length, const std::string& content,
           const std::string& leaf = "");
  ~DeepFile();
  DeepFile(const DeepFile&) = delete;
  DeepFile& operator=(const DeepFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::vector<int> fds_;
  std::vector<std::string> parts_;
  std::string leaf_;
  std::string path_;
};

// Removes path and everything below it.
void remove_tree(const std::string& path);

// CR and LF made visible, for failure messages.
std::string visible(const std::string& s);

// Every byte outside printable ASCII as \xNN, for failure messages that must
// show where a multi-byte character was cut.
std::string bytes_visible(const std::string& s);

// The lines of an output file, without their CR LF. A file that does not end
// in CR LF gets "<no CR LF>" as its last line.
std::vector<std::string> lines_of(const std::string& file);

// The pages of an output file: page_height lines each. A short last page
// gets "<short page>" as its last line.
std::vector<std::vector<std::string>> pages_of(const std::string& file, int page_height);

// The pages of a text run in page order: QUIRLO.OUT, or QUIRLO.ODD and
// QUIRLO.EVN taken in turn.
std::vector<std::vector<std::string>> text_pages(const RunResult& r, int page_height);

// n copies of s.
std::string repeat(const std::string& s, int n);

// "line <from>\n" up to "line <to>\n".
std::string numbered_text(int from, int to);

// The names of the files that a run left, in order.
std::vector<std::string> file_names(const RunResult& r);

// Every name in dir, sorted, whatever it names: a temporary file, a link, a
// directory.
std::vector<std::string> names_in(const std::string& dir);

// The heights of a page's blocks, as a configuration sets them.
struct PageShape {
  int top_margin;
  int bottom_margin;
  int body_lines;
  bool header;
  bool footer;
};

PageShape page_shape(const Config& c);

// One page as it is written: top_margin blank lines; the header line and two
// blank lines when the header is on; the body lines, filled up with blank
// lines to body_lines; two blank lines and the footer line when the footer is
// on; bottom_margin blank lines. Every line is ended by CR LF.
std::string page_text(const PageShape& shape, const std::string& header,
                      const std::vector<std::string>& body, const std::string& footer);

// body cut into pages of shape.body_lines lines, the last filled up with blank
// lines. An empty body gives no page.
std::vector<std::vector<std::string>> body_pages(const PageShape& shape,
                                                 const std::vector<std::string>& body);

// QUIRLO.OUT for a configuration c with the templates OddHeader
// "\filename\hfill\page" and OddFooter "Page \page of \npages": body holds the
// body lines after the margin ("" for a blank one), cut into pages, every page
// with OddMargin; name is the file name as \filename shows it.
std::string one_sided_pages(const Config& c, const std::string& name,
                            const std::vector<std::string>& body);

// The console notes of count closed pages: "[1] [2] ... ".
std::string page_notes(uint64_t count);

// n letters and digits in a cycle of 62, without blanks: a piece cut at the
// wrong place, or a character lost, shows at any of the page widths.
std::string sample_text(size_t n);

#endif  // QUIRLO_TESTS_E2E_H_
