#include "text/columns.h"

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"

// Width 4 unless a row says otherwise: what the first piece of a line holds.
TEST(FitColumns, PiecesAtTheLastColumn) {
  struct {
    const char* text;
    size_t width;
    const char* piece;
    size_t columns;
    bool cut;
  } samples[] = {
      {"abcdef", 4, "abcd", 4, false},
      {"abc", 4, "abc", 3, false},
      {"", 4, "", 0, false},
      // 2-, 3- and 4-byte characters at the last column and one past it.
      {"abc\u00e9x", 4, "abc\u00e9", 4, false},
      {"abcd\u00e9", 4, "abcd", 4, false},
      {"abc\u20acx", 4, "abc\u20ac", 4, false},
      {"abcd\u20ac", 4, "abcd", 4, false},
      {"abc\U00010348x", 4, "abc\U00010348", 4, false},
      {"abcd\U00010348", 4, "abcd", 4, false},
      // A wide character that would straddle the last column waits for the
      // next piece; one that ends on it stays.
      {"abc\u4e2d", 4, "abc", 3, false},
      {"ab\u4e2dx", 4, "ab\u4e2d", 4, false},
      {"\u4e2d\u6587\u5b57", 5, "\u4e2d\u6587", 4, false},
      {"\U0001F600\U0001F600\U0001F600", 5, "\U0001F600\U0001F600", 4, false},
      // Combining marks after the last column belong to its character.
      {"abcde\u0301\u0323f", 5, "abcde\u0301\u0323", 5, false},
      {"\u0301\u0301\u0301", 1, "\u0301\u0301\u0301", 0, false},
      // Bytes that begin no character take a column each.
      {"ab\xff\xfe\xfd", 4, "ab\xff\xfe", 4, false},
      {"\x80\x80\x80\x80\x80", 4, "\x80\x80\x80\x80", 4, false},
      {"a\xc0\xaf\xed\xa0\x80", 4, "a\xc0\xaf\xed", 4, false},  // overlong, surrogate
      {"ab\xe2x\xe2\x82z", 4, "ab\xe2x", 4, false},             // a start broken off by ASCII
      // A character cut by the end of the text: the rest may follow.
      {"abc\xe2\x82", 4, "abc", 3, true},
      {"ab\xf0\x9f\x98", 4, "ab", 2, true},
      {"abcd\xcc", 4, "abcd", 4, true},  // could be a combining mark
      // ASCII control characters count as without -utf8.
      {"a\tb\rc\x1b", 4, "a\tb\r", 4, false},
  };
  for (const auto& s : samples) {
    std::string text = s.text;
    Fit fit = fit_columns(text.data(), text.size(), s.width);
    EXPECT_EQ(bytes_visible(text.substr(0, fit.len)), bytes_visible(s.piece))
        << "text: " << bytes_visible(text);
    EXPECT_EQ(fit.columns, s.columns) << "text: " << bytes_visible(text);
    EXPECT_EQ(fit.cut, s.cut) << "text: " << bytes_visible(text);
  }
}

TEST(TextColumns, Samples) {
  struct {
    const char* text;
    size_t columns;
  } samples[] = {
      {"", 0},
      {"plain ASCII text", 16},
      {"\u00dcbersicht \u2014 Seite", 17},
      {"\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8", 16},
      {"\uff21\uff22", 4},  // fullwidth Latin
      {"e\u0301a\u0308", 2},
      {"zero\u200bwidth\ufeff", 9},
      {"\xff\xfe", 2},
      {"end\xe2\x82", 5},  // cut by the end: a column a byte
  };
  for (const auto& s : samples) {
    std::string text = s.text;
    EXPECT_EQ(text_columns(text.data(), text.size()), s.columns) << "text: " << bytes_visible(text);
  }
}

TEST(NextChar, CutStartWaitsForMoreBytes) {
  EXPECT_EQ(next_char("\xe4\xb8", 2).len, 0u);
  CharStep whole = next_char("\xe4\xb8\xad", 3);
  EXPECT_EQ(whole.len, 3u);
  EXPECT_EQ(whole.width, 2);
}

TEST(ByteOrderMark, OnlyAtTheStart) {
  EXPECT_EQ(byte_order_mark("\xef\xbb\xbfText", 7), 3u);
  EXPECT_EQ(byte_order_mark("\xef\xbb", 2), 0u);
  EXPECT_EQ(byte_order_mark("T\xef\xbb\xbf", 4), 0u);
}
