// The fifteen entries of a configuration: their names, kinds and ranges, and
// the fields of the settings record that hold them. The reader of the file,
// -set and --print-config all go by this one table.

#ifndef QUIRLO_SETTINGS_ENTRIES_H_
#define QUIRLO_SETTINGS_ENTRIES_H_

#include <cstddef>
#include <cstdint>

#include "settings/sizes.h"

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
};
static_assert(kUseFooterEntry == kEntryCount, "one enumerator for each entry");

struct EntryInfo {
  const char* name;  // as messages, -set and comments write it: "PageHeight"
  bool is_template;  // entries 9 to 12; the others are numbers, flags among them
  int32_t low;       // the range of a number, both ends included
  int32_t high;
  // The range message, with the source of the value (the configuration's
  // name, or "-set"), "entry", the value and " out of range.".
  const char* range_format;
  // What the entry is for, in the comment of a written configuration, where
  // a "%d..%d" in it shows low and high. Empty for a template.
  const char* meaning;
};

// REQUIRES: 1 <= entry <= kEntryCount.
const EntryInfo& entry_info(int entry);

// The entry whose name is the length characters at name, letter case
// ignored; 0 when no entry has that name.
int find_entry(const char* name, size_t length);

// The field of a number entry in the settings record.
// REQUIRES: entry is no template.
int* entry_number(int entry);

// The field of a template entry, kTemplateSize bytes.
// REQUIRES: entry is a template.
char* entry_template(int entry);

#endif  // QUIRLO_SETTINGS_ENTRIES_H_
