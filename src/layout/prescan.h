// The pre-scan: reads a file once before its layout to refuse what is not
// plain text and to count the pages and the digits of the line numbers.

#ifndef QUIRLO_LAYOUT_PRESCAN_H_
#define QUIRLO_LAYOUT_PRESCAN_H_

#include <cstdint>
#include <vector>

#include "input/digest.h"
#include "input/instream.h"
#include "layout/scan_ranges.h"
#include "platform/files.h"

// What the pre-scan found, for the layout that follows it.
struct Prescan {
  uint64_t pages;      // that the layout will write, at least 1; 0: not plain text
  int digits;          // of the number of body slots that will hold text, at least 1
  int64_t slots;       // body slots, blank ones included
  int64_t text_slots;  // body slots that hold text
  FileStamp stamp;     // the file as it was read; the layout must find it so
  int64_t bytes;       // counted, to the real end of the data: what the layout reads
  Digest digest;       // of those bytes, which the layout must read again
  // Where each range of a file counted by ranges begins, then the file's end;
  // empty for a file counted in one pass.
  std::vector<RangeStart> ranges;
};

// Counts file as the layout will lay it out, by the columns of UTF-8 text or
// by bytes, as Settings.Utf8Switch asks or, without either switch, as the
// file is; Settings.Utf8 tells which from here on. A file that is not plain
// text gets page count 0 and a note on the console. Ends
// the run for a form feed that does not begin a line, and for a line whose
// TABs take it past 255 characters.
Prescan prescan_file(const InputFile* file);

#endif  // QUIRLO_LAYOUT_PRESCAN_H_
