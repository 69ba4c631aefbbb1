// The pages of one range of a file, laid out by a thread that does not write:
// a sink that keeps what it is given, in the order it came, for the thread
// that writes to give its sink in its turn (PageSink::write_captured), so
// that the outputs and the console get the same bytes in the same order as
// if that thread had laid the range out itself. Each kind of sink that takes
// captures has a kind of capture of its own.

#ifndef QUIRLO_OUTPUT_PAGE_CAPTURE_H_
#define QUIRLO_OUTPUT_PAGE_CAPTURE_H_

#include "output/page_sink.h"

// What a capture throws for pages that it cannot hold: more than
// kCaptureLimit bytes, or a line too long to hold that comes in parts. The
// thread that writes then lays the range out itself.
struct CaptureFull {};

class PageCapture : public PageSink {
 public:
  // The range is laid out: what the capture keeps is complete, the page that
  // the range leaves open included, as far as it goes.
  virtual void finish_range() {}
  // Forgets what it keeps, for the next range.
  virtual void clear() = 0;
};

#endif  // QUIRLO_OUTPUT_PAGE_CAPTURE_H_
