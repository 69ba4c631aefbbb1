#include "run/paginate.h"

#include <cinttypes>
#include <cstring>

#include "compose/date_stamps.h"
#include "input/instream.h"
#include "input/lookup.h"
#include "input/spool.h"
#include "layout/emit.h"
#include "layout/layout.h"
#include "layout/layout_ranges.h"
#include "layout/prescan.h"
#include "output/route.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/sizes.h"
#include "settings/settings.h"

namespace {

// The even page that makes the page count even in two-sided printing, so that
// both output files hold the same number of sheets. It goes to the even side
// also as page 1, after an empty file.
void write_blank_page(Layout& lay) {
  open_page(lay, kEvenSide);
  put_blank_lines(Settings.BodyLines, lay.PageSide);
  close_page(lay);
}

// The console note that a file's pages follow.
void announce(const char* name) {
  if (!Settings.Quiet) console_note("\r\n%s: ", name);
}

// Lays out file, which the notes and the pages call name. Returns whether it
// had pages.
bool paginate_open(const InputFile* file, const char* name) {
  Prescan scan = prescan_file(file, name);
  uint64_t pages = scan.pages;
  if (pages == 0) return false;

  // The layout reads what the pre-scan counted, and no byte that was added
  // since. A drawn document is one state, so its pages come from this thread.
  bool by_ranges = !scan.ranges.empty() && !Settings.Pdf;
  InStream* in = by_ranges ? nullptr : open_input_range(file, 0, scan.bytes);
  bool blank_page_added = Settings.Sided == 2 && pages % 2 == 1;
  if (blank_page_added) ++pages;
  Layout lay = start_layout(name, false, pages, Settings.Numbered ? scan.digits + kNumberGap : 0);
  lay.SlotLimit = scan.slots;
  lay.TextSlotLimit = scan.text_slots;
  size_pages(widest_line(lay));
  if (by_ranges) {
    lay_out_ranges(file, scan.ranges, scan.stamp, scan.digest, lay);
  } else {
    lay_out_lines(in, lay);
    require_unchanged(in, file, scan.stamp, scan.digest, name);
  }
  fill_last_page(lay);
  if (blank_page_added) write_blank_page(lay);
  if (in != nullptr) close_input(in);
  if (lay.LineBreaks > 0 && !Settings.Quiet) console_note("#LineBreaks=%" PRId64, lay.LineBreaks);
  return true;
}

// The file at path, opened once for all its reads.
bool paginate_found(const char* path) {
  announce(path);
  InputFile* file = open_text_file(path);
  bool produced = paginate_open(file, path);
  close_input_file(file);
  return produced;
}

// Standard input has no file time: its pages show the run's.
bool paginate_stdin() {
  InputFile* file = spool_stdin();
  set_file_time_to_print_time();
  announce(kStdinName);
  bool produced = paginate_open(file, kStdinName);
  close_input_file(file);
  return produced;
}

}  // namespace

bool paginate_file(const char* arg) {
  if (std::strcmp(arg, kStdinName) == 0) return paginate_stdin();
  FoundFile found[kMaxFound];
  int count = find_input_files(arg, kOutputNames, found);
  if (count == 0) {
    console_note("\r\nNo matching file name for \"%s\".", arg);
    return false;
  }
  size_t dir_len = dir_part_length(arg);
  bool produced = false;
  for (int i = 0; i < count; ++i) {
    char full_path[kFullPathSize];
    std::memcpy(full_path, arg, dir_len);
    std::strcpy(full_path + dir_len, found[i].name);
    format_file_time(found[i]);
    produced = paginate_found(full_path) || produced;
  }
  return produced;
}
