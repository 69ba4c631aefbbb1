#include "text/columns.h"

#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>
#include <utf8proc.h>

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

namespace {

// The check of text, given in pieces of piece bytes.
Utf8Check checked(const std::string& text, size_t piece) {
  Utf8Check check{};
  for (size_t at = 0; at < text.size(); at += piece)
    check_utf8(check, text.data() + at, std::min(piece, text.size() - at));
  end_utf8_check(check);
  return check;
}

}  // namespace

// Whether a text is valid UTF-8 and holds a character of several bytes,
// whatever the pieces it comes in: characters cut between pieces are joined.
TEST(CheckUtf8, ValidTextAndItsCharactersInAnyPieces) {
  struct {
    const char* what;
    std::string text;
    bool invalid;
    bool multibyte;
  } cases[] = {
      {"empty", "", false, false},
      {"ASCII of whole words, and one byte", std::string(32, 'a') + "b", false, false},
      {"ASCII, control characters included", "plain\ttext\r\n\x01\x7f", false, false},
      {"two-, three- and four-byte characters", "caf\u00e9 \u20ac \U0001F600 \u4e2d", false, true},
      {"a byte-order mark alone", "\xEF\xBB\xBF", false, true},
      {"Latin-1", "caf\xe9", true, false},
      {"code page 437 box drawing", "\xC9\xCD\xBB", true, false},
      {"a character cut at the end", "ab\xE2\x82", true, false},
      {"overlong", "\xC0\xAF", true, false},
      {"surrogate", "\xED\xA0\x80", true, false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", true, false},
      {"valid, then one bad byte late", repeat("\u00e9 ok ", 2000) + "\xff", true, true},
  };
  for (const auto& c : cases) {
    for (size_t piece : {1, 2, 3, 5, 7, 4096}) {
      Utf8Check check = checked(c.text, piece);
      EXPECT_EQ(check.invalid, c.invalid) << c.what << ", pieces of " << piece;
      if (!c.invalid) {
        EXPECT_EQ(check.multibyte, c.multibyte) << c.what << ", pieces of " << piece;
      }
    }
  }
}

// Every start of one to three bytes, and of four with the bytes that matter,
// amid ASCII at every place in the blocks that are looked at together: what
// the check says of it is what utf8proc says.
TEST(CheckUtf8, JudgesEveryShortStartAsUtf8procDoes) {
  int differences = 0;
  for (unsigned lead = 0x80; lead <= 0xFF && differences < 10; ++lead) {
    for (unsigned second = 0; second <= 0xFF; ++second) {
      unsigned last_third = lead >= 0xE0 ? 0xFF : 0;
      for (unsigned third = 0; third <= last_third; third += lead >= 0xF0 ? 0x11 : 1) {
        const unsigned char text[5] = {static_cast<unsigned char>(lead),
                                       static_cast<unsigned char>(second),
                                       static_cast<unsigned char>(third), 0x80, 'x'};
        utf8proc_int32_t code;
        utf8proc_ssize_t len = utf8proc_iterate(text, sizeof text, &code);
        // A valid character alone is valid text; text that holds the bytes
        // of an invalid one is invalid, whatever follows.
        size_t n = len > 0 ? static_cast<size_t>(len)
                           : static_cast<size_t>(std::max<int>(1, utf8proc_utf8class[lead]));
        std::string amid = std::string(3 + (lead + second + third) % 71, 'a') +
                           std::string(reinterpret_cast<const char*>(text), n) +
                           std::string(80, 'z');
        Utf8Check check = checked(amid, amid.size());
        if (check.invalid != (len <= 0)) {
          ++differences;
          ADD_FAILURE() << std::hex << lead << " " << second << " " << third << ": utf8proc "
                        << len;
        }
      }
    }
  }
}

namespace {

// What utf8proc alone says of the whole of text: whether it is valid, and
// whether it holds a character of several bytes.
std::pair<bool, bool> utf8proc_judges(const std::string& text) {
  bool multibyte = false;
  for (size_t i = 0; i < text.size();) {
    utf8proc_int32_t code;
    utf8proc_ssize_t len =
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()) + i,
                         static_cast<utf8proc_ssize_t>(text.size() - i), &code);
    if (len <= 0) return {false, multibyte};
    multibyte = multibyte || len > 1;
    i += static_cast<size_t>(len);
  }
  return {true, multibyte};
}

}  // namespace

// Texts of every kind of byte, mixed at random: characters of one to four
// bytes, the leads whose second byte has a range of its own, stray
// continuation bytes, cut characters. The check, in pieces of any size, says
// what utf8proc says of each whole text.
TEST(CheckUtf8, JudgesMixedTextsAsUtf8procDoes) {
  const std::string parts[] = {"a",
                               "bc",
                               std::string(70, '-'),
                               "\t",
                               "\u00e9",
                               "\u0436",
                               "\u20ac",
                               "\u4e2d",
                               "\ufffd",
                               "\U0001F600",
                               "\xe0\xa4\x85",
                               "\xed\x9f\xbf",
                               "\xed\xa0\x80",
                               "\xc0\xaf",
                               "\xc1\x81",
                               "\xe0\x80\x80",
                               "\xf0\x90\x80\x80",
                               "\xf4\x8f\xbf\xbf",
                               "\xf4\x90\x80\x80",
                               "\xf5\x80\x80\x80",
                               "\x80",
                               "\xbf",
                               "\xc3",
                               "\xe4\xb8",
                               "\xf0\x9f\x98",
                               "\xff",
                               "\xfe"};
  uint32_t seed = 1;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string text;
    size_t count = next(24);
    // Valid parts, and in half the texts one part of any kind among them,
    // so that a bad part alone decides.
    size_t any_at = next(2) == 0 ? next(count + 1) : count + 1;
    for (size_t k = 0; k < count; ++k) {
      size_t part = next(k == any_at ? sizeof parts / sizeof parts[0] : 12);
      text += parts[part];
    }
    std::pair<bool, bool> want = utf8proc_judges(text);
    for (size_t piece : {1, 3, 8, 13, 35, 64, 4096}) {
      Utf8Check check = checked(text, piece);
      ASSERT_EQ(!check.invalid, want.first) << bytes_visible(text) << ", pieces of " << piece;
      if (want.first) {
        ASSERT_EQ(check.multibyte, want.second) << bytes_visible(text) << ", pieces of " << piece;
      }
    }
  }
}
