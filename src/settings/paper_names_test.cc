#include "settings/paper_names.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

// The size that -paper text gives, in whole millimetres, or "refused".
std::string paper_of(const char* text) {
  PaperSize size = {-1, -1};
  if (!parse_paper(text, &size)) return "refused";
  char mm[64];
  std::snprintf(mm, sizeof mm, "%.1fx%.1f", size.width * 25.4 / 72, size.height * 25.4 / 72);
  return mm;
}

}  // namespace

TEST(PaperNames, NamesAndMillimetres) {
  struct {
    const char* text;
    std::string mm;
  } cases[] = {
      {"a4", "210.0x297.0"},
      {"A3", "297.0x420.0"},
      {"a5", "148.0x210.0"},
      {"b5", "176.0x250.0"},
      {"Letter", "215.9x279.4"},
      {"legal", "215.9x355.6"},
      {"executive", "184.1x266.7"},
      {"ledger", "279.4x431.8"},
      {"TABLOID", "279.4x431.8"},  // the same sheet
      {"210x148", "210.0x148.0"},  // as given: wider than high
      {"148.5X210", "148.5x210.0"},
      {"50x5000", "50.0x5000.0"},
      {"49.9x100", "refused"},
      {"100x5001", "refused"},
      {"210x", "refused"},
      {"x148", "refused"},
      {"210x148x2", "refused"},
      {"-210x148", "refused"},
      {"210 x 148", "refused"},
      {"1e3x200", "refused"},
      {"a4x", "refused"},
      {"quarto", "refused"},
      {"", "refused"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paper_of(c.text), c.mm) << c.text;
  }
}

// The paper library's names are names only: a size is for -paper.
TEST(PaperNames, ANameIsNoSize) {
  PaperSize size;
  EXPECT_TRUE(paper_by_name("B5", &size));
  EXPECT_FALSE(paper_by_name("210x297", &size));
}
