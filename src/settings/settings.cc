/*
 * Holds the run's one settings record and works out page measures from it; each function reads the
 * record afresh, so its result follows later changes to the settings.
 */
#include "settings/settings.h"

#include <cstring>

SettingsRecord Settings;

void reset_settings() {
  Settings = SettingsRecord{};
  std::strcpy(Settings.ConfigFileName, "QUIRLO.CFG");
}

int body_lines() {
  // The flags count as 0 or 1: height 60, header and footer on, margins 2 and 3 give 60 - 6 - 5 =
  // 49 lines.
  return Settings.PageHeight - kHeaderBlockLines * (Settings.UseHeader + Settings.UseFooter) -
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
