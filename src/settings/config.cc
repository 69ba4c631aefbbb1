#include "settings/config.h"

#include <cstdint>
#include <cstring>

#include "base/fatal.h"
#include "input/instream.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "text/pstring.h"
#include "text/strings.h"

namespace {

constexpr int kEntryCount = 15;
// 80 characters and a CR LF; reading one more tells an over-long line.
constexpr int kMaxConfigLine = 82;
constexpr int kConfigReadLimit = kMaxConfigLine + 1;
// The page logic needs a page to open and close on different slots.
constexpr int kMinBodyLines = 2;

struct EntryRange {
  int entry;
  int32_t low;
  int32_t high;
  const char* format;  // with ConfigFileName, "entry", the value, " out of range."
};

// In the order in which they are checked.
constexpr EntryRange kRanges[] = {
    {1, 30, 80, "%s, %s 1, PageHeight=%d%s"},    {2, 30, 90, "%s, %s 2, PageWidth=%d%s"},
    {3, 1, 2, "%s, %s 3, Sided=%d%s"},           {4, 0, 30, "%s, %s 4, TopMargin=%d%s"},
    {5, 0, 30, "%s, %s 5, BottomMargin=%d%s"},   {6, 0, 40, "%s, %s 6, EvenMargin=%d%s"},
    {7, 0, 40, "%s, %s 7, OddMargin=%d%s"},      {8, 1, 16, "%s, %s 8, TabSize=%d%s"},
    {13, 0, 1, "%s, %s 13, Numbered = %d%s"},    {14, 0, 1, "%s, %s 14, UseHeader = %d%s"},
    {15, 0, 1, "%s, %s 15, UseFooter = %d%s"},
};

char* const kTemplates[] = {Settings.EvenHeader, Settings.OddHeader, Settings.EvenFooter,
                            Settings.OddFooter};

// The configuration path: the name itself when it exists, else the name in
// the program's directory.
const char* config_path(char* path) {
  if (file_exists(Settings.ConfigFileName)) return Settings.ConfigFileName;
  if (std::strlen(Settings.ProgramDir) + std::strlen(Settings.ConfigFileName) > kMaxPath) {
    fatal_error("File name too long.");
  }
  return std::strcat(std::strcpy(path, Settings.ProgramDir), Settings.ConfigFileName);
}

// Entries keep their full 32-bit value until every check has passed, so a
// message shows the number as written (65566, not 30).
void store_entry(int entry, const char* content, int32_t* values) {
  if (entry >= 9 && entry <= 12) {
    std::strcpy(kTemplates[entry - 9], content);
  } else if (entry <= kEntryCount && !(entry == 8 && Settings.TabSwitch)) {
    values[entry] = str2num(content);
  }
}

// Returns the number of entries read.
int read_entries(InStream* in, const char* path, int32_t* values) {
  PString line;
  char content[kPStringMax];
  int n = 0;
  while (read_line(&line, kConfigReadLimit, in) != nullptr) {
    if (line.len > kMaxConfigLine) {
      fatal_error("Line %d in configuration file %s longer than 80 characters.", n + 1, path);
    }
    clean_line(convert_str(content, line), true);
    if (content[0] == '\0') continue;
    store_entry(++n, content, values);
  }
  return n;
}

void check_ranges(const int32_t* values) {
  for (const EntryRange& r : kRanges) {
    int32_t v = values[r.entry];
    if (v < r.low || v > r.high) {
      fatal_error(r.format, Settings.ConfigFileName, "entry", v, " out of range.");
    }
  }
}

void apply_values(const int32_t* values) {
  Settings.PageHeight = values[1];
  Settings.PageWidth = values[2];
  Settings.Sided = values[3];
  Settings.TopMargin = values[4];
  Settings.BottomMargin = values[5];
  Settings.EvenMargin = values[6];
  Settings.OddMargin = values[7];
  Settings.TabSize = values[8];
  Settings.Numbered = values[13];
  Settings.UseHeader = values[14];
  Settings.UseFooter = values[15];
}

int switched(int setting, int sw) { return sw < 0 ? 0 : sw > 0 ? 1 : setting; }

void apply_switches() {
  Settings.Numbered = switched(Settings.Numbered, Settings.NumSwitch);
  if (Settings.SidedSwitch == 1 || Settings.SidedSwitch == 2) Settings.Sided = Settings.SidedSwitch;
  Settings.UseHeader = switched(Settings.UseHeader, Settings.HeaderSwitch);
  Settings.UseFooter = switched(Settings.UseFooter, Settings.FooterSwitch);
}

}  // namespace

void read_config() {
  char path_buf[kPathSize];
  const char* path = config_path(path_buf);
  InStream* in = open_input(path);

  int32_t values[kEntryCount + 1] = {};
  values[8] = Settings.TabSize;  // the -tab value, when one was given
  if (read_entries(in, path, values) < kEntryCount) {
    fatal_error("\"%s\" corrupt.  Some entries missing.", path);
  }
  check_ranges(values);
  close_input(in);

  apply_values(values);
  apply_switches();
  if (body_lines() < kMinBodyLines) {
    fatal_error("%s, PageHeight=%d too small for margins, header and footer.",
                Settings.ConfigFileName, Settings.PageHeight);
  }
}
