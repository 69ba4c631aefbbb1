#include "output/pdf_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "base/fatal.h"
#include "output/outstream.h"
#include "output/page_chars.h"
#include "output/sizes.h"
#include "platform/paper.h"
#include "text/strings.h"

struct PdfPages {
  OutStream* out;  // null once the document lets go of its file
  bool write_failed;
  EarlyEnd write_end;  // how the failed write ended the run
  cairo_surface_t* surface;
  cairo_t* cr;
  cairo_font_face_t* face;
  cairo_scaled_font_t* font;  // at the grid's size
  FontMetrics metrics;
  PaperSize paper;
  PdfGrid grid;
  int columns;
  // Glyph index + 1 of each code point below 0x10000 looked up so far.
  std::vector<uint32_t> glyph_of;
  // One line's glyphs with the text that they show, kept from line to line.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
};

namespace {

constexpr double kMm = 72 / 25.4;
constexpr char32_t kGlyphCacheEnd = 0x10000;

struct NamedPaper {
  const char* name;
  PaperSize size;
};
const NamedPaper kPapers[] = {
    {"a4", {210 * kMm, 297 * kMm}}, {"letter", {612, 792}},         {"legal", {612, 1008}},
    {"a3", {297 * kMm, 420 * kMm}}, {"a5", {148 * kMm, 210 * kMm}},
};

constexpr size_t kPaperNameSize = 64;

// The document being written, for release_pdf.
PdfPages* open_document = nullptr;

bool same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (to_upper(*a) != to_upper(*b)) return false;
  }
  return *a == *b;
}

// Appends code as UTF-8; returns the number of bytes.
int append_utf8(std::string& s, char32_t code) {
  if (code < 0x80) {
    s += static_cast<char>(code);
    return 1;
  }
  if (code < 0x800) {
    s += static_cast<char>(0xC0 | code >> 6);
    s += static_cast<char>(0x80 | (code & 0x3F));
    return 2;
  }
  if (code < 0x10000) {
    s += static_cast<char>(0xE0 | code >> 12);
    s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    s += static_cast<char>(0x80 | (code & 0x3F));
    return 3;
  }
  s += static_cast<char>(0xF0 | code >> 18);
  s += static_cast<char>(0x80 | (code >> 12 & 0x3F));
  s += static_cast<char>(0x80 | (code >> 6 & 0x3F));
  s += static_cast<char>(0x80 | (code & 0x3F));
  return 4;
}

// Cairo calls this with every piece of the document. A failure must not
// unwind through cairo's frames: it is held, and the run ends with it as
// soon as cairo has returned (check_status).
cairo_status_t write_piece(void* closure, const unsigned char* data, unsigned int length) {
  auto* pdf = static_cast<PdfPages*>(closure);
  if (pdf->out == nullptr || pdf->write_failed) return CAIRO_STATUS_WRITE_ERROR;
  try {
    myfputs({reinterpret_cast<const char*>(data), length}, pdf->out);
  } catch (const EarlyEnd& end) {
    pdf->write_failed = true;
    pdf->write_end = end;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  return CAIRO_STATUS_SUCCESS;
}

void check_status(const PdfPages* pdf, cairo_status_t status) {
  if (status == CAIRO_STATUS_SUCCESS) return;
  if (pdf->write_failed) throw pdf->write_end;  // its report is out already
  if (status == CAIRO_STATUS_NO_MEMORY) fatal_error("Insufficient memory.");
  fatal_error("Can't draw \"%s\": %s.", pdf->out->name, cairo_status_to_string(status));
}

cairo_font_face_t* monospace_face() {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  require_memory(want);
  FcPatternAddInteger(want, FC_SPACING, FC_MONO);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  FcChar8* file = nullptr;
  if (found == nullptr || FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) {
    if (found != nullptr) FcPatternDestroy(found);
    fatal_error("No monospace font found (fonts-dejavu-core).");
  }
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(found);
  FcPatternDestroy(found);
  return face;
}

// Unhinted, so that metrics scale exactly with the size and every column
// lies where the grid puts it.
cairo_scaled_font_t* scaled_font(cairo_font_face_t* face, double size) {
  cairo_matrix_t font_matrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&font_matrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &font_matrix, &identity, options);
  cairo_font_options_destroy(options);
  return font;
}

FontMetrics metrics_of(cairo_scaled_font_t* unit_font) {
  cairo_font_extents_t font;
  cairo_text_extents_t zero;
  cairo_scaled_font_extents(unit_font, &font);
  cairo_scaled_font_text_extents(unit_font, "0", &zero);
  return {zero.x_advance, font.ascent, font.descent};
}

