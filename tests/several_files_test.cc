// End to end: several files a run. Each file is laid out as if it were the
// only one, into the same outputs in the order given: its own pages, page
// count and line numbers, its own console note, and in two-sided printing its
// blank page, so that the next file begins on an odd page. A file that is not
// found, or not plain text, gets its note, the others go on, and the status
// tells that the output is incomplete.

#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "e2e.h"

namespace {

// Pages of two body lines: a header that names the file and the page, the
// number of every line.
Config small_pages(const std::string& sided) {
  Config c = two_line_pages(sided, "\\filename \\page/\\npages");
  c.Numbered = "1";
  return c;
}

std::string page(const Config& c, const std::string& header, const std::vector<std::string>& body) {
  return page_text(page_shape(c), header, body, "");
}

const char kBinary[] = "text\0more\n";

void write_inputs(const Scratch& s, const Config& c) {
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", "a1\na2\na3\na4\na5\n");
  s.write("b.txt", "b1\n");
  s.write("empty.txt", "");
  s.write("bin.txt", std::string(kBinary, sizeof kBinary - 1));
}

// Runs quirlo with args in s, standard input holding stdin_text.
RunResult run_with_stdin(const Scratch& s, const std::vector<std::string>& args,
                         const std::string& stdin_text) {
  s.write(".stdin", stdin_text);
  Launch launch;
  launch.stdin_fd = open((s.dir() + "/.stdin").c_str(), O_RDONLY | O_CLOEXEC);
  RunResult r = s.finish(s.start(args, launch));
  close(launch.stdin_fd);
  return r;
}

const std::vector<std::string> kMixed = {"a.txt",   "missing.txt", "empty.txt",
                                         "bin.txt", "-",           "b.txt"};

const char kMixedNotes[] =
    "\r\na.txt: [1] [2] [3] "
    "\r\nNo matching file name for \"missing.txt\"."
    "\r\nempty.txt: ** EMPTY file ** "
    "\r\nbin.txt: NULL character encountered.  \"bin.txt\" is non-ASCII."
    "\r\n-: [1] "
    "\r\nb.txt: [1] ";

}  // namespace

TEST(SeveralFiles, EachFileHasItsOwnPagesOneSided) {
  Config c = small_pages("1");
  Scratch s;
  write_inputs(s, c);
  RunResult r = run_with_stdin(s, kMixed, "s1\n");
  EXPECT_EQ(r.status, 1) << "a file was missing, another no plain text";
  EXPECT_EQ(r.out, kBanner + std::string("\n\nOutput written to QUIRLO.OUT.\n\n"));
  EXPECT_EQ(visible(r.err), visible(kMixedNotes));
  // The empty file gives no page one-sided, as it would alone.
  std::string expected = page(c, "A.TXT 1/3", {"1  a1", "2  a2"}) +
                         page(c, "A.TXT 2/3", {"3  a3", "4  a4"}) +
                         page(c, "A.TXT 3/3", {"5  a5"}) + page(c, "- 1/1", {"1  s1"}) +
                         page(c, "B.TXT 1/1", {"1  b1"});
  EXPECT_EQ(visible(r.files["QUIRLO.OUT"]), visible(expected));
}

TEST(SeveralFiles, EachFileBeginsOnAnOddPageTwoSided) {
  Config c = small_pages("2");
  Scratch s;
  write_inputs(s, c);
  RunResult r = run_with_stdin(s, kMixed, "s1\ns2\ns3\ns4\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, kBanner + std::string("\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n"));
  // Every file's odd page count is evened by a blank page of its own, the
  // empty file's one page too, as each would be alone.
  const std::string notes =
      "\r\na.txt: [1] [2] [3] [4] "
      "\r\nNo matching file name for \"missing.txt\"."
      "\r\nempty.txt: ** EMPTY file ** [1] "
      "\r\nbin.txt: NULL character encountered.  \"bin.txt\" is non-ASCII."
      "\r\n-: [1] [2] "
      "\r\nb.txt: [1] [2] ";
  EXPECT_EQ(visible(r.err), visible(notes));
  std::string odd = page(c, "A.TXT 1/4", {"1  a1", "2  a2"}) + page(c, "A.TXT 3/4", {"5  a5"}) +
                    page(c, "- 1/2", {"1  s1", "2  s2"}) + page(c, "B.TXT 1/2", {"1  b1"});
  std::string even = page(c, "A.TXT 2/4", {"3  a3", "4  a4"}) + page(c, "A.TXT 4/4", {}) +
                     page(c, "EMPTY.TXT 1/2", {}) + page(c, "- 2/2", {"3  s3", "4  s4"}) +
                     page(c, "B.TXT 2/2", {});
  EXPECT_EQ(visible(r.files["QUIRLO.ODD"]), visible(odd));
  EXPECT_EQ(visible(r.files["QUIRLO.EVN"]), visible(even));
}

TEST(SeveralFiles, TheStatusTellsWhetherEveryFileWasLaidOut) {
  Config c = small_pages("1");
  struct {
    std::vector<std::string> files;
    int status;
    bool written;
  } cases[] = {
      {{"a.txt", "b.txt"}, 0, true},
      {{"a.txt", "empty.txt"}, 0, true},  // an empty file is laid out, with no page
      {{"a.txt", "missing.txt"}, 1, true},
      {{"bin.txt", "b.txt"}, 1, true},
      {{"missing.txt", "bin.txt"}, 1, false},
      {{"why?.txt", "*"}, 0, true},  // names, not patterns
  };
  for (const auto& k : cases) {
    Scratch s;
    write_inputs(s, c);
    s.write("why?.txt", "q\n");
    s.write("*", "star\n");
    std::vector<std::string> args = {"-q"};
    args.insert(args.end(), k.files.begin(), k.files.end());
    RunResult r = s.run(args);
    EXPECT_EQ(r.status, k.status) << k.files[0] << " " << k.files[1];
    EXPECT_EQ(r.out, k.written ? "\n\nOutput written to QUIRLO.OUT.\n\n" : "\n\nNo output.\n\n")
        << k.files[0] << " " << k.files[1];
    EXPECT_EQ(r.files.count("QUIRLO.OUT"), k.written ? 1u : 0u);
  }
}
