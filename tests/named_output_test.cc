// End to end: -o names the output. A name takes the place of QUIRLO.OUT
// (QUIRLO.PDF with -pdf; NAME.EVN and NAME.ODD in two-sided text), made and
// replaced as the fixed outputs are; "-" is standard output, which then holds
// nothing but the pages.

#include <string>
#include <vector>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "e2e.h"
#include "pdf_tools.h"

namespace {

const char kNoOutput[] = "\n\nNo output.\n\n";

std::string written(const std::string& names) {
  return "\n\nOutput written to " + names + ".\n\n";
}

// A configuration of small pages and a text of three in s.
void with_text(const Scratch& s) {
  Config c = bare_page("30", "40");
  c.UseFooter = "1";
  c.OddFooter = c.EvenFooter = "\\page of \\npages";
  s.write("QUIRLO.CFG", c.text());
  s.write("a.txt", numbered_text(1, 80));
}

// The pages of a document held in bytes, as pdftotext reads them.
PageTexts pdf_page_texts_of(const std::string& bytes) {
  Scratch s;
  s.write("check.pdf", bytes);
  return pdf_page_texts(s.dir() + "/check.pdf");
}

// What a run without -o leaves under the fixed names.
RunResult fixed_run(const std::vector<std::string>& options) {
  Scratch s;
  with_text(s);
  std::vector<std::string> args = options;
  args.push_back("a.txt");
  return s.run(args);
}

}  // namespace

TEST(NamedOutput, TheNameTakesThePlaceOfTheFixedNames) {
  struct {
    std::vector<std::string> options;
    std::vector<std::string> fixed;  // the files of a run without -o
    std::vector<std::string> named;  // and with -o out
  } cases[] = {
      {{}, {"QUIRLO.OUT"}, {"out"}},
      {{"-2"}, {"QUIRLO.EVN", "QUIRLO.ODD"}, {"out.EVN", "out.ODD"}},
      {{"-pdf"}, {"QUIRLO.PDF"}, {"out"}},
      {{"-2", "-pdf"}, {"QUIRLO.PDF"}, {"out"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named[0] + (c.options.empty() ? "" : " " + c.options[0]));
    RunResult fixed = fixed_run(c.options);
    Scratch s;
    with_text(s);
    std::vector<std::string> args = c.options;
    for (const char* a : {"-o", "out", "a.txt"})
      args.push_back(a);
    RunResult r = s.run(args);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, kBanner + written(c.named.size() == 1 ? c.named[0]
                                                           : c.named[0] + " and " + c.named[1]));
    EXPECT_EQ(r.err, fixed.err);
    EXPECT_EQ(r.files.size(), 2 + c.named.size()) << "no file under a fixed name";
    for (size_t i = 0; i < c.named.size(); ++i) {
      if (c.options.size() > 0 && c.options.back() == "-pdf") {
        EXPECT_EQ(pdf_page_texts(s.dir() + "/" + c.named[i]),
                  pdf_page_texts_of(fixed.files.at(c.fixed[i])));
      } else {
        EXPECT_EQ(r.files.at(c.named[i]), fixed.files.at(c.fixed[i])) << c.named[i];
      }
    }
  }
}

// A name with a directory puts the pages there, and only the directory of
// the output must be writable; an earlier output there is replaced whole.
TEST(NamedOutput, IntoAnotherDirectoryWhileTheCurrentOneMayNotBeWritten) {
  Scratch s;
  with_text(s);
  std::string pages = s.dir() + "/pages";
  ASSERT_EQ(mkdir(pages.c_str(), 0777), 0);
  ASSERT_EQ(chmod(pages.c_str(), 0777), 0);
  s.write("pages/book.EVN", "an earlier run's even pages, longer than the new ones will be\n");
  Launch launch;
  if (geteuid() == 0) {
    // Root may write anywhere; another user may not write here.
    launch.as_nobody = true;
    ASSERT_EQ(chmod(s.dir().c_str(), 0755), 0);
  } else {
    ASSERT_EQ(chmod(s.dir().c_str(), 0555), 0);
  }
  RunResult r = s.finish(s.start({"-q", "-2", "-o", pages + "/book", "a.txt"}, launch));
  ASSERT_EQ(chmod(s.dir().c_str(), 0755), 0);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, written(pages + "/book.EVN and " + pages + "/book.ODD"));
  RunResult fixed = fixed_run({"-2"});
  EXPECT_EQ(s.read("pages/book.EVN"), fixed.files.at("QUIRLO.EVN"));
  EXPECT_EQ(s.read("pages/book.ODD"), fixed.files.at("QUIRLO.ODD"));
}

// The output is never an input: not under its own name, a link's or
// another directory's. Nothing is begun, and the input stays as it was.
TEST(NamedOutput, AnInputIsNeverTheOutput) {
  Scratch s;
  with_text(s);
  ASSERT_EQ(symlink("a.txt", (s.dir() + "/link").c_str()), 0);
  ASSERT_EQ(mkdir((s.dir() + "/d").c_str(), 0755), 0);
  const std::string text = numbered_text(1, 80);
  struct {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"-o", "a.txt", "a.txt"}, "a.txt"},
      {{"-o", "link", "b.txt", "a.txt"}, "link"},
      {{"-pdf", "-o", "d/../a.txt", "a.txt"}, "d/../a.txt"},
      {{"-2", "-o", "a", "a.EVN"}, "a.EVN"},
  };
  s.write("b.txt", "b\n");
  s.write("a.EVN", text);
  for (const auto& c : cases) {
    RunResult r = s.run(c.args);
    EXPECT_EQ(r.out, error_report("\"" + c.shown + "\" is an input; it can't be an output too."));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.files.at("a.txt"), text);
    EXPECT_EQ(r.files.count("a.ODD"), 0u);
  }
}

