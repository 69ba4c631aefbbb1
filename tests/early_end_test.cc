// The ends of a run that come before any page: usage, refusals, fatal reports.

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"

TEST(EarlyEnd, NoArgumentPrintsTheUsageText) {
  Scratch s;
  RunResult r = s.run({});
  EXPECT_EQ(r.out, kUsageText);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(r.files.empty());
}

TEST(EarlyEnd, TwoFilesAreRefused) {
  Scratch s;
  RunResult r = s.run({"a", "b"});
  EXPECT_EQ(r.out, kMultipleFilesText);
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
