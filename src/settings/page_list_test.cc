/*
 * Tests the page list from its text to the pages it selects. Most cases go through selected, which
 * parses a list and asks page_selected about pages 1 to 20; the others call selects_any on spans
 * of pages or try the limit on the number of ranges.
 */
#include "settings/page_list.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The pages from 1 to 20 that list selects, or "refused".
std::string selected(const char* text) {
  PageList list = {};
  if (!parse_page_list(text, &list)) return "refused";
  std::string pages;
  // Stopping at 20 gives an open range a finite result: "15-" shows as 15 to 20, and "21-" as
  // nothing.
  for (uint64_t p = 1; p <= 20; ++p) {
    if (page_selected(list, p)) pages += (pages.empty() ? "" : " ") + std::to_string(p);
  }
  return pages;
}

}  // namespace

TEST(PageList, NumbersAndRanges) {
  struct {
    const char* text;
    std::string pages;
  } cases[] = {
      {"3", "3"},
      {"3-7,10,15-", "3 4 5 6 7 10 15 16 17 18 19 20"},
      {"-2,19-", "1 2 19 20"},
      {"5-5", "5"},
      {"4-6,5-8,1", "1 4 5 6 7 8"},  // overlapping, in any order
      {"21-", ""},                   // past the last page: nothing
      {"007", "7"},
      {"", "refused"},
      {"-", "refused"},
      {"0", "refused"},
      {"0-3", "refused"},
      {"7-3", "refused"},
      {"3,", "refused"},
      {",3", "refused"},
      {"3,,4", "refused"},
      {"3 - 4", "refused"},
      {"+3", "refused"},
      {"3x", "refused"},
      {"--3", "refused"},
      {"1-2-3", "refused"},
      {"99999999999999999999", "refused"},  // past 64 bits
  };
  // The text in brackets makes a failing empty list visible in the message.
  for (const auto& c : cases) {
    EXPECT_EQ(selected(c.text), c.pages) << "[" << c.text << "]";
  }
}

TEST(PageList, AnEmptyListSelectsEveryPage) {
  PageList every = {};
  EXPECT_TRUE(page_selected(every, 1));
  // The largest page number is also the last page of an open range.
  EXPECT_TRUE(page_selected(every, UINT64_MAX));
  EXPECT_TRUE(selects_any(every, 1, 1));
}

TEST(PageList, SelectsAnyPageOfAFile) {
  PageList list = {};
  ASSERT_TRUE(parse_page_list("3-4,10-", &list));
  // Pages 1 to 2 end just before the first range; one page more, in the next check, touches it.
  EXPECT_FALSE(selects_any(list, 1, 2));
  EXPECT_TRUE(selects_any(list, 1, 3));
  EXPECT_TRUE(selects_any(list, 4, 9));
  // Pages 5 to 9 fill the gap between the two ranges exactly, so a bound that is off by one on
  // either side would show here.
  EXPECT_FALSE(selects_any(list, 5, 9));
  EXPECT_TRUE(selects_any(list, 5, 10));
}

TEST(PageList, AsManyRangesAsItHoldsAndNoMore) {
  std::string text = "1";
  for (int i = 2; i <= kMaxPageRanges; ++i)
    text += "," + std::to_string(i);
  PageList list = {};
  EXPECT_TRUE(parse_page_list(text.c_str(), &list));
  EXPECT_TRUE(page_selected(list, kMaxPageRanges));
  // One range past kMaxPageRanges refuses the whole list instead of dropping the extra range.
  EXPECT_FALSE(parse_page_list((text + ",99").c_str(), &list));
}
