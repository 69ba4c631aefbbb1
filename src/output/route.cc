#include "output/route.h"

#include <string>

#include "output/outstream.h"
#include "output/paper_size.h"
#include "output/pdf_pages.h"
#include "output/sizes.h"
#include "platform/console.h"
#include "text/strings.h"

namespace {

// The stream of each side; one-sided printing routes both to QUIRLO.OUT.
OutStream* routes[2] = {nullptr, nullptr};

// With -pdf: the document, and the row of the page being drawn that the
// next line takes. Every page has PageHeight lines, so the row alone tells
// where a page ends.
PdfPages* document = nullptr;
int row = 0;

void next_rows(int count) {
  row += count;
  while (row >= Settings.PageHeight) {
    end_pdf_page(document);
    row -= Settings.PageHeight;
  }
}

// Draws what the text outputs would write of the line: all up to its
// trailing white space.
void draw_line(Span lead, Span text) {
  text.len = trimmed_length(text.chars, text.len);
  draw_pdf_line(document, row, lead, text);
  next_rows(1);
}

thread_local PageCapture* capture = nullptr;

void keep(PageCapture::Kind kind, const char* bytes, size_t n) {
  if (capture->bytes.size() + n > kCaptureLimit) throw CaptureFull{};
  if (capture->pieces.empty() || capture->pieces.back().kind != kind) {
    capture->pieces.push_back({kind, 0});
  }
  capture->bytes.append(bytes, n);
  capture->pieces.back().len += n;
}

// The bytes that write_line gives the file for the line.
void keep_line(Span lead, Span text, Side side) {
  auto kind = static_cast<PageCapture::Kind>(side);
  trim_line(lead, text);
  keep(kind, lead.chars, lead.len);
  keep(kind, text.chars, text.len);
  keep(kind, "\r\n", 2);
}

// Keeps or draws the line when the calling thread captures or the pages are
// drawn; false leaves it to the text output of side.
bool took_line(Span lead, Span text, Side side) {
  if (capture != nullptr) {
    keep_line(lead, text, side);
  } else if (document != nullptr) {
    draw_line(lead, text);
  } else {
    return false;
  }
  return true;
}

}  // namespace

void capture_pages(PageCapture* to) {
  // Room for the most, which only the pages written take from the system.
  if (to != nullptr) to->bytes.reserve(kCaptureLimit);
  capture = to;
}

bool capture_note(const char* text, size_t n) {
  if (capture == nullptr) return false;
  keep(PageCapture::kNote, text, n);
  return true;
}

void write_captured(PageCapture& captured) {
  const char* at = captured.bytes.data();
  for (const PageCapture::Piece& piece : captured.pieces) {
    if (piece.kind == PageCapture::kNote) {
      console_text(at, piece.len);
    } else {
      myfputs({at, piece.len}, routes[piece.kind]);
    }
    at += piece.len;
  }
  captured.bytes.clear();
  captured.pieces.clear();
}

void open_outputs(int sided, bool pdf, const char* title) {
  if (pdf) {
    document = open_pdf(kPdfName, system_paper(), {title});
    row = 0;
  } else if (sided == 1) {
    routes[kEvenSide] = routes[kOddSide] = open_output(kOutName);
  } else {
    routes[kEvenSide] = open_output(kEvenName);
    routes[kOddSide] = open_output(kOddName);
  }
}

void size_pages(int columns) {
  if (document != nullptr) set_pdf_grid(document, columns, Settings.PageHeight);
}

void close_outputs() {
  if (document != nullptr) {
    PdfPages* pdf = document;
    document = nullptr;
    close_pdf(pdf);
  }
  OutStream* even = routes[kEvenSide];
  OutStream* odd = routes[kOddSide];
  routes[kEvenSide] = routes[kOddSide] = nullptr;
  if (even != nullptr) close_output(even);
  if (odd != nullptr && odd != even) close_output(odd);
}

void release_outputs() {
  routes[kEvenSide] = routes[kOddSide] = nullptr;
  document = nullptr;
  release_pdf();
  release_output_streams();
}

void put_line(Span line, Side side) {
  put_line({line.chars, 0}, line, side);
}

void put_line(Span lead, Span text, Side side) {
  if (!took_line(lead, text, side)) write_line(routes[side], lead, text);
}

void put_body_line(Span lead, Span text, Side side) {
  if (!took_line(lead, text, side)) write_body_line(routes[side], lead, text);
}

void put_body_line_start(Span lead, Span text, Side side) {
  if (capture != nullptr) throw CaptureFull{};
  if (document != nullptr) {
    draw_pdf_line_start(document, row, lead, text);
    return;
  }
  start_line(routes[side], lead);
  add_to_line(routes[side], text);
}

void put_body_line_more(Span text, Side side) {
  if (document != nullptr) {
    draw_pdf_line_more(document, text);
    return;
  }
  add_to_line(routes[side], text);
}

void put_body_line_end(Side side) {
  if (document != nullptr) {
    draw_pdf_line_end(document);
    next_rows(1);
    return;
  }
  end_line(routes[side]);
}

void put_blank_lines(int count, Side side) {
  if (capture != nullptr) {
    for (int i = 0; i < count; ++i)
      keep(static_cast<PageCapture::Kind>(side), "\r\n", 2);
    return;
  }
  if (document != nullptr) {
    next_rows(count);
    return;
  }
  write_blank_lines(routes[side], count);
}
