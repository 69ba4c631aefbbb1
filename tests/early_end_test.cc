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

TEST(EarlyEnd, LongFileArgumentEndsTheRunAfterTheBanner) {
  Scratch s;
  s.write("QUIRLO.CFG", Config().text());
  std::string name80(80, 'n');
  s.write(name80, "text\n");
  RunResult ok = s.run({"-headfooter-", name80});
  EXPECT_EQ(ok.status, 0) << ok.out;

  RunResult r = s.run({"-headfooter-", name80 + "x"});
  EXPECT_EQ(r.out.substr(0, 13), "\nQUIRLO v1.4 ");
  EXPECT_EQ(r.out.substr(r.out.find('\n', 1) + 1), "\n!*** ERROR ***! File name too long.\n\n");
  EXPECT_EQ(r.status, 1);
  // The failed run leaves no output, not even the first run's.
  EXPECT_EQ(r.files.count("QUIRLO.OUT"), 0u);
}
