// Where the pages of the layout go: one small interface with one
// implementation for each kind of output (the text files, the PDF, the pages
// of a range that a thread lays out for another to write). The sink is chosen
// once for the run (output/output_set.h) and handed down; the layout tells it
// where each page begins and ends, so that no output counts rows to find out.

#ifndef QUIRLO_OUTPUT_PAGE_SINK_H_
#define QUIRLO_OUTPUT_PAGE_SINK_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "settings/settings.h"
#include "text/pstring.h"

class PageCapture;

class PageSink {
 public:
  virtual ~PageSink() = default;

  // The widest line of the pages from here on, in columns: a drawn page is
  // laid out to hold it. Told before the first page of every file.
  virtual void size_pages(int columns) { (void)columns; }

  // Page page_no begins on side: every line until end_page belongs to it.
  virtual void begin_page(uint64_t page_no, Side side) = 0;
  virtual void end_page() = 0;

  // The lines from here on belong to page page_no on side, which began
  // elsewhere, row lines of it before them: a range laid out apart can begin
  // and end inside a page.
  virtual void resume_page(uint64_t page_no, Side side, int row) = 0;

  // The line made of lead and then text, without its trailing white space,
  // as the next line of the page. lead and text are never joined first.
  virtual void put_line(Span lead, Span text) = 0;

  // put_line for a body line, whose lead lies at the start of a buffer of
  // kBodyLeadSize bytes (output/sizes.h), which may be copied whole.
  // REQUIRES: lead.len <= kBodyLeadSize; lead.chars holds kBodyLeadSize bytes.
  virtual void put_body_line(Span lead, Span text) { put_line(lead, text); }

  // A line too long to hold, in parts: its lead and the first of its text,
  // then more text, then its end. The page gets what put_line would give the
  // whole line.
  virtual void start_line(Span lead, Span text) = 0;
  virtual void add_to_line(Span text) = 0;
  virtual void end_line() = 0;

  // count empty lines, as count calls of put_line would give.
  virtual void put_blank_lines(int count) = 0;

  // The console note of a page that has ended, in its order with the pages.
  virtual void note_page(const char* text, size_t n);

  // Whether the pages of this sink may be laid out in ranges on other
  // threads, each range into a capture of the kind this sink takes
  // (output/page_capture.h, new_capture) that write_captured gives it in its
  // turn. A sink that says no gets every page from the thread that writes.
  virtual bool takes_captures() const { return false; }
  // REQUIRES: takes_captures().
  virtual std::unique_ptr<PageCapture> new_capture();

  // Gives this sink the pages and notes that capture keeps, in their order,
  // and empties it. REQUIRES: capture comes from this sink's new_capture.
  virtual void write_captured(PageCapture& capture) { (void)capture; }
};

// A sink that keeps nothing, for the pages that are laid out but not written.
PageSink& discarding_sink();

#endif  // QUIRLO_OUTPUT_PAGE_SINK_H_
