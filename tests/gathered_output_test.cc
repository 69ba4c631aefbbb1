// The output streams hand large buffers to the system per write. A run that
// ends early after several of them reached the disk leaves no file of them:
// neither its partial pages nor an earlier run's output of the same names.

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.h"
#include "output/sizes.h"

namespace {

// Lines of 20 to 59 characters, so that block ends fall anywhere in a line.
std::string varied_lines(int count) {
  std::string text;
  char number[16];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(number, sizeof number, "%06d ", i);
    text += number + std::string(13 + i * 7 % 40, static_cast<char>('a' + i % 26)) + "\n";
  }
  return text;
}

// Even and odd pages alike, so that the pages of a one-sided run are the pages
// of a two-sided one. The header fits up to page 99 and is one too wide on page
// 100, which ends the run before any line of that page is written.
Config failing_at_page_100() {
  Config c;
  c.PageWidth = "60";
  c.TopMargin = "0";
  c.EvenMargin = c.OddMargin = "20";
  c.EvenHeader = c.OddHeader = std::string(58, 'h') + "\\page";
  c.EvenFooter = c.OddFooter = "\\hfill end of page";
  return c;
}

constexpr int kBodyLines = 66 - 3 - 3 - 3;  // PageHeight less header, footer, bottom margin

}  // namespace

TEST(GatheredOutput, EarlyEndAfterManyWritesLeavesNoOutputFile) {
  Config c = failing_at_page_100();
  // The pages that both runs write.
  Scratch ok;
  ok.write("QUIRLO.CFG", c.text());
  ok.write("in.txt", varied_lines(99 * kBodyLines));
  RunResult good = ok.run({"in.txt"});
  ASSERT_EQ(good.status, 0) << visible(good.out);
  std::vector<std::vector<std::string>> pages = pages_of(good.files["QUIRLO.OUT"], 66);
  ASSERT_EQ(pages.size(), 99u);

  for (bool two_sided : {false, true}) {
    std::string what = two_sided ? "two-sided" : "one-sided";
    // The same lines and 40 pages more.
    Scratch dir;
    dir.write("QUIRLO.CFG", c.text());
    dir.write("in.txt", varied_lines(139 * kBodyLines));
    for (const char* name : {"QUIRLO.OUT", "QUIRLO.EVN", "QUIRLO.ODD"})
      dir.write(name, "an earlier run\r\n");
    RunResult r = dir.run({two_sided ? "-2" : "-1", "in.txt"});
    EXPECT_EQ(visible(r.out),
              visible(kBanner +
                      error_report("Header of page 100 is 61 characters wide; at most 60 fit.")))
        << what;
    EXPECT_EQ(r.err, "\r\nin.txt: " + page_notes(99)) << what;
    EXPECT_EQ(r.status, 1) << what;

    std::string handed[2];  // what the even and the odd file were handed
    for (size_t i = 0; i < pages.size(); ++i) {
      bool odd = !two_sided || i % 2 == 0;
      for (const std::string& line : pages[i])
        handed[odd] += line + "\r\n";
    }
    const char* names[2] = {"QUIRLO.EVN", two_sided ? "QUIRLO.ODD" : "QUIRLO.OUT"};
    for (int odd = two_sided ? 0 : 1; odd <= 1; ++odd) {
      const std::string& all = handed[odd];
      ASSERT_GT(all.size(), kOutBufSize) << what << ": writes before the end";
      EXPECT_EQ(r.files.count(names[odd]), 0u) << what << names[odd];
    }
    EXPECT_EQ(r.files.size(), two_sided ? 3u : 4u) << what << ": the input, the configuration "
                                                   << "and the other kind's outputs only";
  }
}