uint32_t lookup_glyph(PdfPages* pdf, char32_t code) {
  std::string utf8;
  append_utf8(utf8, code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_status_t status =
      cairo_scaled_font_text_to_glyphs(pdf->font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr);
  check_status(pdf, status);
  uint32_t index = count > 0 ? static_cast<uint32_t>(glyphs[0].index) : 0;
  cairo_glyph_free(glyphs);
  return index;
}

uint32_t glyph_index(PdfPages* pdf, char32_t code) {
  if (code >= kGlyphCacheEnd) return lookup_glyph(pdf, code);
  uint32_t& known = pdf->glyph_of[code];
  if (known == 0) known = lookup_glyph(pdf, code) + 1;
  return known - 1;
}

// Adds the glyphs of text from column on, with their columns in place of x;
// returns the column after them.
int add_glyphs(PdfPages* pdf, Span text, int column) {
  for (size_t i = 0; i < text.len;) {
    PageChar c = page_char(text.chars + i, text.len - i);
    i += c.bytes;
    // Blanks are the gaps between glyphs; a viewer's text search and
    // pdftotext give them back from the positions.
    if (c.code != U' ') {
      int bytes = append_utf8(pdf->utf8, c.code);
      // A character of no columns (a combining accent) goes over the one
      // before it, as on a terminal.
      int at = c.columns == 0 && column > 0 ? column - 1 : column;
      pdf->glyphs.push_back({glyph_index(pdf, c.code), static_cast<double>(at), 0});
      pdf->clusters.push_back({bytes, 1});
    }
    column += c.columns;
  }
  return column;
}

void free_drawing(PdfPages* pdf) {
  open_document = nullptr;
  cairo_destroy(pdf->cr);
  cairo_scaled_font_destroy(pdf->font);
  cairo_font_face_destroy(pdf->face);
  cairo_surface_destroy(pdf->surface);
  delete pdf;
}

}  // namespace

PaperSize system_paper() {
  char name[kPaperNameSize];
  const char* source = nullptr;
  PaperSource found = system_paper_name(name, sizeof name, &source);
  if (found == kPaperUnreadable) fatal_error("Can't read \"%s\".", source);
  if (found == kPaperUnset) return kPapers[0].size;
  for (const NamedPaper& paper : kPapers) {
    if (same_name(name, paper.name)) return paper.size;
  }
  fatal_error("Unknown paper size \"%s\" in %s.", name, source);
}

PdfGrid fit_grid(PaperSize paper, FontMetrics font, int columns, int rows) {
  double room_across = paper.width - 2 * kPdfBorder;
  double room_down = paper.height - 2 * kPdfBorder;
  double pitch = font.ascent + font.descent;
  double size = std::min(
      {kPdfMaxFontSize, room_across / (columns * font.advance), room_down / (rows * pitch)});
  PdfGrid grid;
  grid.font_size = size;
  grid.cell_width = font.advance * size;
  grid.line_pitch = pitch * size;
  grid.left = kPdfBorder + (room_across - columns * grid.cell_width) / 2;
  grid.top = kPdfBorder;
  return grid;
}

PdfPages* open_pdf(const char* name, PaperSize paper) {
  auto* pdf = new PdfPages{};
  open_document = pdf;
  pdf->paper = paper;
  pdf->glyph_of.assign(kGlyphCacheEnd, 0);
  pdf->face = monospace_face();
  pdf->font = scaled_font(pdf->face, 1);
  pdf->metrics = metrics_of(pdf->font);
  pdf->out = open_output(name);
  pdf->surface = cairo_pdf_surface_create_for_stream(write_piece, pdf, paper.width, paper.height);
  pdf->cr = cairo_create(pdf->surface);
  cairo_pdf_surface_set_metadata(pdf->surface, CAIRO_PDF_METADATA_CREATOR, "QUIRLO v1.4");
  check_status(pdf, cairo_status(pdf->cr));
  return pdf;
}

void set_pdf_grid(PdfPages* pdf, int columns, int rows) {
  pdf->columns = columns;
  pdf->grid = fit_grid(pdf->paper, pdf->metrics, columns, rows);
  cairo_scaled_font_destroy(pdf->font);
  pdf->font = scaled_font(pdf->face, pdf->grid.font_size);
  cairo_set_scaled_font(pdf->cr, pdf->font);
  check_status(pdf, cairo_status(pdf->cr));
}

void draw_pdf_line(PdfPages* pdf, int row, Span lead, Span text) {
  pdf->glyphs.clear();
  pdf->clusters.clear();
  pdf->utf8.clear();
  int column = add_glyphs(pdf, lead, 0);
  column = add_glyphs(pdf, text, column);
  if (pdf->glyphs.empty()) return;

  const PdfGrid& g = pdf->grid;
  // A line wider than the grid is drawn squeezed across, glyphs and gaps
  // alike, to the grid's width.
  double squeeze = column > pdf->columns ? static_cast<double>(pdf->columns) / column : 1;
  double baseline = g.top + row * g.line_pitch + pdf->metrics.ascent * g.font_size;
  for (cairo_glyph_t& glyph : pdf->glyphs) {
    glyph.x = g.left / squeeze + glyph.x * g.cell_width;
    glyph.y = baseline;
  }
  if (squeeze < 1) {
    cairo_save(pdf->cr);
    cairo_scale(pdf->cr, squeeze, 1);
  }
  cairo_show_text_glyphs(pdf->cr, pdf->utf8.data(), static_cast<int>(pdf->utf8.size()),
                         pdf->glyphs.data(), static_cast<int>(pdf->glyphs.size()),
                         pdf->clusters.data(), static_cast<int>(pdf->clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
  if (squeeze < 1) cairo_restore(pdf->cr);
  check_status(pdf, cairo_status(pdf->cr));
}

void end_pdf_page(PdfPages* pdf) {
  cairo_show_page(pdf->cr);
  check_status(pdf, cairo_status(pdf->cr));
}

void close_pdf(PdfPages* pdf) {
  cairo_surface_finish(pdf->surface);
  check_status(pdf, cairo_surface_status(pdf->surface));
  OutStream* out = pdf->out;
  pdf->out = nullptr;
  free_drawing(pdf);
  close_output(out);
}

void release_pdf() {
  if (open_document == nullptr) return;
  // Destroying an unfinished document finishes it; its file is not to be
  // touched again.
  open_document->out = nullptr;
  free_drawing(open_document);
}
