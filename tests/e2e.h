// Runs the built quirlo end to end in a fresh temporary directory and collects
// everything a user could see: standard output, the console channel (standard
// error), the exit status and every file left in the directory.

#ifndef QUIRLO_TESTS_E2E_H_
#define QUIRLO_TESTS_E2E_H_

#include <map>
#include <string>
#include <vector>

struct RunResult {
  int status;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // name -> content, after the run
};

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

 private:
  std::string dir_;
};

// CR and LF made visible, for failure messages.
std::string visible(const std::string& s);

// The lines of an output file, without their CR LF. A file that does not end
// in CR LF gets "<no CR LF>" as its last line.
std::vector<std::string> lines_of(const std::string& file);

// The pages of an output file: page_height lines each. A short last page
// gets "<short page>" as its last line.
std::vector<std::vector<std::string>> pages_of(const std::string& file, int page_height);

// n copies of s.
std::string repeat(const std::string& s, int n);

#endif  // QUIRLO_TESTS_E2E_H_
