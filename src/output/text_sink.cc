#include "output/text_sink.h"

#include <string>
#include <vector>

#include "output/page_capture.h"
#include "output/sizes.h"
#include "platform/console.h"

namespace {

// The bytes that the files of the two sides would get of a range, with the
// page notes between them.
class TextCapture : public PageCapture {
 public:
  enum Kind { kEven = kEvenSide, kOdd = kOddSide, kNote };
  struct Piece {
    Kind kind;
    size_t len;
  };

  // Room for the most, which only the pages written take from the system.
  TextCapture() { bytes_.reserve(kCaptureLimit); }

  void begin_page(uint64_t, Side side) override { side_ = static_cast<Kind>(side); }
  void resume_page(uint64_t page_no, Side side, int) override { begin_page(page_no, side); }
  void end_page() override {}
  void put_line(Span lead, Span text) override;
  // A line too long to hold goes back to the thread that writes.
  void start_line(Span, Span) override { throw CaptureFull{}; }
  void add_to_line(Span) override { throw CaptureFull{}; }
  void end_line() override { throw CaptureFull{}; }
  void put_blank_lines(int count) override;
  void note_page(const char* text, size_t n) override { keep(kNote, text, n); }
  void clear() override {
    bytes_.clear();
    pieces_.clear();
  }

  // What was kept, in order: bytes holds the pieces one after the other.
  const std::string& bytes() const { return bytes_; }
  const std::vector<Piece>& pieces() const { return pieces_; }

 private:
  void keep(Kind kind, const char* bytes, size_t n);

  Kind side_ = kOdd;
  std::string bytes_;
  std::vector<Piece> pieces_;
};

void TextCapture::keep(Kind kind, const char* bytes, size_t n) {
  if (bytes_.size() + n > kCaptureLimit) throw CaptureFull{};
  if (pieces_.empty() || pieces_.back().kind != kind) pieces_.push_back({kind, 0});
  bytes_.append(bytes, n);
  pieces_.back().len += n;
}

// The bytes that write_line gives the file for the line.
void TextCapture::put_line(Span lead, Span text) {
  trim_line(lead, text);
  keep(side_, lead.chars, lead.len);
  keep(side_, text.chars, text.len);
  keep(side_, "\r\n", 2);
}

void TextCapture::put_blank_lines(int count) {
  for (int i = 0; i < count; ++i)
    keep(side_, "\r\n", 2);
}

class TextSink : public PageSink {
 public:
  TextSink(OutStream* even, OutStream* odd) : streams_{even, odd}, out_(odd) {}

  void begin_page(uint64_t, Side side) override { out_ = streams_[side]; }
  void resume_page(uint64_t page_no, Side side, int) override { begin_page(page_no, side); }
  void end_page() override {}
  void put_line(Span lead, Span text) override { write_line(out_, lead, text); }
  void put_body_line(Span lead, Span text) override { write_body_line(out_, lead, text); }
  void start_line(Span lead, Span text) override {
    ::start_line(out_, lead);
    ::add_to_line(out_, text);
  }
  void add_to_line(Span text) override { ::add_to_line(out_, text); }
  void end_line() override { ::end_line(out_); }
  void put_blank_lines(int count) override { write_blank_lines(out_, count); }

  bool takes_captures() const override { return true; }
  std::unique_ptr<PageCapture> new_capture() override { return std::make_unique<TextCapture>(); }
  void write_captured(PageCapture& capture) override;

 private:
  OutStream* streams_[2];  // by side
  OutStream* out_;         // of the page being written
};

void TextSink::write_captured(PageCapture& capture) {
  auto& kept = static_cast<TextCapture&>(capture);
  const char* at = kept.bytes().data();
  for (const TextCapture::Piece& piece : kept.pieces()) {
    if (piece.kind == TextCapture::kNote) {
      console_text(at, piece.len);
    } else {
      myfputs({at, piece.len}, streams_[piece.kind]);
    }
    at += piece.len;
  }
  kept.clear();
}

}  // namespace

std::unique_ptr<PageSink> new_text_sink(OutStream* even, OutStream* odd) {
  return std::make_unique<TextSink>(even, odd);
}
