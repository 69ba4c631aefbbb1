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
    bool plain;
  } const cases[] = {
      {"empty file", "", true},
      {"text", "text\r\nmore\n", true},
      {"NUL first", nul() + "text", false},
      {"NUL as character 1024", std::string(1023, 'a') + nul(), false},
      {"NUL as character 1025", std::string(1024, 'a') + nul(), true},
      {"NUL as character 1024 behind 1023 CRs", repeat("a\r", 1023) + nul(), false},
      {"NUL as character 1025 behind 1024 CRs", repeat("a\r", 1024) + nul(), true},
      {"NUL behind 5000 CRs, past the first read", std::string(5000, '\r') + nul(), false},
      {"NUL behind a Ctrl-Z", "text\x1a" + nul(), true},
      {"NUL behind a Ctrl-Z as the first byte", "\x1a" + nul(), true},
      {"NUL before a Ctrl-Z", "te" + nul() + "xt\x1a", false},
  };
  Scratch s;
  std::string path = s.dir() + "/f";
  for (const auto& k : cases) {
    s.write("f", k.content);
    InputFile* file = open_input_file(path.c_str());
    EXPECT_EQ(is_plain_text(file), k.plain) << k.name;
    close_input_file(file);
  }
}
