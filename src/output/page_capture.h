// The pages of one range of a file, laid out by a thread that does not write:
// the bytes that the text files would get, with the page notes between them,
// in the order they came, so that the thread that writes can give the files
// and the console the same bytes in the same order as if it had laid the
// range out itself.

#ifndef QUIRLO_OUTPUT_PAGE_CAPTURE_H_
#define QUIRLO_OUTPUT_PAGE_CAPTURE_H_

#include <cstddef>
#include <string>
#include <vector>

#include "output/page_sink.h"

// What a capture throws for pages that it cannot hold: more than
// kCaptureLimit bytes, or a line too long to hold that comes in parts. The
// thread that writes then lays the range out itself.
struct CaptureFull {};

class PageCapture : public PageSink {
 public:
  enum Kind { kEven = kEvenSide, kOdd = kOddSide, kNote };
  struct Piece {
    Kind kind;
    size_t len;
  };

  // Room for the most, which only the pages written take from the system.
  PageCapture();

  void begin_page(uint64_t page_no, Side side) override;
  void end_page() override {}
  void put_line(Span lead, Span text) override;
  void start_line(Span lead, Span text) override;
  void add_to_line(Span text) override;
  void end_line() override;
  void put_blank_lines(int count) override;
  void note_page(const char* text, size_t n) override;

  // What was kept, in order: bytes holds the pieces one after the other.
  const std::string& bytes() const { return bytes_; }
  const std::vector<Piece>& pieces() const { return pieces_; }
  void clear();

 private:
  void keep(Kind kind, const char* bytes, size_t n);

  Kind side_ = kOdd;
  std::string bytes_;
  std::vector<Piece> pieces_;
};

#endif  // QUIRLO_OUTPUT_PAGE_CAPTURE_H_
