#include "output/page_chars.h"

#include <gtest/gtest.h>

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
    char text[2] = {static_cast<char>(c.byte), 'x'};
    PageChar got = page_char(text, sizeof text);
    EXPECT_EQ(got.code, c.code) << "byte " << int{c.byte};
    EXPECT_EQ(got.bytes, 1u) << "byte " << int{c.byte};
    EXPECT_EQ(got.columns, 1) << "byte " << int{c.byte};
  }
}

}  // namespace
