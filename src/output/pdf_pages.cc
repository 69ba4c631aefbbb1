#include "output/pdf_pages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "output/outstream.h"
#include "output/page_chars.h"
#include "output/pdf_objects.h"
#include "output/sizes.h"
#include "settings/settings.h"
#include "text/columns.h"
#include "text/strings.h"

namespace {

// No font chosen yet in the text object.
constexpr uint32_t kNoFont = ~0u;

// A row that no line is in: the next line is placed afresh.
constexpr int kNoRow = -2;

// Shifts smaller than this (thousandths of the size) are left out.
constexpr double kLeastShift = 0.0005;

// Room around a form object's glyphs: accents and wide glyphs reach past
// their advance.
constexpr double kFormMargin = 4;  // in font sizes

const char kCreator[] = "QUIRLO 1.4";

// Gaps of up to this many columns have their shift written once.
constexpr int kGapTexts = 32;

// How a line is being drawn into a content stream.
struct Ink {
  std::string* ops;
  int column = 0;        // of the next character
  int kept_columns = 0;  // up to the end of the last character that is no white space
  double pen = 0;        // the text position, in thousandths of the size from the line's start
  int pen_column = 0;    // the column that pen is at the start of, or -1
  bool in_array = false;
  bool in_string = false;
  // The columns of white space other than blanks (CR, VT, FF) after
  // kept_columns: they show as placeholders, unless they end the line.
  std::vector<int> white;
};

// What a one-byte character of one column is drawn as, learnt at its first
// use by a page builder: the common case, drawn without a look at its font.
struct ByteGlyph {
  bool known;
  bool plain;  // in the monospace font, as wide as a column, its own text
  char code[4];
  uint8_t code_len;
};

}  // namespace

struct PdfPage {
  PdfPages* pdf;
  PdfDeflater* deflater;
  std::string content;
  std::string line;             // the ops of the line being drawn
  std::vector<uint32_t> forms;  // drawn on the page, for its resources
  ByteGlyph bytes[256] = {};
  bool in_text = false;
  uint32_t font = kNoFont;
  int last_row = kNoRow;
  bool last_squeezed = false;
};

struct PdfPages {
  OutStream* out;
  PdfObjects objects;
  PdfFonts* fonts;
  PdfDeflater* deflater;  // of the writing thread
  SheetPlan plan;
  std::string title;  // as a PDF string
  std::string date;
  PdfGrid grid;
  int columns;
  double cell_units;  // the width of a column, in thousandths of the size
  std::string font_size;
  std::string gap_text[kGapTexts];  // the shift of a gap of so many columns
  PdfPage* own;                     // the page that the writing thread draws
  PdfPart own_part;
  // The side of a sheet being filled: its content streams written so far,
  // and the forms they draw; the slot of the page being made, whether that
  // page has taken it, and whether the slot's transformation is in the
  // contents. The transformation of each slot and the one that undoes it are
  // written once for the document, when first needed.
  std::vector<uint32_t> contents;
  std::vector<uint32_t> forms;
  int slot;
  bool placed;
  bool in_slot;
  bool file_begins;  // the next page is the first of a file
  uint32_t slot_streams[kMaxSlots];
  uint32_t restore_stream;
  // A line drawn in pieces.
  Ink held;
  int held_row;
  std::string held_ops;
  std::string held_packed;  // held_ops compressed, its room kept from piece to piece
  std::vector<uint32_t> held_forms;
  uint32_t held_font;
  double held_from;  // the pen where the piece being drawn began
};

