#include "input/plain_text.h"

#include <string>

#include <gtest/gtest.h>

#include "e2e.h"

namespace {

std::string nul() {
  return std::string(1, '\0');
}

}  // namespace

// The probe is the first 1024 characters that DOS text mode would deliver: CR
// bytes are dropped before they are counted, and a Ctrl-Z ends the data.
TEST(IsPlainText, LooksForANulInTheFirst1024Characters) {
  struct {
    const char* name;
    std::string content;
    int expected;
  } const cases[] = {
      {"empty file", "", kPlainText},
      {"text", "text\r\nmore\n", kPlainText},
      {"NUL first", nul() + "text", kNotPlainText},
      {"NUL as character 1024", std::string(1023, 'a') + nul(), kNotPlainText},
      {"NUL as character 1025", std::string(1024, 'a') + nul(), kPlainText},
      {"NUL as character 1024 behind 1023 CRs", repeat("a\r", 1023) + nul(), kNotPlainText},
      {"NUL as character 1025 behind 1024 CRs", repeat("a\r", 1024) + nul(), kPlainText},
      {"NUL behind 5000 CRs, past the first read", std::string(5000, '\r') + nul(), kNotPlainText},
      {"NUL behind a Ctrl-Z", "text\x1a" + nul(), kPlainText},
      {"NUL behind a Ctrl-Z as the first byte", "\x1a" + nul(), kPlainText},
      {"NUL before a Ctrl-Z", "te" + nul() + "xt\x1a", kNotPlainText},
  };
  Scratch s;
  for (const auto& k : cases) {
    s.write("f", k.content);
    EXPECT_EQ(is_plain_text((s.dir() + "/f").c_str()), k.expected) << k.name;
  }
}

TEST(IsPlainText, WhatCannotBeOpenedIsSaidSo) {
  Scratch s;
  EXPECT_EQ(is_plain_text((s.dir() + "/missing").c_str()), kCantOpen);
  EXPECT_EQ(is_plain_text(s.dir().c_str()), kCantOpen);  // a directory
}
