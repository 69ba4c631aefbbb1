#include "compose/tabs.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "e2e.h"
#include "settings/settings.h"

namespace {

// Every test sets its own TabSize; the record goes back to a fresh run after.
class TabsTest : public testing::Test {
 protected:
  void SetUp() override { reset_settings(); }
  void TearDown() override { reset_settings(); }
};

using NextTabStop = TabsTest;
using ExpandTabs = TabsTest;

bool expand(std::string& line, const std::string& text) {
  return expand_tabs(line, text.data(), text.size(), std::min(text.find('\t'), text.size()));
}

}  // namespace

TEST_F(NextTabStop, FirstStopRightOfTheColumn) {
  struct {
    int tab_size;
    int64_t column;
    int64_t expected;
  } samples[] = {
      {8, 1, 9},    {8, 8, 9}, {8, 9, 17},    {8, 16, 17},   {8, 17, 25}, {8, 0, 9},
      {8, -5, 9},   {1, 1, 2}, {1, 0, 2},     {1, 7, 8},     {16, 1, 17}, {16, 16, 17},
      {16, 17, 33}, {3, 4, 7}, {8, 255, 257}, {8, 256, 257},
  };
  for (const auto& s : samples) {
    Settings.TabSize = s.tab_size;
    EXPECT_EQ(next_tab_stop(s.column), s.expected)
        << "TabSize " << s.tab_size << ", column " << s.column;
  }
}

TEST_F(ExpandTabs, Samples) {
  struct {
    int tab_size;
    const char* before;  // already in the line: a carried tail
    std::string text;
    std::string expected;
  } samples[] = {
      {8, "", "\tX", std::string(8, ' ') + "X"},
      {8, "", "abcdefg\tX", "abcdefg X"},
      {8, "", "abcdefgh\tX", "abcdefgh" + std::string(8, ' ') + "X"},
      {8, "", "\t\t", std::string(16, ' ')},
      {8, "", "ab\tcd\tef\r\n", "ab      cd      ef\r\n"},
      {8, "", "no TAB at all\r\n", "no TAB at all\r\n"},
      {8, "", "", ""},
      // Control characters and bytes above 127 take one column each.
      {8, "", "\f\tX", "\f" + std::string(7, ' ') + "X"},
      {8, "", "\r\tX", "\r" + std::string(7, ' ') + "X"},
      {8, "", "\xe4\tX", "\xe4" + std::string(7, ' ') + "X"},
      // Columns count from the first character of the line, not of the text.
      {8, "abcdefghij", "\tX", "abcdefghij" + std::string(6, ' ') + "X"},
      {8, "abcdefg", "\t", "abcdefg "},
      {1, "", "a\tb\t\tc\t", "a b  c "},
      {1, "", "\t", " "},
      {16, "", "\tX", std::string(16, ' ') + "X"},
      {16, "", "abc\tX", "abc" + std::string(13, ' ') + "X"},
      {16, "", "0123456789abcdef\tX", "0123456789abcdef" + std::string(16, ' ') + "X"},
  };
  for (const auto& s : samples) {
    Settings.TabSize = s.tab_size;
    std::string line = s.before;
    EXPECT_TRUE(expand(line, s.text));
    EXPECT_EQ(line, s.expected) << "TabSize " << s.tab_size << ", before \"" << s.before
                                << "\", text: " << visible(s.text);
  }
}

TEST_F(ExpandTabs, TextIsTakenByLengthNotByNul) {
  Settings.TabSize = 8;
  std::string text("a\0\tb", 4);
  std::string line;
  EXPECT_TRUE(expand(line, text));
  EXPECT_EQ(line, std::string("a\0", 2) + std::string(6, ' ') + "b");
}

