#include "layout/layout_ranges.h"

#include <exception>
#include <memory>
#include <string>

#include "base/fatal.h"
#include "base/ordered_pool.h"
#include "input/instream.h"
#include "layout/layout.h"
#include "output/page_capture.h"

namespace {

// The pages of one range, waiting to be written, or its failure.
struct RangePages {
  std::unique_ptr<PageCapture> pages;
  int64_t LineBreaks;
  Digest digest;   // of the range's bytes
  bool too_large;  // to hold: the thread that writes lays the range out
  std::exception_ptr failure;
  std::string report;  // what fatal_error would have printed
};

// Lays out the range of in that begins at from and ends where to begins, to
// sink. Returns its line breaks; the digest of its bytes is in->digest.
int64_t lay_out_range_lines(InStream* in, const Layout& fresh, PageSink* sink,
                            const RangeStart& from, const RangeStart& to) {
  Layout lay = fresh;
  lay.pages_to = lay.sink = sink;
  resume_layout(lay, from.BodyLineNo, from.LineNo, from.TextSlots);
  lay.SlotLimit = to.BodyLineNo - 1;
  lay.TextSlotLimit = to.TextSlots;
  lay_out_lines(in, lay);
  // Fewer slots, or bytes, than counted: the file has changed since.
  if (lay.BodyLineNo != to.BodyLineNo || lay.TextSlots != to.TextSlots || in->unread > 0) {
    input_changed(lay.FullPath);
  }
  return lay.LineBreaks;
}

// Lays out a range on a thread that does not write. What it writes and notes
// is kept for the thread that writes, and so is a failure.
void lay_out_range(const InputFile* file, const Layout& fresh, const RangeStart& from,
                   const RangeStart& to, RangePages* r) {
  r->too_large = false;
  r->failure = nullptr;
  r->report.clear();
  keep_fatal_reports(&r->report);
  InStream* in = nullptr;
  try {
    in = open_input_range(file, from.offset, to.offset - from.offset);
    r->LineBreaks = lay_out_range_lines(in, fresh, r->pages.get(), from, to);
    r->pages->finish_range();
    r->digest = in->digest;
  } catch (const CaptureFull&) {
    // The thread that writes lays the range out again, from its start.
    r->pages->clear();
    r->too_large = true;
  } catch (...) {
    r->failure = std::current_exception();
  }
  if (in != nullptr) close_input(in);
  keep_fatal_reports(nullptr);
}

// Lays out a range on this thread, straight to the outputs. Its line breaks
// and digest go to r.
void lay_out_range_here(const InputFile* file, const Layout& fresh, const RangeStart& from,
                        const RangeStart& to, RangePages* r) {
  InStream* in = open_input_range(file, from.offset, to.offset - from.offset);
  r->LineBreaks = lay_out_range_lines(in, fresh, fresh.pages_to, from, to);
  r->digest = in->digest;
  close_input(in);
}

}  // namespace

void lay_out_ranges(const InputFile* file, const std::vector<RangeStart>& ranges,
                    const FileStamp& stamp, Digest counted, Layout& lay) {
  const RangeStart& end = ranges.back();
  int threads = scan_threads(end.offset);
  // Room for each thread's range and for two more, so that none waits while
  // this thread writes.
  size_t window = static_cast<size_t>(threads) + 2;
  std::vector<RangePages> pages(window);
  for (RangePages& r : pages)
    r.pages = lay.pages_to->new_capture();
  const Layout fresh = lay;
  int64_t line_breaks = 0;
  Digest read;
  auto work = [&](size_t k) {
    lay_out_range(file, fresh, ranges[k], ranges[k + 1], &pages[k % window]);
  };
  auto take = [&](size_t k) {
    RangePages& r = pages[k % window];
    if (r.too_large) {
      lay_out_range_here(file, fresh, ranges[k], ranges[k + 1], &r);
    } else {
      lay.pages_to->write_captured(*r.pages);
      if (r.failure) {
        if (!r.report.empty()) fatal_error("%s", r.report.c_str());
        std::rethrow_exception(r.failure);
      }
    }
    line_breaks += r.LineBreaks;
    read = join_digests(read, r.digest);
  };
  run_in_order(threads, ranges.size() - 1, window, work, take);
  resume_layout(lay, end.BodyLineNo, end.LineNo, end.TextSlots);
  lay.LineBreaks = line_breaks;
  require_unchanged(file, stamp, counted, read);
}
