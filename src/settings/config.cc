#include "settings/config.h"

#include <cstdint>
#include <cstdio>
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
constexpr int kConfigPlaces = 3;

struct EntryRange {
  int entry;
  int32_t low;
  int32_t high;
  const char* format;  // with ConfigFileName, "entry", the value, " out of range."
};

// In the order in which they are checked.
constexpr EntryRange kRanges[] = {
    {1, 30, 80, "%s, %s 1, PageHeight=%d%s"},  {2, 30, 90, "%s, %s 2, PageWidth=%d%s"},
    {3, 1, 2, "%s, %s 3, Sided=%d%s"},         {4, 0, 30, "%s, %s 4, TopMargin=%d%s"},
    {5, 0, 30, "%s, %s 5, BottomMargin=%d%s"}, {6, 0, 40, "%s, %s 6, EvenMargin=%d%s"},
    {7, 0, 40, "%s, %s 7, OddMargin=%d%s"},    {8, 1, 16, "%s, %s 8, TabSize=%d%s"},
    {13, 0, 1, "%s, %s 13, Numbered = %d%s"},  {14, 0, 1, "%s, %s 14, UseHeader = %d%s"},
    {15, 0, 1, "%s, %s 15, UseFooter = %d%s"},
};

char* const kTemplates[] = {Settings.EvenHeader, Settings.OddHeader, Settings.EvenFooter,
                            Settings.OddFooter};

// Joins dir and ConfigFileName into path. REQUIRES: path holds kPathSize bytes.
void join_config_path(const char* dir, char* path) {
  if (std::strlen(dir) + std::strlen(Settings.ConfigFileName) > kMaxPath) {
    fatal_error("File name too long.");
  }
  std::strcat(std::strcpy(path, dir), Settings.ConfigFileName);
}

// Appends "path" to the list of places tried, with ", " or " or " before it.
void list_place(char* list, size_t cap, const char* path, bool last) {
  size_t len = std::strlen(list);
  std::snprintf(list + len, cap - len, "%s\"%s\"", len == 0 ? "" : last ? " or " : ", ", path);
}

// The configuration path: the first place where a file of that name exists.
// The places are the name as it is (the current directory), the name in the
// program's directory, and the name in the system configuration directory,
// where an installed default lives. Ends the run naming every place tried
// when there is none. REQUIRES: paths holds kConfigPlaces paths.
const char* config_path(char (*paths)[kPathSize]) {
  const char* const dirs[kConfigPlaces] = {"", Settings.ProgramDir, QUIRLO_SYSCONFDIR};
  int tried = 0;
  for (const char* dir : dirs) {
    char* path = paths[tried];
    join_config_path(dir, path);
    if (file_exists(path)) return path;
    // Without a program directory the second place is the first once more.
    if (tried == 0 || std::strcmp(paths[tried - 1], path) != 0) ++tried;
  }
  char list[kConfigPlaces * (kPathSize + 6)] = "";
  for (int i = 0; i < tried; ++i)
    list_place(list, sizeof list, paths[i], i == tried - 1);
  fatal_error("Can't open %s.", list);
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

int switched(int setting, int sw) {
  return sw < 0 ? 0 : sw > 0 ? 1 : setting;
}

void apply_switches() {
  Settings.Numbered = switched(Settings.Numbered, Settings.NumSwitch);
  if (Settings.SidedSwitch == 1 || Settings.SidedSwitch == 2) Settings.Sided = Settings.SidedSwitch;
  Settings.UseHeader = switched(Settings.UseHeader, Settings.HeaderSwitch);
  Settings.UseFooter = switched(Settings.UseFooter, Settings.FooterSwitch);
}

}  // namespace

void read_config() {
  char paths[kConfigPlaces][kPathSize];
  const char* path = config_path(paths);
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
  Settings.BodyLines = body_lines();
}
