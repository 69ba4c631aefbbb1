/*
 * Records lines, blank lines and notes as one run of bytes plus a list of pieces, each with its
 * kind and length; begin_page picks the side that the lines after it count to.
 */
#include "output/page_capture.h"

#include "output/outstream.h"
#include "output/sizes.h"

PageCapture::PageCapture() {
  bytes_.reserve(kCaptureLimit);
}

void PageCapture::keep(Kind kind, const char* bytes, size_t n) {
  // Tested before anything is added, so this throw leaves the bytes and pieces as they were.
  if (bytes_.size() + n > kCaptureLimit) throw CaptureFull{};
  // Neighbours of one kind share a piece.
  if (pieces_.empty() || pieces_.back().kind != kind) pieces_.push_back({kind, 0});
  bytes_.append(bytes, n);
  pieces_.back().len += n;
}

void PageCapture::begin_page(uint64_t, Side side) {
  side_ = static_cast<Kind>(side);
}

// The bytes that write_line gives the file for the line.
void PageCapture::put_line(Span lead, Span text) {
  trim_line(lead, text);
  keep(side_, lead.chars, lead.len);
  keep(side_, text.chars, text.len);
  keep(side_, "\r\n", 2);
}

void PageCapture::start_line(Span, Span) {
  throw CaptureFull{};
}

// Never reached: start_line has given the range back.
void PageCapture::add_to_line(Span) {
  throw CaptureFull{};
}
void PageCapture::end_line() {
  throw CaptureFull{};
}

void PageCapture::put_blank_lines(int count) {
  for (int i = 0; i < count; ++i)
    keep(side_, "\r\n", 2);
}

void PageCapture::note_page(const char* text, size_t n) {
  keep(kNote, text, n);
}

void PageCapture::clear() {
  bytes_.clear();
  pieces_.clear();
}
