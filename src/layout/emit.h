// The page model: the layout state of one file, and the steps that open a
// page, put a line in its next body slot and close the page. Every page, the
// blank page that evens out two-sided printing included, goes through them.

#ifndef QUIRLO_LAYOUT_EMIT_H_
#define QUIRLO_LAYOUT_EMIT_H_

#include <cstdint>

#include "compose/sizes.h"
#include "output/page_sink.h"
#include "settings/settings.h"
#include "text/pstring.h"

struct Layout {
  bool counting;  // count the slots, write nothing
  // writing: where the pages go; and where the lines of the open page go,
  // pages_to for a page of the list, otherwise a sink that keeps nothing
  PageSink* pages_to;
  PageSink* sink;
  const char* FullPath;
  uint64_t PageCount;
  int NumWidth;        // the number field with its gap; 0 without numbers
  int64_t BodyLineNo;  // the next body slot, counted over the whole file
  int64_t LineNo;      // the number of the next source line
  uint64_t PageNo;
  // The page that is open: its side and its margin, as a number of blanks and
  // as text.
  Side PageSide;
  int PageMargin;
  char MarginText[kMarginTextSize];
  int64_t LineBreaks;
  int64_t TextSlots;  // counting: slots that hold text, whole lines and pieces
  bool TabOverflow;   // counting: some line's TABs take it past 255 characters
  // counting: BodyLineNo at the first form feed, before its page break; 0
  // before one. From there on the slots depend only on the page start.
  int64_t FirstBreakSlot;
  // writing: the slots and text slots that the pre-scan counted. A file that
  // needs more has changed since, and the run ends before its pages could
  // show what the headers do not count.
  int64_t SlotLimit;
  int64_t TextSlotLimit;
};

// A layout that counts when sink is null, and otherwise writes to sink.
Layout start_layout(const char* full_path, PageSink* sink, uint64_t page_count, int num_width);

// The widest line that the pages of the file can hold, in columns: the
// widest margin of the sides printed, then a body line (number field and
// text) or a header or footer line.
int widest_line(const Layout& lay);

// Sets lay where a layout that has filled body_line_no - 1 slots, with text in
// text_slots of them, stands before source line line_no: on the page that
// holds the slot, open when the slot does not begin it. For a layout that
// starts inside a file.
void resume_layout(Layout& lay, int64_t body_line_no, int64_t line_no, int64_t text_slots);

// Page PageNo begins on side: the sink is told, the margin fixed, the top
// block written.
void open_page(Layout& lay, Side side);

// Page PageNo ends: its bottom block is written, the sink told, the page
// reported on the console, and PageNo moves on.
void close_page(Layout& lay);

// Puts line in the next body slot, opening a page before the slot that begins
// one and closing it after the slot that ends one. The slot shows the margin,
// the number field (LineNo when numbered and show_number) and the line.
// advance: the line ends a source line.
void emit_line(Layout& lay, Span line, bool advance, bool show_number);

// emit_line in parts, for a source line that a CR keeps whole however long it
// is: begin_long_line puts the first of its text in the next slot,
// add_to_long_line adds to it, end_long_line adds the last and closes the
// line, which ends its source line when advance is true. The page gets what
// emit_line would give.
void begin_long_line(Layout& lay, Span text, bool show_number);
void add_to_long_line(Layout& lay, Span text);
void end_long_line(Layout& lay, Span text, bool advance);

#endif  // QUIRLO_LAYOUT_EMIT_H_
