// The layout of a file that the pre-scan counted by ranges. A few threads lay
// the ranges out apart, each from the slot, line and page at which the
// pre-scan found it to begin, while this thread writes their pages and notes
// in file order; a range whose pages are too many to hold, it lays out itself
// in its turn. The files, the console and the failure that comes first are
// what one pass over the file gives.

#ifndef QUIRLO_LAYOUT_LAYOUT_RANGES_H_
#define QUIRLO_LAYOUT_LAYOUT_RANGES_H_

#include <vector>

#include "input/digest.h"
#include "input/instream.h"
#include "layout/emit.h"
#include "layout/scan_ranges.h"
#include "platform/files.h"

// Lays out file range by range, as lay_out_lines lays out the whole, and
// leaves lay where the last range ends. Ends the run as lay_out_lines does,
// and as require_unchanged does when the file is no longer as stamp
// describes it or its bytes are not those of which counted is the digest.
// REQUIRES: lay comes from start_layout for writing; ranges from
// count_file_slots, not empty; lay.sink->takes_captures().
void lay_out_ranges(const InputFile* file, const std::vector<RangeStart>& ranges,
                    const FileStamp& stamp, Digest counted, Layout& lay);

#endif  // QUIRLO_LAYOUT_LAYOUT_RANGES_H_
