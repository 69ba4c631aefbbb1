#include "output/text_sink.h"

#include "output/page_capture.h"
#include "platform/console.h"

namespace {

class TextSink : public PageSink {
 public:
  TextSink(OutStream* even, OutStream* odd) : streams_{even, odd}, out_(odd) {}

  void begin_page(uint64_t, Side side) override { out_ = streams_[side]; }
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
  void write_captured(PageCapture& capture) override;

 private:
  OutStream* streams_[2];  // by side
  OutStream* out_;         // of the page being written
};

void TextSink::write_captured(PageCapture& capture) {
  const char* at = capture.bytes().data();
  for (const PageCapture::Piece& piece : capture.pieces()) {
    if (piece.kind == PageCapture::kNote) {
      console_text(at, piece.len);
    } else {
      myfputs({at, piece.len}, streams_[piece.kind]);
    }
    at += piece.len;
  }
  capture.clear();
}

}  // namespace

std::unique_ptr<PageSink> new_text_sink(OutStream* even, OutStream* odd) {
  return std::make_unique<TextSink>(even, odd);
}
