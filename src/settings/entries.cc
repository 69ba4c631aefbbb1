/*
 * Keeps the table of configuration entries and turns an entry's number into its description or its
 * field in Settings. A caller gets the number from find_entry or counts from 1 to kEntryCount,
 * looks at is_template through entry_info, and then asks entry_number or entry_template for the
 * field. The table, the two pointer arrays and ConfigEntry agree by position alone, so adding or
 * moving an entry means changing them together.
 */
#include "settings/entries.h"

#include <cstring>

#include "settings/settings.h"
#include "text/strings.h"

namespace {

// Index 0 stands for no entry, so that an entry's number is its index.
constexpr EntryInfo kEntries[kEntryCount + 1] = {
    {"", false, 0, 0, "", ""},
    {"PageHeight", false, kMinPageHeight, kMaxPageHeight, "%s, %s 1, PageHeight=%d%s",
     "lines per page (%d..%d)"},
    {"PageWidth", false, kMinPageWidth, kMaxPageWidth, "%s, %s 2, PageWidth=%d%s",
     "text width, 5 less with numbers (%d..%d)"},
    {"Sided", false, 1, 2, "%s, %s 3, Sided=%d%s", "1: QUIRLO.OUT; 2: QUIRLO.ODD and .EVN"},
    {"TopMargin", false, 0, kMaxVerticalMargin, "%s, %s 4, TopMargin=%d%s",
     "blank lines above the header (%d..%d)"},
    {"BottomMargin", false, 0, kMaxVerticalMargin, "%s, %s 5, BottomMargin=%d%s",
     "blank lines below the footer (%d..%d)"},
    {"EvenMargin", false, 0, kMaxMargin, "%s, %s 6, EvenMargin=%d%s",
     "left margin of even pages (%d..%d)"},
    {"OddMargin", false, 0, kMaxMargin, "%s, %s 7, OddMargin=%d%s",
     "left margin of odd pages (%d..%d)"},
    {"TabSize", false, kMinTabSize, kMaxTabSize, "%s, %s 8, TabSize=%d%s",
     "distance of the tab stops (%d..%d)"},
    {"EvenHeader", true, 0, 0, "", ""},
    {"OddHeader", true, 0, 0, "", ""},
    {"EvenFooter", true, 0, 0, "", ""},
    {"OddFooter", true, 0, 0, "", ""},
    {"Numbered", false, 0, 1, "%s, %s 13, Numbered = %d%s",
     "1: every source line shows its number"},
    {"UseHeader", false, 0, 1, "%s, %s 14, UseHeader = %d%s", "1: a header line on every page"},
    {"UseFooter", false, 0, 1, "%s, %s 15, UseFooter = %d%s", "1: a footer line on every page"},
};

}  // namespace

const EntryInfo& entry_info(int entry) {
  return kEntries[entry];
}

int find_entry(const char* name, size_t length) {
  // Starting at 1 skips the blank row, whose empty name would otherwise match a length of 0.
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    const char* known = kEntries[entry].name;
    // The name may run on, as in "PageWidth=70" with length 9, so the known name is compared as a
    // prefix. The equal length makes that a whole match: "Page" with length 4 finds nothing.
    if (std::strlen(known) == length && starts_with_ignoring_case(name, known)) return entry;
  }
  return 0;
}

int* entry_number(int entry) {
  // One slot for each entry number, null for 0 and for the templates 9 to 12, so that the flags
  // still sit at 13 to 15.
  int* const numbers[kEntryCount + 1] = {nullptr,
                                         &Settings.PageHeight,
                                         &Settings.PageWidth,
                                         &Settings.Sided,
                                         &Settings.TopMargin,
                                         &Settings.BottomMargin,
                                         &Settings.EvenMargin,
                                         &Settings.OddMargin,
                                         &Settings.TabSize,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         nullptr,
                                         &Settings.Numbered,
                                         &Settings.UseHeader,
                                         &Settings.UseFooter};
  return numbers[entry];
}

char* entry_template(int entry) {
  char* const templates[] = {Settings.EvenHeader, Settings.OddHeader, Settings.EvenFooter,
                             Settings.OddFooter};
  // Templates count from entry 9: OddFooter, entry 12, is at index 3. A number entry would index
  // outside the array.
  return templates[entry - kEvenHeaderEntry];
}