// 240 characters, a TAB in column 241 that reaches column 249, then as many
// characters as make the given total.
TEST_F(ExpandTabs, ExpansionTo255IsAcceptedAnd256Refused) {
  Settings.TabSize = 8;
  std::string head(240, 'a');
  for (int total : {255, 256}) {
    std::string text = head + "\t" + std::string(total - 248, 'z');
    std::string line;
    EXPECT_EQ(expand(line, text), total == 255) << total;
    EXPECT_EQ(line.size(), static_cast<size_t>(total)) << "the whole expansion is kept";
  }
}

TEST_F(ExpandTabs, CarriedTailCountsTowardsTheLimit) {
  Settings.TabSize = 8;
  std::string line(250, 'a');  // the TAB stands in column 251 and reaches 257
  EXPECT_FALSE(expand(line, "\tX"));
  EXPECT_EQ(line, std::string(250, 'a') + std::string(6, ' ') + "X");

  line.assign(247, 'a');  // the TAB stands in column 248 and reaches 249
  EXPECT_TRUE(expand(line, "\t1234567"));
  EXPECT_EQ(line.size(), 255u);
}

TEST_F(ExpandTabs, LastColumnTabThatGrowsTheLineIsRefused) {
  // 255 characters before expansion, the last a TAB in column 255 that takes two.
  Settings.TabSize = 8;
  std::string text = std::string(254, 'a') + "\t";
  std::string line;
  EXPECT_FALSE(expand(line, text));
  EXPECT_EQ(line.size(), 256u);

  // A TAB in column 257 of a longer line grows it too, but the line was over
  // the limit already: only TABs that take a line past it are refused.
  text = std::string(256, 'a') + "\t";
  line.clear();
  EXPECT_TRUE(expand(line, text));
  EXPECT_EQ(line.size(), 264u);
}

TEST_F(ExpandTabs, OnlyTabsCauseTheRefusal) {
  Settings.TabSize = 16;
  for (size_t n : {255u, 256u, 400u}) {
    std::string text(n, 'x');
    std::string line;
    EXPECT_TRUE(expand(line, text)) << n << " characters without TABs";
    EXPECT_EQ(line, text);
  }
  std::string line(200, 'c');  // a long carried tail without TABs
  std::string text(100, 'd');
  EXPECT_TRUE(expand(line, text));
  EXPECT_EQ(line.size(), 300u);

  // Over the limit before expansion, then TABs on top: not refused either.
  text = std::string(260, 'e') + "\t\t";
  line.clear();
  EXPECT_TRUE(expand(line, text));
  EXPECT_EQ(line.size(), 260u + 12u + 16u);  // 260 -> column 273, then 289
}

// Every TabSize, as a mask or by a division, after carried tails of every
// length around the stops: the same as placing each TAB's blanks one column
// at a time up to next_tab_stop. expand_tabs_into gives a line's start alike.
TEST_F(ExpandTabs, EveryTabSizeAfterEveryTail) {
  const std::string texts[] = {"\t", "\tX", "a\tb\t\tc", "\t\t\tint x;\t/* y */\n",
                               "abcdefghijklmnopq\tz"};
  for (int size = 1; size <= 16; ++size) {
    Settings.TabSize = size;
    for (size_t tail = 0; tail <= 40; ++tail) {
      for (const std::string& text : texts) {
        std::string want(tail, 't');
        for (char c : text) {
          if (c != '\t') {
            want += c;
            continue;
          }
          int64_t stop = next_tab_stop(static_cast<int64_t>(want.size()) + 1);
          want.append(static_cast<size_t>(stop - 1) - want.size(), ' ');
        }
        std::string line(tail, 't');
        expand(line, text);
        EXPECT_EQ(line, want) << "TabSize " << size << ", tail " << tail << ": " << visible(text);
        if (tail == 0) {
          std::string dst(text.size() * 16, '?');
          size_t n = expand_tabs_into(dst.data(), text.data(), text.size(), text.find('\t'));
          EXPECT_EQ(dst.substr(0, n), want) << "TabSize " << size << ": " << visible(text);
        }
      }
    }
  }
}