namespace {

// The document being written, for release_pdf.
PdfPages* open_document = nullptr;

void close_string(Ink& ink) {
  if (!ink.in_string) return;
  *ink.ops += ')';
  ink.in_string = false;
}

void close_array(Ink& ink) {
  close_string(ink);
  if (!ink.in_array) return;
  *ink.ops += "]TJ\n";
  ink.in_array = false;
}

void open_array(Ink& ink) {
  if (ink.in_array) return;
  *ink.ops += '[';
  ink.in_array = true;
}

void open_string(Ink& ink) {
  open_array(ink);
  if (ink.in_string) return;
  *ink.ops += '(';
  ink.in_string = true;
}

void select_font(const PdfPages* pdf, Ink& ink, uint32_t& current, uint32_t font) {
  if (font == current) return;
  close_array(ink);
  append_font_name(pdf->fonts, *ink.ops, font);
  *ink.ops += ' ';
  *ink.ops += pdf->font_size;
  *ink.ops += " Tf\n";
  current = font;
}

// Moves the pen to column at.
void move_pen(const PdfPages* pdf, Ink& ink, int at) {
  if (ink.pen_column == at) return;
  open_array(ink);
  close_string(ink);
  int gap = at - ink.pen_column;
  if (ink.pen_column >= 0 && gap > 0 && gap < kGapTexts) {
    *ink.ops += pdf->gap_text[gap];
  } else {
    double shift = ink.pen - at * pdf->cell_units;
    if (std::abs(shift) <= kLeastShift) {
      ink.pen_column = at;
      return;
    }
    append_real(*ink.ops, shift);
  }
  ink.pen = at * pdf->cell_units;
  ink.pen_column = at;
}

// Draws glyph g for code with its origin at column at.
void draw_glyph(const PdfPages* pdf, Ink& ink, uint32_t& font, PdfGlyph g, char32_t code, int at) {
  select_font(pdf, ink, font, glyph_font(g));
  bool other_text = (g & kPdfOtherText) != 0;
  if (other_text) {
    close_array(ink);
    *ink.ops += "/Span<</ActualText<FEFF";
    append_utf16_hex(*ink.ops, code);
    *ink.ops += ">>>BDC\n";
  }
  move_pen(pdf, ink, at);
  open_string(ink);
  append_glyph_code(pdf->fonts, *ink.ops, g);
  double width = glyph_width(pdf->fonts, g);
  ink.pen += width;
  ink.pen_column = width == pdf->cell_units ? at + 1 : -1;
  if (other_text) {
    close_array(ink);
    *ink.ops += "EMC\n";
  }
}

// Draws one character in the next columns. Blanks are the gaps between
// glyphs; a viewer's text search and pdftotext give them back from the
// positions.
void draw_char(const PdfPages* pdf, Ink& ink, uint32_t& font, PageChar c) {
  if (c.code != U' ') {
    PdfGlyph g = glyph_of(pdf->fonts, c.code, c.columns);
    // A character of no columns (a combining accent) goes over the one
    // before it, as on a terminal.
    int at = c.columns == 0 && ink.column > 0 ? ink.column - 1 : ink.column;
    draw_glyph(pdf, ink, font, g, c.code, at);
  }
  ink.column += c.columns;
}

void draw_white(const PdfPages* pdf, Ink& ink, uint32_t& font) {
  int column = ink.column;
  for (int at : ink.white) {
    ink.column = at;
    draw_char(pdf, ink, font, {kControlPlaceholder, 1, 1});
  }
  ink.column = column;
  ink.white.clear();
}

ByteGlyph learn_byte(const PdfPages* pdf, unsigned char byte) {
  char c = static_cast<char>(byte);
  PageChar pc = page_char(&c, 1);
  PdfGlyph g = glyph_of(pdf->fonts, pc.code, pc.columns);
  ByteGlyph b{};
  b.known = true;
  b.plain = glyph_font(g) == 0 && (g & kPdfOtherText) == 0 &&
            glyph_width(pdf->fonts, g) == pdf->cell_units;
  std::string code;
  append_glyph_code(pdf->fonts, code, g);
  std::copy(code.begin(), code.end(), b.code);
  b.code_len = static_cast<uint8_t>(code.size());
  return b;
}

// Draws text from the ink's column on; white space is held back until a
// character that is none follows it.
void draw_text(PdfPage* page, Ink& ink, uint32_t& font, Span text) {
  const PdfPages* pdf = page->pdf;
  bool one_byte_all = !Settings.Utf8;
  for (size_t i = 0; i < text.len;) {
    auto byte = static_cast<unsigned char>(text.chars[i]);
    if (byte == ' ') {
      ++ink.column;
      ++i;
      continue;
    }
    if (is_white(text.chars[i])) {
      ink.white.push_back(ink.column++);
      ++i;
      continue;
    }
    if (!ink.white.empty()) draw_white(pdf, ink, font);
    if (byte < 0x80 || one_byte_all) {
      ByteGlyph& b = page->bytes[byte];
      if (!b.known) b = learn_byte(pdf, byte);
      if (b.plain && font == 0 && ink.pen_column == ink.column) {
        open_string(ink);
        ink.ops->append(b.code, b.code_len);
        ink.pen += pdf->cell_units;
        ink.pen_column = ++ink.column;
        ink.kept_columns = ink.column;
        ++i;
        continue;
      }
    }
    PageChar c = page_char(text.chars + i, text.len - i);
    i += c.bytes;
    draw_char(pdf, ink, font, c);
    ink.kept_columns = ink.column;
  }
}

double baseline(const PdfPages* pdf, int row) {
  const PdfGrid& g = pdf->grid;
  return pdf->plan.page.height - (g.top + (row + 1) * g.line_pitch);
}

double squeeze_of(const PdfPages* pdf, int columns) {
  return columns > pdf->columns ? static_cast<double>(pdf->columns) / columns : 1;
}

void begin_text(PdfPage* page) {
  if (page->in_text) return;
  page->content += "BT\n";
  append_fine(page->content, page->pdf->grid.line_pitch);
  page->content += " TL\n";
  page->in_text = true;
  page->font = kNoFont;
  page->last_row = kNoRow;
}

void end_text(PdfPage* page) {
  if (!page->in_text) return;
  page->content += "ET\n";
  page->in_text = false;
}

// Places the text position at the start of row, narrowed by squeeze.
void place_line(PdfPage* page, int row, double squeeze) {
  bool squeezed = squeeze < 1;
  if (row == page->last_row + 1 && !squeezed && !page->last_squeezed) {
    page->content += "T*\n";
  } else {
    append_fine(page->content, squeeze);
    page->content += " 0 0 1 ";
    append_fine(page->content, page->pdf->grid.left);
    page->content += ' ';
    append_fine(page->content, baseline(page->pdf, row));
    page->content += " Tm\n";
  }
  page->last_row = row;
  page->last_squeezed = squeezed;
}

// --- The line in pieces: form objects of the writing thread.

void begin_held_piece(PdfPages* pdf) {
  pdf->held_ops = "BT\n";
  pdf->held_font = kNoFont;
  pdf->held_from = pdf->held.pen;
  pdf->held_ops += "1 0 0 1 ";
  append_fine(pdf->held_ops, pdf->held.pen / 1000 * pdf->grid.font_size);
  pdf->held_ops += ' ';
  append_fine(pdf->held_ops, baseline(pdf, pdf->held_row));
  pdf->held_ops += " Tm\n";
}

void end_held_piece(PdfPages* pdf) {
  close_array(pdf->held);
  pdf->held_ops += "ET\n";
  double size = pdf->grid.font_size;
  std::string dict = "/Type/XObject/Subtype/Form/BBox[";
  append_real(dict, (pdf->held_from / 1000 - kFormMargin) * size);
  dict += " 0 ";
  append_real(dict, (pdf->held.pen / 1000 + kFormMargin) * size);
  dict += ' ';
  append_real(dict, pdf->plan.page.height);
  dict += "]/Resources<</Font 4 0 R>>/Filter/FlateDecode";
  std::string& packed = pdf->held_packed;
  deflate_into(pdf->deflater, pdf->held_ops, packed);
  pdf->held_forms.push_back(put_stream_object(pdf->objects, dict, packed.data(), packed.size()));
}

void draw_held(PdfPages* pdf, Span text) {
  draw_text(pdf->own, pdf->held, pdf->held_font, text);
  if (pdf->held.white.size() > kHeldWhiteLimit) draw_white(pdf, pdf->held, pdf->held_font);
  if (pdf->held_ops.size() >= kHeldPieceSize) {
    end_held_piece(pdf);
    begin_held_piece(pdf);
  }
}

// --- The document.

std::string pdf_text_string(const char* text) {
  std::string s = "<FEFF";
  size_t len = std::strlen(text);
  for (size_t i = 0; i < len;) {
    // A byte that begins no character, or one that the end cuts, is U+FFFD.
    CharStep step = next_char(text + i, len - i);
    append_utf16_hex(s, step.code);
    i += step.len > 0 ? step.len : 1;
  }
  return s + ">";
}

std::string creation_date() {
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  std::time_t t = std::time(nullptr);
  if (epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    long long seconds = std::strtoll(epoch, &end, 10);
    if (*end == '\0') t = static_cast<std::time_t>(seconds);
  }
  std::tm utc{};
  gmtime_r(&t, &utc);
  char date[32];
  std::snprintf(date, sizeof date, "(D:%04d%02d%02d%02d%02d%02dZ)", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return date;
}

void write_info(PdfPages* pdf) {
  begin_fixed_object(pdf->objects, kPdfInfo);
  std::string s = "<<";
  if (!pdf->title.empty()) s += "/Title" + pdf->title;
  s += std::string("/Creator(") + kCreator + ")/Producer(" + kCreator + ")";
  s += "/CreationDate" + pdf->date + "/ModDate" + pdf->date + ">>\nendobj\n";
  put_pdf(pdf->objects, s);
  begin_fixed_object(pdf->objects, kPdfCatalog);
  put_pdf(pdf->objects, "<</Type/Catalog/Pages 2 0 R>>\nendobj\n");
}

// The page object of a side of a sheet, of the contents and forms that its
// pages put on it; the next side begins with its first slot.
void write_sheet(PdfPages* pdf) {
  PdfObjects& objects = pdf->objects;
  begin_pdf_object(objects, true);
  std::string s = "<</Type/Page/Parent 2 0 R/Resources<</Font 4 0 R";
  if (!pdf->forms.empty()) {
    s += "/XObject<<";
    for (uint32_t form : pdf->forms) {
      s += "/X";
      append_int(s, form);
      s += ' ';
      append_int(s, form);
      s += " 0 R";
    }
    s += ">>";
  }
  s += ">>";
  // A side on which nothing is drawn has no contents at all.
  if (!pdf->contents.empty()) s += "/Contents ";
  if (pdf->contents.size() > 1) s += '[';
  for (size_t i = 0; i < pdf->contents.size(); ++i) {
    if (i > 0) s += ' ';
    append_int(s, pdf->contents[i]);
    s += " 0 R";
  }
  if (pdf->contents.size() > 1) s += ']';
  s += ">>\nendobj\n";
  put_pdf(objects, s);
  pdf->contents.clear();
  pdf->forms.clear();
  pdf->slot = 0;
}

// The page being made takes its slot. The first page of a file goes on the
// front of a sheet in two-sided printing: a file before it that ended on a
// front leaves that sheet's back empty.
void take_slot(PdfPages* pdf) {
  if (pdf->placed) return;
  pdf->placed = true;
  if (!pdf->file_begins) return;
  pdf->file_begins = false;
  if (pdf->plan.two_sided && pdf->objects.pages % 2 == 1) write_sheet(pdf);
}

uint32_t small_stream(PdfObjects& objects, const std::string& ops) {
  return put_stream_object(objects, "", ops.data(), ops.size());
}

// On a sheet of several pages, the page's drawing begins with the
// transformation that puts it in its slot.
void enter_slot(PdfPages* pdf) {
  take_slot(pdf);
  if (pdf->in_slot || pdf->plan.slots == 1) return;
  uint32_t& stream = pdf->slot_streams[pdf->slot];
  if (stream == 0) {
    const SheetPlan& plan = pdf->plan;
    std::string ops = "q ";
    append_fine(ops, plan.scale);
    ops += " 0 0 ";
    append_fine(ops, plan.scale);
    ops += ' ';
    append_fine(ops, plan.origin_x[pdf->slot]);
    ops += ' ';
    append_fine(ops, plan.origin_y[pdf->slot]);
    ops += " cm\n";
    stream = small_stream(pdf->objects, ops);
  }
  pdf->contents.push_back(stream);
  pdf->in_slot = true;
}

void leave_slot(PdfPages* pdf) {
  if (!pdf->in_slot) return;
  if (pdf->restore_stream == 0) pdf->restore_stream = small_stream(pdf->objects, "Q\n");
  pdf->contents.push_back(pdf->restore_stream);
  pdf->in_slot = false;
}

void free_document(PdfPages* pdf) {
  open_document = nullptr;
  free_pdf_page(pdf->own);
  free_deflater(pdf->deflater);
  free_pdf_fonts(pdf->fonts);
  delete pdf;
}

}  // namespace

PdfGrid fit_grid(PdfFrame frame, FontMetrics font, int columns, int rows) {
  PdfGrid grid;
  grid.line_pitch = frame.height / rows;
  grid.font_size = std::min({kPdfMaxFontSize, frame.width / (columns * font.advance),
                             grid.line_pitch / (font.ascent + font.descent)});
  grid.cell_width = font.advance * grid.font_size;
  grid.left = frame.left;
  grid.top = frame.top;
  return grid;
}

PdfPages* open_pdf(OutStream* out, const SheetPlan& plan, const PdfInfo& info) {
  auto* pdf = new PdfPages{};
  open_document = pdf;
  pdf->plan = plan;
  pdf->fonts = open_pdf_fonts();
  pdf->deflater = new_deflater();
  pdf->own = new_pdf_page(pdf);
  pdf->cell_units = cell_width_units(pdf->fonts);
  if (info.title != nullptr) pdf->title = pdf_text_string(info.title);
  pdf->date = creation_date();
  pdf->out = out;
  begin_pdf_objects(pdf->objects, pdf->out);
  return pdf;
}

void set_pdf_grid(PdfPages* pdf, int columns, int rows) {
  pdf->columns = columns;
  pdf->grid = fit_grid(pdf->plan.frame, monospace_metrics(pdf->fonts), columns, rows);
  // The size is written a little small, if at all, so that no line reaches
  // past the grid's edge.
  pdf->font_size.clear();
  append_fine(pdf->font_size, std::floor(pdf->grid.font_size * 1e6) / 1e6);
  for (int gap = 1; gap < kGapTexts; ++gap) {
    pdf->gap_text[gap].clear();
    append_real(pdf->gap_text[gap], -gap * pdf->cell_units);
  }
}

PdfPage* new_pdf_page(PdfPages* pdf) {
  auto* page = new PdfPage{};
  page->pdf = pdf;
  page->deflater = new_deflater();
  return page;
}

void free_pdf_page(PdfPage* page) {
  if (page == nullptr) return;
  free_deflater(page->deflater);
  delete page;
}

void build_pdf_line(PdfPage* page, int row, Span lead, Span text) {
  const PdfPages* pdf = page->pdf;
  // What the text outputs would write of the line: all up to its trailing
  // white space, which would only grow the held-back white of the ink.
  text.len = trimmed_length(text.chars, text.len);
  begin_text(page);
  page->line.clear();
  Ink ink;
  ink.ops = &page->line;
  draw_text(page, ink, page->font, lead);
  draw_text(page, ink, page->font, text);
  close_array(ink);
  if (page->line.empty()) return;
  place_line(page, row, squeeze_of(pdf, ink.kept_columns));
  page->content += page->line;
}

void finish_pdf_part(PdfPage* page, PdfPart* part) {
  end_text(page);
  part->empty = page->content.empty() && page->forms.empty();
  deflate_into(page->deflater, page->content, part->packed);
  page->content.clear();
  page->last_row = kNoRow;
}

void drop_pdf_part(PdfPage* page) {
  end_text(page);
  page->content.clear();
}

void begin_pdf_file(PdfPages* pdf) {
  if (pdf->slot > 0) write_sheet(pdf);
  pdf->file_begins = true;
}

void append_pdf_part(PdfPages* pdf, const PdfPart& part) {
  if (part.empty) return;
  enter_slot(pdf);
  pdf->contents.push_back(put_stream_object(pdf->objects, "/Filter/FlateDecode", part.packed.data(),
                                            part.packed.size()));
}

void draw_pdf_line(PdfPages* pdf, int row, Span lead, Span text) {
  build_pdf_line(pdf->own, row, lead, text);
}

void draw_pdf_line_start(PdfPages* pdf, int row, Span lead, Span text) {
  pdf->held = Ink{};
  pdf->held.ops = &pdf->held_ops;
  pdf->held_row = row;
  pdf->held_forms.clear();
  begin_held_piece(pdf);
  draw_held(pdf, lead);
  draw_held(pdf, text);
}

void draw_pdf_line_more(PdfPages* pdf, Span text) {
  draw_held(pdf, text);
}

void draw_pdf_line_end(PdfPages* pdf) {
  end_held_piece(pdf);
  PdfPage* page = pdf->own;
  end_text(page);
  std::string& s = page->content;
  s += "q ";
  append_fine(s, squeeze_of(pdf, pdf->held.kept_columns));
  s += " 0 0 1 ";
  append_fine(s, pdf->grid.left);
  s += " 0 cm\n";
  for (uint32_t form : pdf->held_forms) {
    s += "/X";
    append_int(s, form);
    s += " Do\n";
    page->forms.push_back(form);
  }
  s += "Q\n";
  pdf->held_forms.clear();
}

void end_pdf_part(PdfPages* pdf) {
  PdfPage* own = pdf->own;
  finish_pdf_part(own, &pdf->own_part);
  append_pdf_part(pdf, pdf->own_part);
  pdf->forms.insert(pdf->forms.end(), own->forms.begin(), own->forms.end());
  own->forms.clear();
}

void end_pdf_page(PdfPages* pdf) {
  end_pdf_part(pdf);
  take_slot(pdf);
  leave_slot(pdf);
  pdf->placed = false;
  if (++pdf->slot == pdf->plan.slots) write_sheet(pdf);
}

void close_pdf(PdfPages* pdf) {
  // A PDF cannot hold no page.
  if (pdf->slot > 0 || pdf->objects.pages == 0) write_sheet(pdf);
  write_pdf_fonts(pdf->fonts, pdf->objects, pdf->deflater);
  write_info(pdf);
  finish_pdf_objects(pdf->objects, pdf->plan.sheet.width, pdf->plan.sheet.height);
  OutStream* out = pdf->out;
  free_document(pdf);
  close_output(out);
}

void release_pdf() {
  if (open_document != nullptr) free_document(open_document);
}
