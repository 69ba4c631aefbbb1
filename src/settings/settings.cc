#include "settings/settings.h"

#include <cstring>

SettingsRecord Settings;

namespace {

// Columns taken off PageWidth for the line number.
constexpr int kNumberAllowance = 5;

}  // namespace

void reset_settings() {
  Settings = SettingsRecord{};
  std::strcpy(Settings.ConfigFileName, "QUIRLO.CFG");
}

int body_lines() {
  return Settings.PageHeight - 3 * Settings.UseHeader - 3 * Settings.UseFooter -
         Settings.TopMargin - Settings.BottomMargin;
}

int text_width() {
  return Settings.Numbered ? Settings.PageWidth - kNumberAllowance : Settings.PageWidth;
}

Side page_side(uint64_t page_no) {
  return Settings.Sided == 1 || page_no % 2 == 1 ? kOddSide : kEvenSide;
}

int side_margin(Side side) {
  return side == kOddSide ? Settings.OddMargin : Settings.EvenMargin;
}
