#include "text/strings.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/fatal.h"

namespace {

std::string cleaned(const char* text, bool cut) {
  char buf[128];
  std::strcpy(buf, text);
  return clean_line(buf, cut);
}

std::string field(int64_t value, int width, int align) {
  char buf[32];
  return num2str(value, buf, width, align);
}

}  // namespace

// Only ASCII letters compare without their case: bytes 128 and up, and the
// characters next to the letters, stand for themselves.
TEST(IgnoringCase, OnlyAsciiLettersFoldTheirCase) {
  struct {
    const char* text;
    const char* word;
    bool starts;
    bool equals;
  } const cases[] = {
      {"QUIRLO.OUT", "quirlo.out", true, true},
      {"-TAB", "-tab", true, true},
      {"-tabs", "-tab", true, false},
      {"-ta", "-tab", false, false},
      {"", "", true, true},
      {"x", "", true, false},
      {"\xe4", "\xc4", false, false},  // not a letter of ASCII
      {"@[", "`{", false, false},      // the neighbours of A-Z and a-z
  };
  for (const auto& c : cases) {
    EXPECT_EQ(starts_with_ignoring_case(c.text, c.word), c.starts) << c.text << " / " << c.word;
    EXPECT_EQ(equals_ignoring_case(c.text, c.word), c.equals) << c.text << " / " << c.word;
  }
}

TEST(CleanLine, Samples) {
  struct {
    const char* text;
    bool cut;
    const char* expected;
  } samples[] = {
      {"  66  % lines per page\r\n", true, "66"},
      {"% a comment", true, ""},
      {"   % an indented comment\r\n", true, ""},
      {"a%b", true, "a"},
      {"\t\r\n", true, ""},
      {"", true, ""},
      {"  Page % of  ", false, "Page % of"},
      {"\\filename\\hfill\\page    % odd pages", true, "\\filename\\hfill\\page"},
      {"\x1a", true, "\x1a"},  // Ctrl-Z is text
      {"\xa0x\xa0", true, "\xa0x\xa0"},  // bytes above 127 are no white space
  };
  for (const auto& s : samples) {
    EXPECT_EQ(cleaned(s.text, s.cut), s.expected) << "text: " << s.text;
  }
}

TEST(Num2Str, Fields) {
  struct {
    int64_t value;
    int width;
    int align;
    const char* expected;
  } samples[] = {
      {0, 3, kAlignRight, "  0"},   {-5, 3, kAlignRight, " -5"},   {123, 3, kAlignRight, "123"},
      {7, 3, kAlignLeft, "7  "},    {7, 3, kAlignLeftSign, " 7 "}, {-7, 3, kAlignLeftSign, "-7 "},
      {-12, 3, kAlignLeft, "-12"},  {1, 1, kAlignRight, "1"},
      {5000000000LL, 10, kAlignRight, "5000000000"},
  };
  for (const auto& s : samples) {
    EXPECT_EQ(field(s.value, s.width, s.align), s.expected) << s.value << " in " << s.width;
  }
}

TEST(Num2Str, TooNarrowEndsTheRun) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(field(1234, 3, kAlignRight), EarlyEnd);
  EXPECT_THROW(field(123, 3, kAlignLeftSign), EarlyEnd);  // the sign column makes four
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out, "\n!*** ERROR ***! num2str(), len>width\n\n"
                 "\n!*** ERROR ***! num2str(), len>width\n\n");
}

TEST(Str2Num, Samples) {
  struct {
    const char* text;
    int32_t value;
    bool ok;
  } samples[] = {
      {"42", 42, true},
      {"-42", -42, true},
      {"", 0, true},
      {"-", 0, true},
      {"007", 7, true},
      {"+3", -1, false},
      {" 3", -1, false},
      {"3 ", -1, false},
      {"66 lines", -1, false},
      {"ten", -1, false},
      {"1999999999", 1999999999, true},
      {"-1999999999", -1999999999, true},
      {"2000000000", -1, false},
      {"-2000000000", -1, false},
      {"2147483647", -1, false},
      {"9999999999", -1, false},
      {"0000000002", 2, true},
      // Leading zeros do not count towards the ten digits; the value bound stays.
      {"00000000002", 2, true},
      {"000000000066", 66, true},
      {"-0000000000001999999999", -1999999999, true},
      {"0000000000002000000000", -1, false},
      {"00000000000012345678901", -1, false},
      {"0000000000000", 0, true},
      {"-000", 0, true},
      {"000x", -1, false},
      {"65566", 65566, true},
  };
  for (const auto& s : samples) {
    bool ok = !s.ok;
    EXPECT_EQ(str2num(s.text, &ok), s.value) << "text: " << s.text;
    EXPECT_EQ(ok, s.ok) << "text: " << s.text;
  }
}

// Eight bytes at a time: the first control byte must be found at every place
// in and across the words, in texts shorter and longer than a word, and the
// bytes next to the control range (CR, 127, 128 and above) are plain.
TEST(PlainPrefix, FindsTheFirstControlByteBelowCr) {
  for (size_t n = 0; n <= 40; ++n) {
    std::string plain(n, 'a');
    for (size_t i = 0; i < n; ++i)
      plain[i] = "a\r~\x7f\x80\xff z"[i % 8];
    EXPECT_EQ(plain_prefix(plain.data(), n), n) << n << " plain bytes";
    for (size_t at = 0; at < n; ++at) {
      for (char c : {'\0', '\x01', '\b', '\t', '\n', '\v', '\f'}) {
        std::string text = plain;
        text[at] = c;
        if (at + 1 < n) text[at + 1] = '\n';  // a second one behind it
        EXPECT_EQ(plain_prefix(text.data(), n), at)
            << "byte " << static_cast<int>(c) << " at " << at << " of " << n;
      }
    }
  }
}
