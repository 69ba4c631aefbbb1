#include "output/pdf_sink.h"

#include "settings/settings.h"
#include "text/strings.h"

namespace {

class PdfSink : public PageSink {
 public:
  explicit PdfSink(PdfPages* document) : document_(document) {}

  void size_pages(int columns) override {
    set_pdf_grid(document_, columns, Settings.PageHeight);
  }
  void begin_page(uint64_t, Side) override { row_ = 0; }
  void end_page() override { end_pdf_page(document_); }
  void put_line(Span lead, Span text) override;
  void start_line(Span lead, Span text) override {
    draw_pdf_line_start(document_, row_, lead, text);
  }
  void add_to_line(Span text) override { draw_pdf_line_more(document_, text); }
  void end_line() override {
    draw_pdf_line_end(document_);
    ++row_;
  }
  void put_blank_lines(int count) override { row_ += count; }

 private:
  PdfPages* document_;
  int row_ = 0;  // of the page, that the next line takes
};

// Draws what the text outputs would write of the line: all up to its
// trailing white space.
void PdfSink::put_line(Span lead, Span text) {
  text.len = trimmed_length(text.chars, text.len);
  draw_pdf_line(document_, row_, lead, text);
  ++row_;
}

}  // namespace

std::unique_ptr<PageSink> new_pdf_sink(PdfPages* document) {
  return std::make_unique<PdfSink>(document);
}
