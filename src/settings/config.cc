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

// The entries in the order in which a configuration file holds them.
enum ConfigEntry {
  kPageHeightEntry = 1,
  kPageWidthEntry,
  kSidedEntry,
  kTopMarginEntry,
  kBottomMarginEntry,
  kEvenMarginEntry,
  kOddMarginEntry,
  kTabSizeEntry,
  kEvenHeaderEntry,
  kOddHeaderEntry,
  kEvenFooterEntry,
  kOddFooterEntry,
  kNumberedEntry,
  kUseHeaderEntry,
  kUseFooterEntry,
  kEntryCount = kUseFooterEntry
};

// Reading one character more than a line may have tells an over-long line.
constexpr int kConfigReadLimit = kMaxConfigLine + 1;
// Some editors begin a UTF-8 file with a byte-order mark; it belongs to no
// entry, and does not count towards the first line's length.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr int kUtf8MarkSize = sizeof kUtf8Mark - 1;
// The page logic needs a page to open and close on different slots.
constexpr int kMinBodyLines = 2;
constexpr int kConfigPlaces = 3;

struct EntryRange {
  ConfigEntry entry;
  int32_t low;
  int32_t high;
  const char* format;  // with ConfigFileName, "entry", the value, " out of range."
};

// In the order in which they are checked.
constexpr EntryRange kRanges[] = {
    {kPageHeightEntry, kMinPageHeight, kMaxPageHeight, "%s, %s 1, PageHeight=%d%s"},
    {kPageWidthEntry, kMinPageWidth, kMaxPageWidth, "%s, %s 2, PageWidth=%d%s"},
    {kSidedEntry, 1, 2, "%s, %s 3, Sided=%d%s"},
    {kTopMarginEntry, 0, kMaxVerticalMargin, "%s, %s 4, TopMargin=%d%s"},
    {kBottomMarginEntry, 0, kMaxVerticalMargin, "%s, %s 5, BottomMargin=%d%s"},
    {kEvenMarginEntry, 0, kMaxMargin, "%s, %s 6, EvenMargin=%d%s"},
    {kOddMarginEntry, 0, kMaxMargin, "%s, %s 7, OddMargin=%d%s"},
    {kTabSizeEntry, kMinTabSize, kMaxTabSize, "%s, %s 8, TabSize=%d%s"},
    {kNumberedEntry, 0, 1, "%s, %s 13, Numbered = %d%s"},
    {kUseHeaderEntry, 0, 1, "%s, %s 14, UseHeader = %d%s"},
    {kUseFooterEntry, 0, 1, "%s, %s 15, UseFooter = %d%s"},
};

// Entries kEvenHeaderEntry to kOddFooterEntry, in that order.
char* const kTemplates[] = {Settings.EvenHeader, Settings.OddHeader, Settings.EvenFooter,
                            Settings.OddFooter};

// Joins dir and ConfigFileName into path. REQUIRES: path holds kPathSize bytes.
void join_config_path(const char* dir, char* path) {
  require_name_fits(std::strlen(dir) + std::strlen(Settings.ConfigFileName), kMaxPath);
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
  // An absolute name means that file alone; joined to a directory it would
  // name a path nobody meant.
  int places = Settings.ConfigFileName[0] == '/' ? 1 : kConfigPlaces;
  int tried = 0;
  for (int place = 0; place < places; ++place) {
    const char* dir = dirs[place];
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
  if (entry >= kEvenHeaderEntry && entry <= kOddFooterEntry) {
    std::strcpy(kTemplates[entry - kEvenHeaderEntry], content);
  } else if (entry <= kEntryCount && !(entry == kTabSizeEntry && Settings.TabSwitch)) {
    values[entry] = str2num(content);
  }
}

void drop_utf8_mark(PString& line) {
  if (line.len < kUtf8MarkSize || std::memcmp(line.text, kUtf8Mark, kUtf8MarkSize) != 0) return;
  line.len -= kUtf8MarkSize;
  std::memmove(line.text, line.text + kUtf8MarkSize, line.len);
}

// Returns the number of entries read. A message names the line by its place
// in the file, blank and comment lines counted, as an editor shows it.
int read_entries(InStream* in, const char* path, int32_t* values) {
  PString line;
  char content[kPStringMax];
  int n = 0;
  for (int line_no = 1;; ++line_no) {
    int limit = line_no == 1 ? kConfigReadLimit + kUtf8MarkSize : kConfigReadLimit;
    if (read_line(&line, limit, in) == nullptr) break;
    if (line_no == 1) drop_utf8_mark(line);
    if (line.len > kMaxConfigLine) {
      fatal_error("Line %d in configuration file %s longer than 80 characters.", line_no, path);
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
  Settings.PageHeight = values[kPageHeightEntry];
  Settings.PageWidth = values[kPageWidthEntry];
  Settings.Sided = values[kSidedEntry];
  Settings.TopMargin = values[kTopMarginEntry];
  Settings.BottomMargin = values[kBottomMarginEntry];
  Settings.EvenMargin = values[kEvenMarginEntry];
  Settings.OddMargin = values[kOddMarginEntry];
  Settings.TabSize = values[kTabSizeEntry];
  Settings.Numbered = values[kNumberedEntry];
  Settings.UseHeader = values[kUseHeaderEntry];
  Settings.UseFooter = values[kUseFooterEntry];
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
  values[kTabSizeEntry] = Settings.TabSize;  // the -tab value, when one was given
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
