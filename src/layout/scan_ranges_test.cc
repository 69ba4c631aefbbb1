#include "layout/scan_ranges.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/fatal.h"
#include "e2e.h"
#include "input/instream.h"
#include "settings/settings.h"
#include "unit_support.h"

namespace {

struct Count {
  int64_t BodyLineNo;
  int64_t LineNo;
  int64_t TextSlots;
  int64_t FirstBreakSlot;
  bool TabOverflow;
  bool ended;  // the run ended early
  int64_t bytes;
  Digest digest;
};

class ScanRanges : public testing::Test {
 protected:
  void SetUp() override { use_settings({.PageWidth = 30}); }
  void TearDown() override {
    unsetenv("QUIRLO_SCAN_THREADS");
    release_input_streams();
  }

  Count count(const std::string& threads) {
    setenv("QUIRLO_SCAN_THREADS", threads.c_str(), 1);
    Layout lay = start_layout("a.txt", nullptr, 0, 0);
    bool ended = false;
    int64_t bytes = 0;
    Digest digest;
    try {
      std::vector<RangeStart> ranges;
      InputFile* file = open_input_file("a.txt");
      bytes = count_file_slots(file, lay, &ranges, &digest);
      close_input_file(file);
    } catch (const EarlyEnd&) {
      ended = true;
    }
    return {lay.BodyLineNo,  lay.LineNo, lay.TextSlots, lay.FirstBreakSlot,
            lay.TabOverflow, ended,      bytes,         digest};
  }

  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
};

// Lines of 1 to 3 slots at a width of 30, every line of its own length, so
// that a range that starts a slot too early or late shows in the count.
std::string varied_lines(int n) {
  std::string text;
  for (int i = 0; i < n; ++i)
    text += std::string(static_cast<size_t>(i * 7 % 80), static_cast<char>('a' + i % 26)) + "\n";
  return text;
}

}  // namespace

// Form feeds start pages, so where each lands depends on every slot before
// it: the joined counts must equal a single pass's for any page height.
TEST_F(ScanRanges, JoinedCountIsTheSinglePassCount) {
  std::string base = varied_lines(400);
  std::string stray = base;
  stray.insert(stray.find('\n', base.size() * 3 / 4) + 1, "\fx\f\n");
  std::string page_breaks = base;
  for (size_t at = 1000; at < page_breaks.size(); at += 1500)
    page_breaks.insert(page_breaks.find('\n', at) + 1, "\fnew page\n");
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no form feed", base},
      {"form feeds in every range", page_breaks},
      {"form feed first", "\f" + page_breaks},
      {"TAB overflow late", base + std::string(40, '\t') + "\n" + base},
      {"stray form feed", stray},
  };
  for (int body_lines : {2, 5, 7, 54}) {
    Settings.BodyLines = body_lines;
    for (const Case& c : cases) {
      dir_.write("a.txt", c.text);
      Count one = count("1");
      for (const char* threads : {"2", "3", "4"}) {
        Count many = count(threads);
        std::string what = std::string(c.what) + ", threads " + threads + ", body lines " +
                           std::to_string(body_lines);
        EXPECT_EQ(many.ended, one.ended) << what;
        if (one.ended) continue;
        EXPECT_EQ(many.BodyLineNo, one.BodyLineNo) << what;
        EXPECT_EQ(many.LineNo, one.LineNo) << what;
        EXPECT_EQ(many.TextSlots, one.TextSlots) << what;
        EXPECT_EQ(many.FirstBreakSlot, one.FirstBreakSlot) << what;
        EXPECT_EQ(many.TabOverflow, one.TabOverflow) << what;
        // And the layout that compares its digest with the count's finds the
        // same, however it reads the file.
        EXPECT_EQ(many.bytes, one.bytes) << what;
        EXPECT_TRUE(same_digest(many.digest, one.digest)) << what;
      }
    }
  }
}
