/*
 * Checks the code point, byte count and width that page_char gives for the first character of a
 * text, first with bytes as code page 437, then as UTF-8. The mode is the global Settings.Utf8,
 * which the first test expects to be off.
 */
#include "output/page_chars.h"

#include <string>

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace {

TEST(PageChar, ShowsCodePage437AndMarksControls) {
  struct Case {
    unsigned char byte;
    char32_t code;
  };
  const Case cases[] = {
      {'A', U'A'},
      {' ', U' '},
      {'~', U'~'},
      {0x80, U'\u00C7'},
      {0x82, U'\u00E9'},
      {0xB3, U'\u2502'},
      {0xC9, U'\u2554'},
      {0xDB, U'\u2588'},
      {0xE1, U'\u00DF'},
      {0xFF, U'\u00A0'},
      {0x00, kControlPlaceholder},
      {0x0D, kControlPlaceholder},
      {0x1B, kControlPlaceholder},
      {0x7F, kControlPlaceholder},
  };
  for (const Case& c : cases) {
    // The 'x' behind the byte must not be taken with it.
    char text[2] = {static_cast<char>(c.byte), 'x'};
    PageChar got = page_char(text, sizeof text);
    EXPECT_EQ(got.code, c.code) << "byte " << int{c.byte};
    EXPECT_EQ(got.bytes, 1u) << "byte " << int{c.byte};
    EXPECT_EQ(got.columns, 1) << "byte " << int{c.byte};
  }
}

TEST(PageChar, UnderUtf8TakesEachCharacterInTheColumnsOfTheLayout) {
  struct Case {
    std::string text;
    char32_t code;
    size_t bytes;
    int columns;
  };
  // A C1 control is well-formed UTF-8, so both its bytes are taken and its width stays 0; a byte
  // that begins no character takes one byte and one column.
  const Case cases[] = {
      {"A", U'A', 1, 1},
      {"\x1B", kControlPlaceholder, 1, 1},
      {"\u00E9t\u00E9", U'\u00E9', 2, 1},
      {"\u2554\u2550", U'\u2554', 3, 1},
      {"\u65E5\u672C", U'\u65E5', 3, 2},         // wide
      {"\u0301x", U'\u0301', 2, 0},              // combining: on the character before
      {"\U0001F600", U'\U0001F600', 4, 2},       // beyond the first 64K code points
      {"\xC2\x85", kControlPlaceholder, 2, 0},   // a C1 control
      {"\xE9t\xE9", kControlPlaceholder, 1, 1},  // no UTF-8: one byte, one column
      {"\xE2\x94", kControlPlaceholder, 1, 1},   // cut at the end of the line
  };
  // The checks below are EXPECTs, which do not leave the test, so reset_settings is reached after
  // a failed one too.
  Settings.Utf8 = true;
  for (const Case& c : cases) {
    PageChar got = page_char(c.text.data(), c.text.size());
    EXPECT_EQ(got.code, c.code) << c.text;
    EXPECT_EQ(got.bytes, c.bytes) << c.text;
    EXPECT_EQ(got.columns, c.columns) << c.text;
  }
  reset_settings();
}

}  // namespace
