#include "layout/layout.h"

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "input/instream.h"
#include "output/output_set.h"
#include "output/replace.h"
#include "settings/settings.h"
#include "unit_support.h"

namespace {

constexpr int64_t k2To32 = int64_t{1} << 32;

// A layout over a small text file, in a private directory that also takes
// the output files.
class LayoutRun : public testing::Test {
 protected:
  void SetUp() override {
    // 64 body lines of 80 columns: 2^32 slots are exactly 2^26 pages.
    use_settings({.PageHeight = 64, .Sided = 2});
  }
  void TearDown() override { release_input_streams(); }

  TestOutputs outputs_;

  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
};

}  // namespace

// A file of more than 2^32 lines or slots is too slow to write in a test, so
// the counters start just short of 2^32 and must carry on past it.
TEST_F(LayoutRun, SlotCountersCarryOnPast2To32) {
  dir_.write("a.txt", "a\nb\n\f\nc");
  InStream* in = open_input("a.txt");
  Layout lay = start_layout("a.txt", nullptr, 0, 0);
  lay.BodyLineNo = k2To32 - 1;  // the last slot but one of page 2^26
  lay_out_lines(in, lay);
  close_input(in);
  // Two lines end the page; the form feed at a page's start makes a whole
  // blank page; its LF and the last line take two slots of the page after.
  EXPECT_EQ(lay.BodyLineNo, k2To32 + 1 + 64 + 2);
  EXPECT_EQ(lay.TextSlots, 4);
}

TEST_F(LayoutRun, LineAndPageNumbersPast2To32ReachThePage) {
  std::strcpy(Settings.OddHeader, "\\page of \\npages");
  Settings.UseHeader = 1;
  Settings.Numbered = 1;
  Settings.BodyLines = 61;
  PageSink* sink = &outputs_.open(2);
  dir_.write("a.txt", "x\ny");

  InStream* in = open_input("a.txt");
  Layout lay = start_layout("a.txt", sink, k2To32 + 2, 12);
  lay.PageNo = k2To32 + 1;
  lay.LineNo = k2To32 + 7;
  lay.BodyLineNo = k2To32 * 61 + 1;  // the first slot of a page
  lay_out_lines(in, lay);
  fill_last_page(lay);
  close_input(in);
  outputs_.close();

  std::string expected =
      "4294967297 of 4294967298\r\n\r\n\r\n"
      "4294967303  x\r\n"
      "4294967304  y\r\n";
  for (int i = 2; i < 61; ++i)
    expected += "\r\n";
  EXPECT_EQ(dir_.read("QUIRLO.ODD"), expected);
  EXPECT_EQ(dir_.read("QUIRLO.EVN"), "");
  EXPECT_EQ(lay.PageNo, static_cast<uint64_t>(k2To32 + 2));
  EXPECT_EQ(lay.LineNo, k2To32 + 9);
}
