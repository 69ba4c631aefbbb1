// The pre-scan's count of a large file, in a few threads. The file is split at
// line starts into ranges; each range is counted on its own, as if it were a
// file of its own, and the counts are joined in file order. The slots that a
// range takes depend on where it starts only up to its first form feed, whose
// page break starts a page; from there on they are the same wherever the range
// starts. So the join gives what one pass over the whole file gives, and
// where each range starts, which lets the layout lay the ranges out apart.

#ifndef QUIRLO_LAYOUT_SCAN_RANGES_H_
#define QUIRLO_LAYOUT_SCAN_RANGES_H_

#include <cstdint>
#include <vector>

#include "input/digest.h"
#include "input/instream.h"
#include "layout/emit.h"

// Where a range begins, in the file and in the layout.
struct RangeStart {
  int64_t offset;
  int64_t BodyLineNo;
  int64_t LineNo;
  int64_t TextSlots;  // before the range
};

// The threads for the file of size bytes: more than one from kThreadedScanMin
// bytes on, and no more than the CPUs that the process may use. The
// environment variable QUIRLO_SCAN_THREADS, from 1 to kMaxScanThreads, sets
// their number for any file, so that tests can compare the two ways on small
// files.
int scan_threads(int64_t size);

// Counts the slots of file into lay as lay_out_lines counts them, and ends
// the run for the failure that comes first in the file. When the file was
// counted by ranges, *ranges holds where each begins, and an entry for the
// end of the file after them; otherwise it is left empty. *digest is that of
// the bytes counted, and with utf8 *utf8 tells what they are as UTF-8.
// Returns their number: all that the file held when read to its end, which
// for a file that grew since its size was taken is not that size.
// REQUIRES: lay comes from start_layout for counting; *utf8 is empty.
int64_t count_file_slots(const InputFile* file, Layout& lay, std::vector<RangeStart>* ranges,
                         Digest* digest, Utf8Check* utf8 = nullptr);

#endif  // QUIRLO_LAYOUT_SCAN_RANGES_H_
