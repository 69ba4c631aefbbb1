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
#include "output/output_set.h"
#include "platform/console.h"
#include "settings/settings.h"

namespace {

// The even page that makes the page count even in two-sided printing, so that
// both output files hold the same number of sheets. It goes to the even side
// also as page 1, after an empty file.
void write_blank_page(Layout& lay) {
  open_page(lay, kEvenSide);
  lay.sink->put_blank_lines(Settings.BodyLines);
  close_page(lay);
}

// The console note that a file's pages follow.
void announce(const char* name) {
  if (!Settings.Quiet) console_note("\r\n%s: ", name);
}

// Lays out file, which the notes and the pages call by its name, to sink.
FileOutcome paginate_open(const InputFile* file, PageSink* sink) {
  Prescan scan = prescan_file(file);
  uint64_t pages = scan.pages;
  if (pages == 0) return kFileNotPlainText;

  // The layout reads what the pre-scan counted, and no byte that was added
  // since.
  bool by_ranges = !scan.ranges.empty() && sink->takes_captures();
  InStream* in = by_ranges ? nullptr : open_input_range(file, 0, scan.bytes);
  bool blank_page_added = Settings.Sided == 2 && pages % 2 == 1;
  if (blank_page_added) ++pages;
  Layout lay =
      start_layout(file->name, sink, pages, Settings.Numbered ? scan.digits + kNumberGap : 0);
  lay.SlotLimit = scan.slots;
  lay.TextSlotLimit = scan.text_slots;
  sink->size_pages(widest_line(lay));
  if (by_ranges) {
    lay_out_ranges(file, scan.ranges, scan.stamp, scan.digest, lay);
  } else {
    lay_out_lines(in, lay);
    require_unchanged(in, file, scan.stamp, scan.digest);
  }
  fill_last_page(lay);
  if (blank_page_added) write_blank_page(lay);
  if (in != nullptr) close_input(in);
  if (lay.LineBreaks > 0 && !Settings.Quiet) console_note("#LineBreaks=%" PRId64, lay.LineBreaks);
  // An empty file gives no page, or in two-sided printing the blank page 1.
  uint64_t last_written = scan.slots > 0 ? pages : blank_page_added ? 1 : 0;
  bool listed = Settings.Pages.count == 0 || selects_any(Settings.Pages, 1, last_written);
  return listed ? kFileLaidOut : kFileNoPageListed;
}

// The file at path, opened once for all its reads.
FileOutcome paginate_found(const char* path, PageSink* sink) {
  announce(path);
  InputFile* file = open_text_file(path);
  FileOutcome outcome = paginate_open(file, sink);
  close_input_file(file);
  return outcome;
}

// Standard input has no file time: its pages show the run's.
FileOutcome paginate_stdin(PageSink* sink) {
  InputFile* file = spool_stdin();
  set_file_time_to_print_time();
  announce(kStdinName);
  FileOutcome outcome = paginate_open(file, sink);
  close_input_file(file);
  return outcome;
}

}  // namespace

FileOutcome paginate_file(const char* arg, const OutputSet& outputs) {
  if (std::strcmp(arg, kStdinName) == 0) return paginate_stdin(outputs.sink.get());
  FoundFile found;
  if (!find_input_file(arg, kFixedOutputNames, &found)) {
    console_note("\r\nNo matching file name for \"%s\".", arg);
    return kFileMissing;
  }
  format_file_time(found);
  return paginate_found(arg, outputs.sink.get());
}
