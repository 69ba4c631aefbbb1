// The ends of a run that come before any page: usage, fatal reports.

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "pdf_tools.h"

TEST(EarlyEnd, NoArgumentPrintsTheUsageText) {
  Scratch s;
  RunResult r = s.run({});
  EXPECT_EQ(r.out, kUsageText);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.files.empty());
}

TEST(EarlyEnd, FatalReportHasItsFormAndStatus) {
  Scratch s;
  Config c;
  c.PageHeight = "100";
  s.write("QUIRLO.CFG", c.text());
  RunResult r = s.run({"a.txt"});
  EXPECT_EQ(r.out, "\n!*** ERROR ***! QUIRLO.CFG, entry 1, PageHeight=100 out of range.\n\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.files.size(), 1u);  // the configuration alone
}

TEST(EarlyEnd, FileArgumentOfMoreThan4095CharactersEndsTheRunAfterTheBanner) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  DeepFile deep(s.dir(), 4095, "text\n");
  RunResult ok = s.run({"-headfooter-", deep.path()});
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_EQ(ok.err, "\r\n" + deep.path() + ": [1] ");  // the whole name, not cut
  EXPECT_EQ(lines_of(ok.files.at("QUIRLO.OUT")).at(3), std::string(10, ' ') + "text");

  RunResult r = s.run({"-headfooter-", deep.path() + "x"});
  EXPECT_EQ(r.out, kBanner + error_report("File name too long."));
  EXPECT_EQ(r.status, 1);
  // The failed run leaves no output, not even the first run's.
  EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
}

// A line that a CR keeps whole goes to the pages as it is read, with -utf8
// and -pdf too, so that it needs no more memory than a short one.
TEST(EarlyEnd, AHeldLineNeedsNoMoreMemoryThanAShortOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers reserve more address space than the limit allows";
#endif
  Launch limited;
  limited.max_address_space = 16L << 20;
  size_t small_pages = 0;  // the page of "text", whose header and footer have fixed widths
  {
    Scratch s;
    s.write("QUIRLO.CFG", Config().text());
    s.write("small.txt", "text\n");
    RunResult ok = s.finish(s.start({"small.txt"}, limited));
    ASSERT_EQ(ok.status, 0) << "the limit leaves room for an ordinary run: " << ok.out;
    small_pages = ok.files["QUIRLO.OUT"].size();
  }
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  s.write("big.txt", std::string(80, 'x') + "\r" + std::string(24 << 20, 'y') + "\n");
  RunResult drawn = s.finish(s.start({"-pdf", "big.txt"}, limited));
  EXPECT_EQ(drawn.out, kBanner + std::string("\n\nOutput written to QUIRLO.PDF.\n\n"));
  EXPECT_EQ(drawn.status, 0);
  EXPECT_EQ(pdf_page_count(s.dir() + "/QUIRLO.PDF"), 1);

  for (const char* option : {"-1", "-utf8"}) {
    RunResult streamed = s.finish(s.start({option, "big.txt"}, limited));
    EXPECT_EQ(streamed.out, kBanner + std::string("\n\nOutput written to QUIRLO.OUT.\n\n"));
    EXPECT_EQ(streamed.status, 0);
    EXPECT_EQ(streamed.files["QUIRLO.OUT"].size(), small_pages - 4 + 81 + (24u << 20)) << option;
  }
}
