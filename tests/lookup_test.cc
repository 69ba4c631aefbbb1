// Which names on the command line find a file: the output files never, only
// regular files, and names with "\" or ":" as they are.

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// Standard output after the banner when no argument matched a file; compared exactly, blank lines
// included.
const char kNoOutput[] = "\n\nNo output.\n\n";

// Returns a set, so comparing it with an expected list depends neither on the order of the names
// nor on the files' contents.
std::set<std::string> names_of(const RunResult& r) {
  std::set<std::string> names;
  for (const auto& [name, content] : r.files)
    names.insert(name);
  return names;
}

// A one-page layout whose header is the file name: 30 lines, no margins.
Config name_header_config() {
  // The header line and two blank lines under it leave 27 of the 30 lines for the body, as there
  // are no margins and no footer.
  Config cfg;
  cfg.PageHeight = "30";
  cfg.PageWidth = "30";
  cfg.TopMargin = cfg.BottomMargin = "0";
  cfg.EvenMargin = cfg.OddMargin = "0";
  cfg.EvenHeader = cfg.OddHeader = "\\filename";
  cfg.UseFooter = "0";
  return cfg;
}

// The page that name_header_config gives for a file holding "hello\n".
std::string hello_page(const std::string& header) {
  // Adds up to 30 lines: the header, two blanks, "hello" and 26 blanks. A change of PageHeight in
  // name_header_config needs a new count here.
  return header + "\r\n\r\n\r\nhello\r\n" + repeat("\r\n", 26);
}

}  // namespace

TEST(Lookup, ArgumentNamingAnOutputFileMatchesNothing) {
  struct {
    std::vector<std::string> options;
    std::string arg;
    // Names expected in the top directory after the run. An argument spelled exactly like an
    // output file there is gone afterwards, while one in another letter case stays.
    std::set<std::string> files_left;
  } samples[] = {
      {{}, "QUIRLO.OUT", {"QUIRLO.CFG"}},
      {{"-2"}, "QUIRLO.ODD", {"QUIRLO.CFG"}},
      {{"-2"}, "QUIRLO.EVN", {"QUIRLO.CFG"}},
      // Other letter cases are other files on POSIX, and are left out all the same.
      {{}, "quirlo.evn", {"QUIRLO.CFG", "quirlo.evn"}},
      {{"-2"}, "qUiRlO.oUt", {"QUIRLO.CFG", "qUiRlO.oUt"}},
      {{}, "sub/Quirlo.Out", {"QUIRLO.CFG"}},
      {{"-2"}, "sub/quirlo.odd", {"QUIRLO.CFG"}},
      // The document of -pdf is an output like the others, in every mode.
      {{"-pdf"}, "QUIRLO.PDF", {"QUIRLO.CFG"}},
      {{"-pdf", "-2"}, "sub/quirlo.pdf", {"QUIRLO.CFG"}},
      {{}, "quirlo.pdf", {"QUIRLO.CFG", "quirlo.pdf"}},
  };
  for (const auto& s : samples) {
    // A fresh directory for each sample, so that no file of an earlier one can match or show up in
    // files_left.
    Scratch dir;
    dir.write("QUIRLO.CFG", Config().text());
    ASSERT_EQ(mkdir((dir.dir() + "/sub").c_str(), 0755), 0);
    dir.write(s.arg, "text that must not be laid out\n");
    std::vector<std::string> args = s.options;
    args.push_back(s.arg);
    RunResult r = dir.run(args);
    EXPECT_EQ(visible(r.err), visible("\r\nNo matching file name for \"" + s.arg + "\".")) << s.arg;
    EXPECT_EQ(visible(r.out), visible(std::string(kBanner) + kNoOutput)) << s.arg;
    EXPECT_EQ(r.status, 1) << s.arg;
    EXPECT_EQ(names_of(r), s.files_left) << s.arg;
    // A file that stays must also keep its content: being left out as input does not mean it may
    // be overwritten.
    for (const std::string& name : s.files_left) {
      if (name != "QUIRLO.CFG") {
        EXPECT_EQ(r.files.at(name), "text that must not be laid out\n") << name;
      }
    }
    // Files below sub are not part of files_left, so their survival is checked on disk. The search
    // from position 0 makes this a plain prefix test.
    if (s.arg.rfind("sub/", 0) == 0) {
      EXPECT_TRUE(dir.exists(s.arg)) << s.arg;
    }
  }
}

