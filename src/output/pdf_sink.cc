#include "output/pdf_sink.h"

#include <string>
#include <vector>

#include "output/page_capture.h"
#include "output/sizes.h"
#include "platform/console.h"
#include "settings/settings.h"

namespace {

// The pages of a range as a worker builds them: each page, or the part of a
// page that the range holds, compressed as it ends, with the page notes
// between them.
class PdfCapture : public PageCapture {
 public:
  struct Piece {
    PdfPart part;      // of a page, or
    std::string note;  // the console note of one
    bool ends_page;    // the part is the last of its page
  };

  explicit PdfCapture(PdfPages* document) : page_(new_pdf_page(document)) {}
  ~PdfCapture() override { free_pdf_page(page_); }

  void begin_page(uint64_t, Side) override { row_ = 0; }
  void resume_page(uint64_t, Side, int row) override { row_ = row; }
  void end_page() override { finish_part(true); }
  void put_line(Span lead, Span text) override { build_pdf_line(page_, row_++, lead, text); }
  // A line too long to hold is drawn by the thread that writes.
  void start_line(Span, Span) override { throw CaptureFull{}; }
  void add_to_line(Span) override { throw CaptureFull{}; }
  void end_line() override { throw CaptureFull{}; }
  void put_blank_lines(int count) override { row_ += count; }
  void note_page(const char* text, size_t n) override;
  // The part of the page that the range leaves open is written before the
  // next range goes on with the page.
  void finish_range() override { finish_part(false); }
  void clear() override;
  const std::vector<Piece>& pieces() const { return pieces_; }
  size_t count() const { return kept_; }

 private:
  Piece& next_piece();
  void finish_part(bool ends_page);

  PdfPage* page_;
  int row_ = 0;
  // The pieces, kept for the next range once written: their buffers keep
  // their room.
  std::vector<Piece> pieces_;
  size_t kept_ = 0;
  size_t used_ = 0;  // bytes kept
};

PdfCapture::Piece& PdfCapture::next_piece() {
  if (kept_ == pieces_.size()) pieces_.emplace_back();
  Piece& piece = pieces_[kept_++];
  piece.note.clear();
  return piece;
}

void PdfCapture::finish_part(bool ends_page) {
  Piece& piece = next_piece();
  finish_pdf_part(page_, &piece.part);
  piece.ends_page = ends_page;
  used_ += piece.part.packed.size();
  if (used_ > kCaptureLimit) throw CaptureFull{};
}

void PdfCapture::clear() {
  // What the builder holds of a range given back goes too.
  drop_pdf_part(page_);
  kept_ = 0;
  used_ = 0;
}

void PdfCapture::note_page(const char* text, size_t n) {
  Piece& piece = next_piece();
  piece.part.empty = true;
  piece.part.packed.clear();
  piece.ends_page = false;
  piece.note.assign(text, n);
}

class PdfSink : public PageSink {
 public:
  explicit PdfSink(PdfPages* document) : document_(document) {}

  // Told for every file: its pages begin a sheet of their own.
  void size_pages(int columns) override {
    begin_pdf_file(document_);
    set_pdf_grid(document_, columns, Settings.PageHeight);
  }
  void begin_page(uint64_t, Side) override { row_ = 0; }
  void resume_page(uint64_t, Side, int row) override { row_ = row; }
  void end_page() override { end_pdf_page(document_); }
  void put_line(Span lead, Span text) override {
    draw_pdf_line(document_, row_, lead, text);
    ++row_;
  }
  void start_line(Span lead, Span text) override {
    draw_pdf_line_start(document_, row_, lead, text);
  }
  void add_to_line(Span text) override { draw_pdf_line_more(document_, text); }
  void end_line() override {
    draw_pdf_line_end(document_);
    ++row_;
  }
  void put_blank_lines(int count) override { row_ += count; }

  bool takes_captures() const override { return true; }
  std::unique_ptr<PageCapture> new_capture() override {
    return std::make_unique<PdfCapture>(document_);
  }
  void write_captured(PageCapture& capture) override;

 private:
  PdfPages* document_;
  int row_ = 0;  // of the page, that the next line takes
};

void PdfSink::write_captured(PageCapture& capture) {
  auto& kept = static_cast<PdfCapture&>(capture);
  // What this thread drew of the page before comes before the range's parts.
  end_pdf_part(document_);
  for (size_t i = 0; i < kept.count(); ++i) {
    const PdfCapture::Piece& piece = kept.pieces()[i];
    if (!piece.note.empty()) {
      console_text(piece.note.data(), piece.note.size());
      continue;
    }
    append_pdf_part(document_, piece.part);
    if (piece.ends_page) end_pdf_page(document_);
  }
  kept.clear();
}

}  // namespace

std::unique_ptr<PageSink> new_pdf_sink(PdfPages* document) {
  return std::make_unique<PdfSink>(document);
}
