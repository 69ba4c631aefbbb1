#include "run/paginate.h"

#include <cinttypes>
#include <cstring>

#include "compose/date_stamps.h"
#include "input/instream.h"
#include "input/lookup.h"
#include "layout/emit.h"
#include "layout/layout.h"
#include "layout/prescan.h"
#include "output/route.h"
#include "platform/console.h"
#include "run/sizes.h"
#include "settings/settings.h"

namespace {

// Up to and including the last "/": on POSIX no other character separates
// directories.
size_t dir_part_length(const char* arg) {
  const char* slash = std::strrchr(arg, '/');
  return slash != nullptr ? slash - arg + 1 : 0;
}

// The even page that makes the page count even in two-sided printing, so that
// both output files hold the same number of sheets. It goes to the even side
// also as page 1, after an empty file.
void write_blank_page(Layout& lay) {
  open_page(lay, kEvenSide);
  put_blank_lines(Settings.BodyLines, lay.PageSide);
  close_page(lay);
}

// Returns whether the file had pages.
bool paginate_found(const char* full_path) {
  if (!Settings.Quiet) console_note("\r\n%s: ", full_path);
  int digits = 0;
  uint64_t pages = 0;
  prescan_file(full_path, &digits, &pages);
  if (pages == 0) return false;

  InStream* in = open_input(full_path);
  bool blank_page_added = Settings.Sided == 2 && pages % 2 == 1;
  if (blank_page_added) ++pages;
  Layout lay = start_layout(full_path, false, pages, Settings.Numbered ? digits + kNumberGap : 0);
  size_pages(widest_line(lay));
  lay_out_lines(in, lay);
  fill_last_page(lay);
  if (blank_page_added) write_blank_page(lay);
  close_input(in);
  if (lay.LineBreaks > 0 && !Settings.Quiet) console_note("#LineBreaks=%" PRId64, lay.LineBreaks);
  return true;
}

}  // namespace

bool paginate_file(const char* arg) {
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