// Standard output then holds the pages alone: the banner, the notes and the
// closing message go to standard error, in their order.
TEST(NamedOutput, DashIsStandardOutputAndHoldsOnlyThePages) {
  RunResult fixed = fixed_run({});
  Scratch s;
  with_text(s);
  RunResult r = s.run({"-o", "-", "a.txt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == fixed.files.at("QUIRLO.OUT")) << "the pages differ";
  EXPECT_EQ(visible(r.err), visible(kBanner + fixed.err + written("standard output")));
  EXPECT_EQ(r.files.size(), 2u) << "no output file";

  RunResult quiet = s.run({"-q", "-o", "-", "missing.txt"});
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.out, "");
  EXPECT_EQ(visible(quiet.err),
            visible("\r\nNo matching file name for \"missing.txt\"." + std::string(kNoOutput)));

  RunResult pdf = s.run({"-q", "-2", "-pdf", "-o", "-", "a.txt"});
  EXPECT_EQ(pdf.status, 0);
  EXPECT_EQ(pdf.err, written("standard output"));
  EXPECT_EQ(pdf_page_texts_of(pdf.out),
            pdf_page_texts_of(fixed_run({"-2", "-pdf"}).files.at("QUIRLO.PDF")));
}

// The pages go out as they are laid out, into a pipe as into a file.
TEST(NamedOutput, DashIntoAPipe) {
  RunResult fixed = fixed_run({});
  Scratch s;
  with_text(s);
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  Launch launch;
  launch.stdout_fd = ends[1];
  Started started = s.start({"-q", "-o", "-", "a.txt"}, launch);
  close(ends[1]);
  std::string got;
  char block[4096];
  for (ssize_t n; (n = read(ends[0], block, sizeof block)) > 0;)
    got.append(block, static_cast<size_t>(n));
  close(ends[0]);
  RunResult r = s.finish(started);
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(got == fixed.files.at("QUIRLO.OUT")) << "the pages differ";
}

// A reader that goes away ends the run at once, with no report: there is
// nobody left to read the pages, and a user who closed the pipe knows.
TEST(NamedOutput, AReaderThatGoesAwayEndsTheRun) {
  Scratch s;
  with_text(s);
  s.write("big.txt", repeat("a line that fills the pages of the pipe\n", 200000));
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  close(ends[0]);
  Launch launch;
  launch.stdout_fd = ends[1];
  RunResult r = s.finish(s.start({"-q", "-o", "-", "big.txt"}, launch));
  close(ends[1]);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(visible(r.err), "") << "neither an error report nor a closing message";
  EXPECT_EQ(r.files.size(), 3u) << "no output file";
}

TEST(NamedOutput, TwoSidedTextCannotGoToStandardOutput) {
  Scratch s;
  with_text(s);
  Config two_sided = bare_page("30", "40");
  two_sided.Sided = "2";
  s.write("two.cfg", two_sided.text());
  for (std::vector<std::string> args : {std::vector<std::string>{"-2", "-o", "-", "a.txt"},
                                        {"-c", "two.cfg", "-o", "-", "a.txt"}}) {
    RunResult r = s.run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(visible(r.err),
              visible("Two-sided text needs two files, and \"-o -\" is one: add -pdf, or -1.\r\n" +
                      std::string(kUsageText)));
    EXPECT_EQ(r.files.size(), 3u);
  }
}

// A run that ends before its first page with "-o -" leaves standard output
// empty as well: a usage text or a configuration error piped to a printer
// would be printed. The reports are those of the same run without "-o -",
// on standard error, wherever "-o -" stands among the options.
TEST(NamedOutput, ReportsBeforeThePagesGoToStandardErrorToo) {
  struct {
    std::vector<std::string> before, after;  // the options either side of "-o -"
    int status;
  } cases[] = {
      {{"-bogus"}, {}, 2},
      {{}, {"-tab", "99"}, 2},
      {{"-set", "PageHeight=1"}, {}, 1},
      {{}, {"-c", "missing.cfg"}, 1},
  };
  Scratch s;
  with_text(s);
  for (const auto& c : cases) {
    std::vector<std::string> plain = c.before;
    plain.insert(plain.end(), c.after.begin(), c.after.end());
    plain.push_back("a.txt");
    RunResult fixed = s.run(plain);
    std::vector<std::string> args = c.before;
    args.insert(args.end(), {"-o", "-"});
    args.insert(args.end(), c.after.begin(), c.after.end());
    args.push_back("a.txt");
    RunResult r = s.run(args);
    EXPECT_EQ(r.status, c.status) << args.front();
    EXPECT_EQ(fixed.status, c.status) << args.front();
    EXPECT_EQ(r.out, "") << args.front();
    EXPECT_FALSE(fixed.out.empty()) << args.front();
    EXPECT_EQ(visible(r.err), visible(fixed.err + fixed.out)) << args.front();
    EXPECT_EQ(r.files.size(), 2u) << "no output file";
  }
}
