#include "run/paginate.h"

#include <cinttypes>
#include <cstring>

#include "compose/date_stamps.h"
#include "compose/header_footer.h"
#include "input/instream.h"
#include "input/lookup.h"
#include "layout/emit.h"
#include "layout/layout.h"
#include "layout/prescan.h"
#include "output/outstream.h"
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
// both output files hold the same number of sheets.
void write_blank_page(Layout& lay) {
  fill_chars(lay.MarginText, ' ', Settings.EvenMargin);
  emit_header_footer(kPageTop, lay.FullPath, lay.PageNo, lay.PageCount, 0, lay.MarginText);
  put_blank_lines(Settings.BodyLines, 0);
  emit_header_footer(kPageBottom, lay.FullPath, lay.PageNo, lay.PageCount, 0, lay.MarginText);
  note_page(lay.PageNo);
}

void paginate_found(const char* full_path) {
  console_note("\r\n%s: ", full_path);
  int digits = 0;
  uint64_t pages = 0;
  prescan_file(full_path, &digits, &pages);
  if (pages == 0) return;

  Settings.OutputProduced = true;
  InStream* in = open_input(full_path);
  bool blank_page_added = Settings.Sided == 2 && pages % 2 == 1;
  if (blank_page_added) ++pages;
  Layout lay = start_layout(full_path, false, pages, Settings.Numbered ? digits + 2 : 0);
  lay_out_lines(in, lay);
  fill_last_page(lay);
  if (blank_page_added) write_blank_page(lay);
  close_input(in);
  if (lay.LineBreaks > 0) console_note("#LineBreaks=%" PRId64, lay.LineBreaks);
}

}  // namespace

void paginate_file(const char* arg) {
  FoundFile found[kMaxFound];
  int count = find_input_files(arg, found);
  if (count == 0) {
    console_note("\r\nNo matching file name for \"%s\".", arg);
    return;
  }
  size_t dir_len = dir_part_length(arg);
  for (int i = 0; i < count; ++i) {
    char full_path[kFullPathSize];
    std::memcpy(full_path, arg, dir_len);
    std::strcpy(full_path + dir_len, found[i].name);
    format_file_time(found[i]);
    paginate_found(full_path);
  }
}
