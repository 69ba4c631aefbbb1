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

// Counts file into a new layout, the bytes and ranges into scan; with utf8,
// what it is as UTF-8 into *utf8.
Layout count_slots(const InputFile* file, Prescan& scan, Utf8Check* utf8) {
  Layout lay = start_layout(file->name, nullptr, 0, 0);
  scan.bytes = count_file_slots(file, lay, &scan.ranges, &scan.digest, utf8);
  return lay;
}

// Without -utf8 or -utf8-, a file that is valid UTF-8 and holds a character
// of more than one byte is laid out by columns, any other by bytes. Its start
// tells which nearly always: the count goes the way it tells, looking at
// every byte on the way, and only the rare file whose start misled it is
// counted once more the other way. An ASCII file counts the same either way.
Layout count_choosing_utf8(const InputFile* file, Prescan& scan) {
  Utf8Check start = probe_utf8(file);
  Settings.Utf8 = !start.invalid && start.multibyte;
  // A start that is no UTF-8 makes the file none: the rest needs no look.
  if (start.invalid) return count_slots(file, scan, nullptr);
  Utf8Check whole{};
  Layout lay = count_slots(file, scan, &whole);
  bool utf8 = !whole.invalid && whole.multibyte;
  if (utf8 == Settings.Utf8) return lay;
  Settings.Utf8 = utf8;
  return count_slots(file, scan, nullptr);
}

}  // namespace

Prescan prescan_file(const InputFile* file) {
  Prescan scan{};
  // Taken first: whatever changes the file from here on shows in the stamp.
  if (!stamp_handle(file->handle, &scan.stamp)) fatal_error("Can't read \"%s\".", file->name);
  if (!is_plain_text(file)) {
    console_note("NULL character encountered.  \"%s\" is non-ASCII.", file->name);
    return scan;
  }

  Layout lay;
  if (Settings.Utf8Switch != 0) {
    Settings.Utf8 = Settings.Utf8Switch > 0;
    lay = count_slots(file, scan, nullptr);
  } else {
    lay = count_choosing_utf8(file, scan);
  }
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
