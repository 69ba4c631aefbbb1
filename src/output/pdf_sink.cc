#include "output/pdf_sink.h"

#include <string>

#include "settings/settings.h"
#include "text/strings.h"

namespace {

class PdfSink : public PageSink {
 public:
  explicit PdfSink(PdfPages* document) : document_(document) {}

  void size_pages(int columns) override { set_pdf_grid(document_, columns, Settings.PageHeight); }
  void begin_page(uint64_t, Side) override { row_ = 0; }
  void end_page() override { end_pdf_page(document_); }
  void put_line(Span lead, Span text) override;
  void start_line(Span lead, Span text) override;
  void add_to_line(Span text) override { drawn_text_.append(text.chars, text.len); }
  void end_line() override;
  void put_blank_lines(int count) override { row_ += count; }

 private:
  PdfPages* document_;
  int row_ = 0;  // of the page, that the next line takes
  // A line drawn in parts is drawn whole at its end.
  std::string drawn_lead_;
  std::string drawn_text_;
};

// Draws what the text outputs would write of the line: all up to its
// trailing white space.
void PdfSink::put_line(Span lead, Span text) {
  text.len = trimmed_length(text.chars, text.len);
  draw_pdf_line(document_, row_, lead, text);
  ++row_;
}

void PdfSink::start_line(Span lead, Span text) {
  drawn_lead_.assign(lead.chars, lead.len);
  drawn_text_.assign(text.chars, text.len);
}

void PdfSink::end_line() {
  put_line({drawn_lead_.data(), drawn_lead_.size()}, {drawn_text_.data(), drawn_text_.size()});
  drawn_lead_.clear();
  drawn_text_.clear();
}

}  // namespace

std::unique_ptr<PageSink> new_pdf_sink(PdfPages* document) {
  return std::make_unique<PdfSink>(document);
}
