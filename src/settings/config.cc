#include "settings/config.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "input/instream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "settings/built_in_config.h"
#include "settings/entries.h"
#include "settings/settings.h"
#include "text/pstring.h"
#include "text/strings.h"

namespace {

// Reading one character more than a line may have tells an over-long line.
constexpr int kConfigReadLimit = kMaxConfigLine + 1;
// Some editors begin a UTF-8 file with a byte-order mark; it belongs to no
// entry, and does not count towards the first line's length.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr int kUtf8MarkSize = sizeof kUtf8Mark - 1;
// The page logic needs a page to open and close on different slots.
constexpr int kMinBodyLines = 2;
constexpr int kConfigPlaces = 3;
// What the messages name when the settings are the built-in ones: no file of
// the configuration's name exists.
constexpr char kBuiltInName[] = "built-in settings";

// Where the lines of a configuration come from: its file, or the built-in
// text, which is the shipped examples/QUIRLO.CFG.
struct ConfigSource {
  InStream* in;      // null for the built-in text
  const char* text;  // what is left of the built-in text
  size_t left;
};

// The next line into line, its LF included, or the next limit characters of
// a longer one: the built-in text is read as read_line reads a file.
bool next_line(ConfigSource* source, PString* line, int limit) {
  if (source->in != nullptr) return read_line(line, limit, source->in) != nullptr;
  if (source->left == 0) return false;
  const void* lf = std::memchr(source->text, '\n', source->left);
  size_t n = lf != nullptr ? static_cast<const char*>(lf) + 1 - source->text : source->left;
  n = std::min(n, static_cast<size_t>(limit));
  std::memcpy(line->text, source->text, n);
  line->len = static_cast<unsigned char>(n);
  source->text += n;
  source->left -= n;
  return true;
}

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
// where an installed default lives. When there is none, a name that -c gave
// ends the run naming every place tried, and the default name gives null:
// the built-in settings. REQUIRES: paths holds kConfigPlaces paths.
const char* config_path(char (*paths)[kPathSize]) {
  const char* const dirs[kConfigPlaces] = {"", Settings.ProgramDir, QUIRLO_SYSCONFDIR};
  // An absolute name means that file alone; joined to a directory it would
  // name a path nobody meant, and so would an empty name (the directory).
  const char* name = Settings.ConfigFileName;
  int places = name[0] == '/' || name[0] == '\0' ? 1 : kConfigPlaces;
  int tried = 0;
  for (int place = 0; place < places; ++place) {
    const char* dir = dirs[place];
    char* path = paths[tried];
    join_config_path(dir, path);
    if (file_exists(path)) return path;
    // Without a program directory the second place is the first once more.
    if (tried == 0 || std::strcmp(paths[tried - 1], path) != 0) ++tried;
  }
  if (!Settings.ConfigSwitch) return nullptr;
  char list[kConfigPlaces * (kPathSize + 6)] = "";
  for (int i = 0; i < tried; ++i)
    list_place(list, sizeof list, paths[i], i == tried - 1);
  fatal_error("Can't open %s.", list);
}

// Entries keep their full 32-bit value until every check has passed, so a
// message shows the number as written (65566, not 30).
void store_entry(int entry, const char* content, int32_t* values) {
  if (entry > kEntryCount) return;
  if (entry_info(entry).is_template) {
    std::strcpy(entry_template(entry), content);
  } else if (!(entry == kTabSizeEntry && Settings.TabSwitch)) {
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
int read_entries(ConfigSource* source, const char* path, int32_t* values) {
  PString line;
  char content[kPStringMax];
  int n = 0;
  for (int line_no = 1;; ++line_no) {
    int limit = line_no == 1 ? kConfigReadLimit + kUtf8MarkSize : kConfigReadLimit;
    if (!next_line(source, &line, limit)) break;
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

// Reads the entries of the file at path, or of the built-in text when path
// is null, and requires all fifteen.
void read_config_text(const char* path, int32_t* values) {
  ConfigSource source = {nullptr, kBuiltInConfig, sizeof kBuiltInConfig - 1};
  if (path != nullptr) source.in = open_input(path);
  const char* name = path != nullptr ? path : kBuiltInName;
  if (read_entries(&source, name, values) < kEntryCount) {
    fatal_error("\"%s\" corrupt.  Some entries missing.", name);
  }
  if (source.in != nullptr) close_input(source.in);
}

// Ends the run with the entry's range message, naming source, when value
// lies outside the entry's range.
void check_range(int entry, int32_t value, const char* source) {
  const EntryInfo& info = entry_info(entry);
  if (value < info.low || value > info.high) {
    fatal_error(info.range_format, source, "entry", value, " out of range.");
  }
}

// In the order of the entries: the first bad one is told.
void check_ranges(const int32_t* values, const char* source) {
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    if (!entry_info(entry).is_template) check_range(entry, values[entry], source);
  }
}

void apply_values(const int32_t* values) {
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    if (!entry_info(entry).is_template) *entry_number(entry) = values[entry];
  }
}

// A -set template must be what a configuration line would give, so that
// --print-config can write it and the file reads back the same: one line of
// at most 80 characters, not empty, without white space at its ends and
// without the "%" of a comment.
void check_set_template(int entry, const char* value) {
  const char* name = entry_info(entry).name;
  size_t len = std::strlen(value);
  if (len > static_cast<size_t>(kMaxConfigText)) {
    fatal_error("-set, entry %d, %s longer than 80 characters.", entry, name);
  }
  if (len == 0) {
    fatal_error("-set, entry %d, %s is empty; \\hfill alone gives a blank line.", entry, name);
  }
  if (is_white(value[0]) || is_white(value[len - 1])) {
    fatal_error(
        "-set, entry %d, %s begins or ends with white space, which a configuration"
        " file drops.",
        entry, name);
  }
  if (std::strchr(value, '%') != nullptr) {
    fatal_error(
        "-set, entry %d, %s holds \"%%\", which starts a comment in a configuration"
        " file.",
        entry, name);
  }
  if (std::strchr(value, '\n') != nullptr) {
    fatal_error("-set, entry %d, %s holds a line end.", entry, name);
  }
}

// After the file and before the switches: -set replaces an entry of the file
// with a value held to the same checks. -tab is a switch, and wins over
// -set TabSize.
void apply_set_values() {
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    const char* value = Settings.SetValues[entry];
    if (value == nullptr) continue;
    if (entry_info(entry).is_template) {
      check_set_template(entry, value);
      std::strcpy(entry_template(entry), value);
      continue;
    }
    int32_t number = str2num(value);
    check_range(entry, number, "-set");
    if (!(entry == kTabSizeEntry && Settings.TabSwitch)) *entry_number(entry) = number;
  }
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
  if (path == nullptr && !Settings.Quiet) {
    console_note("\r\nNo QUIRLO.CFG found; built-in settings used.\r\n");
  }
  const char* source = path != nullptr ? Settings.ConfigFileName : kBuiltInName;

  int32_t values[kEntryCount + 1] = {};
  values[kTabSizeEntry] = Settings.TabSize;  // the -tab value, when one was given
  read_config_text(path, values);
  check_ranges(values, source);

  apply_values(values);
  apply_set_values();
  apply_switches();
  if (body_lines() < kMinBodyLines) {
    fatal_error("%s, PageHeight=%d too small for margins, header and footer.", source,
                Settings.PageHeight);
  }
  Settings.BodyLines = body_lines();
}
