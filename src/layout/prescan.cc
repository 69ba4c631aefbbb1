#include "layout/prescan.h"

#include "base/fatal.h"
#include "input/plain_text.h"
#include "layout/scan_ranges.h"
#include "platform/console.h"
#include "settings/settings.h"

namespace {

int digit_count(int64_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

Prescan prescan_file(const InputFile* file, const char* name) {
  Prescan scan{};
  // Taken first: whatever changes the file from here on shows in the stamp.
  if (!stamp_handle(file->handle, &scan.stamp)) fatal_error("Can't read \"%s\".", file->name);
  if (!is_plain_text(file)) {
    console_note("NULL character encountered.  \"%s\" is non-ASCII.", name);
    return scan;
  }

  Layout lay = start_layout(name, nullptr, 0, 0);
  scan.bytes = count_file_slots(file, lay, &scan.ranges, &scan.digest);
  if (lay.TabOverflow) fatal_error("TAB expansion yielded too long line.");
  if (lay.TextSlots == 0) console_note("** EMPTY file ** ");

  scan.slots = lay.BodyLineNo - 1;
  scan.text_slots = lay.TextSlots;
  scan.pages =
      scan.slots == 0
          ? 1
          : static_cast<uint64_t>((scan.slots + Settings.BodyLines - 1) / Settings.BodyLines);
  scan.digits = digit_count(lay.TextSlots);
  return scan;
}