TEST(Lookup, OnlyRegularFilesAreFound) {
  Scratch dir;
  dir.write("QUIRLO.CFG", name_header_config().text());
  dir.write("real.txt", "hello\n");
  dir.write(".notes", "hello\n");
  ASSERT_EQ(mkdir((dir.dir() + "/adir").c_str(), 0755), 0);
  // The first argument is the target, kept as text and not checked, so a link to a missing name
  // can be made.
  ASSERT_EQ(symlink("nothing-here", (dir.dir() + "/dangling").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (dir.dir() + "/device").c_str()), 0);
  ASSERT_EQ(symlink("adir", (dir.dir() + "/dirlink").c_str()), 0);
  ASSERT_EQ(symlink("real.txt", (dir.dir() + "/link.txt").c_str()), 0);

  // These runs must come before the successful ones below: they share the directory, and each
  // expects that no QUIRLO.OUT exists.
  for (const char* arg : {"adir", "dangling", "device", "dirlink", "missing.txt", "adir/"}) {
    RunResult r = dir.run({arg});
    EXPECT_EQ(visible(r.err),
              visible(std::string("\r\nNo matching file name for \"") + arg + "\"."))
        << arg;
    EXPECT_EQ(visible(r.out), visible(std::string(kBanner) + kNoOutput)) << arg;
    EXPECT_EQ(r.status, 1) << arg;
    EXPECT_FALSE(dir.exists("QUIRLO.OUT")) << arg;
  }

  // The header is the argument in capitals, "./" included; a link shows its own name, not that of
  // its target.
  struct {
    const char* arg;
    const char* header;
  } found[] = {{"link.txt", "LINK.TXT"}, {".notes", ".NOTES"}, {"./real.txt", "./REAL.TXT"}};
  for (const auto& f : found) {
    RunResult r = dir.run({f.arg});
    EXPECT_EQ(visible(r.err), visible(std::string("\r\n") + f.arg + ": [1] ")) << f.arg;
    EXPECT_EQ(r.status, 0) << f.arg;
    // A missing output file yields an empty string from the map's [] and so fails the comparison
    // instead of throwing.
    EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(hello_page(f.header))) << f.arg;
  }
}

TEST(Lookup, BackslashAndColonAreOrdinaryCharactersOfAName) {
  Scratch dir;
  dir.write("QUIRLO.CFG", name_header_config().text());
  ASSERT_EQ(mkdir((dir.dir() + "/a").c_str(), 0755), 0);
  // A decoy: reading "\" as a separator would make the argument a\b.txt find this file. c/x.txt
  // does the same for ":".
  dir.write("a/b.txt", "hello\n");
  ASSERT_EQ(mkdir((dir.dir() + "/c").c_str(), 0755), 0);
  dir.write("c/x.txt", "hello\n");

  // Neither names a directory or a drive.
  for (const char* arg : {"a\\b.txt", "c:x.txt"}) {
    RunResult r = dir.run({arg});
    EXPECT_EQ(visible(r.err),
              visible(std::string("\r\nNo matching file name for \"") + arg + "\"."))
        << arg;
    EXPECT_EQ(r.status, 1) << arg;
  }

  // Only now do files with these literal names exist; made earlier, they would have matched in the
  // loop above.
  dir.write("a\\b.txt", "hello\n");
  dir.write("c:x.txt", "hello\n");
  // Mixes both kinds: "/" still separates, so this is the file d:\e.txt in directory a.
  dir.write("a/d:\\e.txt", "hello\n");
  struct {
    const char* arg;
    const char* header;
  } samples[] = {
      {"a\\b.txt", "A\\B.TXT"},
      {"c:x.txt", "C:X.TXT"},
      {"a/d:\\e.txt", "A/D:\\E.TXT"},
  };
  for (const auto& s : samples) {
    RunResult r = dir.run({s.arg});
    EXPECT_EQ(visible(r.err), visible(std::string("\r\n") + s.arg + ": [1] ")) << s.arg;
    EXPECT_EQ(visible(r.out),
              visible(std::string(kBanner) + "\n\nOutput written to QUIRLO.OUT.\n\n"))
        << s.arg;
    EXPECT_EQ(r.status, 0) << s.arg;
    EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(hello_page(s.header))) << s.arg;
  }
}
