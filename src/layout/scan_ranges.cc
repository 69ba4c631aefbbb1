#include "layout/scan_ranges.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "base/fatal.h"
#include "base/ordered_pool.h"
#include "input/instream.h"
#include "layout/layout.h"
#include "layout/sizes.h"
#include "platform/cpus.h"
#include "platform/files.h"
#include "settings/settings.h"

namespace {

// The count of one range, as if the range were a file of its own, or its
// failure.
struct RangeCount {
  Layout lay;
  int64_t bytes;   // read by the count
  Digest digest;   // of those bytes
  Utf8Check utf8;  // what they are as UTF-8, when that is asked
  std::exception_ptr failure;
  std::string report;  // what fatal_error would have printed
};

// Counts length bytes from offset, or all from offset on for length -1. A
// failure is kept for the thread that joins the counts, which reports the
// first in file order; nothing is printed here.
void count_range(const InputFile* file, int64_t offset, int64_t length, bool check_utf8,
                 RangeCount* r) {
  keep_fatal_reports(&r->report);
  InStream* in = nullptr;
  try {
    r->utf8 = Utf8Check{};
    in = open_input_range(file, offset, length, check_utf8 ? &r->utf8 : nullptr);
    lay_out_lines(in, r->lay);
    // A range ends at a line's start, or where the file does.
    end_utf8_check(r->utf8);
    r->bytes = in->read;
    r->digest = in->digest;
  } catch (...) {
    r->failure = std::current_exception();
  }
  if (in != nullptr) close_input(in);
  keep_fatal_reports(nullptr);
}

constexpr int64_t kNoLineStart = -1;
constexpr int64_t kUnreadable = -2;

// The offset just after the first LF at or after from and before limit:
// kNoLineStart when there is none, kUnreadable when the file cannot be read.
int64_t line_start_after(int handle, int64_t from, int64_t limit) {
  if (from >= limit) return kNoLineStart;
  char block[kSplitBlockSize];
  // Nearly every line ends within the first few bytes; a long one is read on
  // in whole blocks.
  size_t first = kSplitBlockSize / 16;
  for (int64_t at = from; at < limit;) {
    size_t size = at == from ? first : kSplitBlockSize;
    size_t want = static_cast<size_t>(std::min<int64_t>(limit - at, static_cast<int64_t>(size)));
    long got = read_file_at(handle, block, want, at);
    if (got <= 0) return kUnreadable;
    const void* lf = std::memchr(block, '\n', static_cast<size_t>(got));
    if (lf != nullptr) return at + (static_cast<const char*>(lf) - block) + 1;
    at += got;
  }
  return kNoLineStart;
}

// Splits a file of size bytes into count ranges that begin at line starts, or
// fewer: when a line spans a nominal start, the range before it takes it
// whole. Returns the starts and then size; only {0, size} when the file
// cannot be read for the split: it is counted in one pass, which meets the
// failure in its turn.
std::vector<int64_t> split_file(int handle, int64_t size, int64_t count) {
  std::vector<int64_t> starts = {0};
  starts.reserve(static_cast<size_t>(count) + 1);
  for (int64_t k = 1; k < count; ++k) {
    // The LF may stand at the byte before the nominal start, never at the
    // byte before the next, so that no two ranges start after one LF.
    int64_t from = std::max(size * k / count - 1, starts.back());
    int64_t start = line_start_after(handle, from, size * (k + 1) / count - 1);
    if (start == kUnreadable) {
      starts.resize(1);
      break;
    }
    if (start > starts.back()) starts.push_back(start);
  }
  starts.push_back(size);
  return starts;
}

// The slot at which the page after the one holding slot begins, as a form
// feed's page break finds it.
int64_t next_page_start(int64_t slot) {
  return slot + Settings.BodyLines - (slot - 1) % Settings.BodyLines;
}

// Adds the count of range, which follows what lay has counted, to lay.
void join_count(Layout& lay, const Layout& range) {
  if (range.FirstBreakSlot == 0) {
    lay.BodyLineNo += range.BodyLineNo - 1;
  } else {
    int64_t at_break = lay.BodyLineNo + range.FirstBreakSlot - 1;
    if (lay.FirstBreakSlot == 0) lay.FirstBreakSlot = at_break;
    lay.BodyLineNo =
        next_page_start(at_break) + (range.BodyLineNo - next_page_start(range.FirstBreakSlot));
  }
  lay.LineNo += range.LineNo - 1;
  lay.TextSlots += range.TextSlots;
  lay.LineBreaks += range.LineBreaks;
  lay.TabOverflow = lay.TabOverflow || range.TabOverflow;
}

RangeStart range_start(int64_t offset, const Layout& lay) {
  return {offset, lay.BodyLineNo, lay.LineNo, lay.TextSlots};
}

}  // namespace

int scan_threads(int64_t size) {
  const char* asked = std::getenv("QUIRLO_SCAN_THREADS");
  if (asked != nullptr && *asked != '\0') {
    int n = std::atoi(asked);
    return n < 1 ? 1 : n > kMaxScanThreads ? kMaxScanThreads : n;
  }
  if (size < kThreadedScanMin) return 1;
  // Threads beyond the CPUs that the process may use would only wait their
  // turn; on one CPU the pass over the file is all the work there is.
  int cpus = usable_cpus();
  return cpus < 2 ? 1 : cpus < kMaxScanThreads ? cpus : kMaxScanThreads;
}

int64_t count_file_slots(const InputFile* file, Layout& lay, std::vector<RangeStart>* ranges,
                         Digest* digest, Utf8Check* utf8) {
  ranges->clear();
  int64_t size = regular_file_size(file->handle);
  int threads = scan_threads(size);
  std::vector<int64_t> starts;
  if (threads > 1 && size > 0) {
    int64_t count = std::max<int64_t>(threads, (size + kRangeSize - 1) / kRangeSize);
    starts = split_file(file->handle, size, count);
  }
  if (starts.size() < 3) {
    InStream* in = open_input_range(file, 0, -1, utf8);
    lay_out_lines(in, lay);
    if (utf8 != nullptr) end_utf8_check(*utf8);
    int64_t bytes = in->read;
    *digest = in->digest;
    close_input(in);
    return bytes;
  }
  *digest = Digest{};
  size_t jobs = starts.size() - 1;
  size_t window = static_cast<size_t>(threads) * 2;
  std::vector<RangeCount> counts(window);
  const Layout fresh = lay;
  auto work = [&](size_t k) {
    RangeCount& c = counts[k % window];
    c.lay = fresh;
    c.failure = nullptr;
    c.report.clear();
    // The last range goes on to the real end of the data, wherever the size
    // said it was.
    int64_t length = k + 1 == jobs ? -1 : starts[k + 1] - starts[k];
    count_range(file, starts[k], length, utf8 != nullptr, &c);
  };
  int64_t end = size;
  auto take = [&](size_t k) {
    RangeCount& c = counts[k % window];
    if (c.failure) {
      ranges->clear();
      if (!c.report.empty()) fatal_error("%s", c.report.c_str());
      std::rethrow_exception(c.failure);
    }
    ranges->push_back(range_start(starts[k], lay));
    join_count(lay, c.lay);
    *digest = join_digests(*digest, c.digest);
    if (utf8 != nullptr) {
      utf8->invalid = utf8->invalid || c.utf8.invalid;
      utf8->multibyte = utf8->multibyte || c.utf8.multibyte;
    }
    if (k + 1 == jobs) end = starts[k] + c.bytes;
  };
  ranges->reserve(jobs + 1);
  run_in_order(threads, jobs, window, work, take);
  ranges->push_back(range_start(end, lay));
  return end;
}
