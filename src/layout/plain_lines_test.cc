/*
 * Checks the short count of plain lines against slot and byte totals worked out by hand. Each text
 * goes to a scratch file, is opened as a stream and counted at a fixed width; slots come from the
 * layout's counters, bytes from what the stream still holds afterwards. A table tries the limits
 * of width, chunk and TAB expansion, and a longer text the refilling of the window.
 */
#include "layout/plain_lines.h"

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "input/instream.h"
#include "layout/sizes.h"
#include "settings/settings.h"
#include "unit_support.h"

namespace {

constexpr size_t kWidth = 20;

// Zero in both fields means that the first line was already left to the layout.
struct Counted {
  int64_t slots;
  size_t bytes;  // taken from the stream
};

class PlainLines : public testing::Test {
 protected:
  void SetUp() override { use_settings({.PageHeight = 50}); }
  void TearDown() override { release_input_streams(); }

  Counted count(const std::string& text) {
    dir_.write("a.txt", text);
    InStream* in = open_input("a.txt");
    Layout lay = start_layout("a.txt", nullptr, 0, 0);
    count_plain_lines(in, lay, kWidth);
    // Plain lines leave no blank slots, so both counters advance together; BodyLineNo is the next
    // free slot and starts at 1.
    EXPECT_EQ(lay.TextSlots, lay.BodyLineNo - 1);
    // A line of n slots adds n - 1 breaks, so breaks are slots less lines.
    EXPECT_EQ(lay.LineBreaks, lay.TextSlots - lines_in(text, in));
    size_t left = input_window(in, 0).len;
    close_input(in);
    return {lay.BodyLineNo - 1, text.size() - left};
  }

  // The LFs among the bytes that count_plain_lines took.
  static int64_t lines_in(const std::string& text, InStream* in) {
    size_t taken = text.size() - input_window(in, 0).len;
    int64_t lines = 0;
    for (size_t i = 0; i < taken; ++i)
      lines += text[i] == '\n';
    return lines;
  }

  Scratch dir_;
  CurrentDir inside_{dir_.dir()};
};

std::string repeat_char(char c, size_t n) {
  return std::string(n, c);
}

}  // namespace

// Each line is counted as the layout places it, or left whole to the layout.
TEST_F(PlainLines, CountsWhatNeedsNoCloserLook) {
  const size_t chunk = static_cast<size_t>(kReadLimit);
  const std::string tabs31 = repeat_char('\t', 31);  // 248 columns
  // The LF counts towards both limits. 248 columns, 6 characters and the LF make 255, which still
  // fits, and the 254 columns of text take 13 slots; a seventh character makes 256, and the line
  // is left whole.
  struct Case {
    const char* what;
    std::string text;
    Counted expected;
  } cases[] = {
      {"blank line", "\n", {1, 1}},
      {"short line", "abc\n", {1, 4}},
      {"exactly the width", repeat_char('a', 20) + "\n", {1, 21}},
      {"one past the width", repeat_char('a', 21) + "\n", {2, 22}},
      {"twice the width", repeat_char('a', 40) + "\n", {2, 41}},
      {"CR LF at the width", repeat_char('a', 20) + "\r\n", {1, 22}},
      {"CR LF one past", repeat_char('a', 21) + "\r\n", {2, 23}},
      {"TAB to the next stop", "a\tb\n", {1, 4}},
      {"TABs past the width", "\t\t\tx\n", {2, 5}},
      {"whole chunk", repeat_char('a', chunk - 1) + "\n", {9, chunk}},
      {"whole chunk with CR LF", repeat_char('a', chunk - 2) + "\r\n", {9, chunk}},
      {"one past a chunk", repeat_char('a', chunk) + "\n", {0, 0}},
      {"CR LF one past a chunk", repeat_char('a', chunk - 1) + "\r\n", {0, 0}},
      {"TABs to 255", tabs31 + "123456\n", {13, 38}},
      {"TABs past 255", tabs31 + "1234567\n", {0, 0}},
      {"CR inside", "ab\rcd\n", {0, 0}},
      {"form feed", "\fab\n", {0, 0}},
      {"other control", "a\vb\n", {0, 0}},
      {"last line without LF", "abc", {0, 0}},
      {"stops before a line of its own", "ab\ncd\n\fx\nyz\n", {2, 6}},
  };
  for (const Case& c : cases) {
    Counted got = count(c.text);
    EXPECT_EQ(got.slots, c.expected.slots) << c.what;
    EXPECT_EQ(got.bytes, c.expected.bytes) << c.what;
  }
}

// Lines that cross from one read of the stream to the next are counted whole.
TEST_F(PlainLines, LinesAcrossReadsCountWhole) {
  // The TAB moves from column 29 to 32 and the 7 letters end at 39, so each line takes two slots.
  std::string line = repeat_char('x', 29) + "\t" + repeat_char('y', 7) + "\n";  // 39 columns
  std::string text;
  while (text.size() < 3 * kInBufSize)
    text += line;
  // A line cut off by the window's end is not skipped but measured again from its start after a
  // refill.
  Counted got = count(text);
  EXPECT_EQ(got.bytes, text.size());
  EXPECT_EQ(got.slots, static_cast<int64_t>(text.size() / line.size() * 2));
}
