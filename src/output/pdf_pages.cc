#include "output/pdf_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <utf8proc.h>

#include "base/fatal.h"
#include "output/outstream.h"
#include "output/page_chars.h"
#include "output/sizes.h"

namespace {

// A font of the document: the monospace font first, then those that
// fontconfig finds for characters it lacks.
struct PageFont {
  cairo_font_face_t* face;
  cairo_scaled_font_t* font;  // at the grid's size
  FcCharSet* chars;           // of a further font: what it is asked for
};

// The glyphs of one line that one font draws, with the text that they show;
// kept from line to line.
struct GlyphRun {
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
};

}  // namespace

struct PdfPages {
  OutStream* out;  // null once the document lets go of its file
  bool write_failed;
  EarlyEnd write_end;  // how the failed write ended the run
  cairo_surface_t* surface;
  cairo_t* cr;
  std::vector<PageFont> fonts;
  std::vector<GlyphRun> runs;  // one for each font
  FontMetrics metrics;         // of the monospace font
  PaperSize paper;
  PdfGrid grid;
  int columns;
  // For each code point below 0x10000 looked up so far: its font << 16 | its
  // glyph index, plus 1.
  std::vector<uint32_t> glyph_of;
};

namespace {

constexpr char32_t kGlyphCacheEnd = 0x10000;
constexpr int kGlyphBits = 16;  // a TrueType glyph index has 16 bits

// Fonts besides the monospace one: characters beyond them show as the
// monospace font's empty box.
constexpr size_t kMaxFallbackFonts = 8;

// The document being written, for release_pdf.
PdfPages* open_document = nullptr;

// Appends code as UTF-8; returns the number of bytes.
int append_utf8(std::string& s, char32_t code) {
  utf8proc_uint8_t bytes[4];
  auto n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), bytes);
  s.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n));
  return static_cast<int>(n);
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

// The font that fontconfig matches for want, which it destroys; null when
// there is none.
FcPattern* best_font(FcPattern* want) {
  require_memory(want);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  FcChar8* file = nullptr;
  if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &file) != FcResultMatch) {
    FcPatternDestroy(found);
    found = nullptr;
  }
  return found;
}

cairo_font_face_t* monospace_face() {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  if (want != nullptr) FcPatternAddInteger(want, FC_SPACING, FC_MONO);
  FcPattern* found = best_font(want);
  if (found == nullptr) fatal_error("No monospace font found (fonts-dejavu-core).");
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

uint32_t glyph_in(PdfPages* pdf, cairo_scaled_font_t* font, char32_t code) {
  std::string utf8;
  append_utf8(utf8, code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  cairo_status_t status =
      cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                       &glyphs, &count, nullptr, nullptr, nullptr);
  check_status(pdf, status);
  uint32_t index = count > 0 ? static_cast<uint32_t>(glyphs[0].index) : 0;
  cairo_glyph_free(glyphs);
  return index;
}

// Adds the font that fontconfig finds for code, the monospace family
// preferred; returns its number, or 0 when no font has the character.
size_t add_fallback_font(PdfPages* pdf, char32_t code) {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
  FcCharSet* wanted = FcCharSetCreate();
  require_memory(wanted);
  FcCharSetAddChar(wanted, code);
  if (want != nullptr) FcPatternAddCharSet(want, FC_CHARSET, wanted);
  FcCharSetDestroy(wanted);
  FcPattern* found = best_font(want);
  FcCharSet* chars = nullptr;
  if (found == nullptr || FcPatternGetCharSet(found, FC_CHARSET, 0, &chars) != FcResultMatch ||
      !FcCharSetHasChar(chars, code)) {
    if (found != nullptr) FcPatternDestroy(found);
    return 0;
  }
  PageFont f;
  f.chars = FcCharSetCopy(chars);
  f.face = cairo_ft_font_face_create_for_pattern(found);
  f.font = scaled_font(f.face, pdf->grid.font_size);
  FcPatternDestroy(found);
  pdf->fonts.push_back(f);
  pdf->runs.emplace_back();
  return pdf->fonts.size() - 1;
}

// The font and glyph that draw code, as font << kGlyphBits | glyph: the
// monospace font's, else a further font's, else the monospace font's empty
// box.
uint32_t lookup_glyph(PdfPages* pdf, char32_t code) {
  uint32_t glyph = glyph_in(pdf, pdf->fonts[0].font, code);
  if (glyph != 0) return glyph;
  size_t f = 1;
  while (f < pdf->fonts.size() && !FcCharSetHasChar(pdf->fonts[f].chars, code))
    ++f;
  if (f == pdf->fonts.size()) {
    if (pdf->fonts.size() > kMaxFallbackFonts) return 0;
    f = add_fallback_font(pdf, code);
    if (f == 0) return 0;
  }
  return static_cast<uint32_t>(f) << kGlyphBits | glyph_in(pdf, pdf->fonts[f].font, code);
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
      uint32_t glyph = glyph_index(pdf, c.code);
      GlyphRun& run = pdf->runs[glyph >> kGlyphBits];
      int bytes = append_utf8(run.utf8, c.code);
      // A character of no columns (a combining accent) goes over the one
      // before it, as on a terminal.
      int at = c.columns == 0 && column > 0 ? column - 1 : column;
      run.glyphs.push_back({glyph & ((1u << kGlyphBits) - 1), static_cast<double>(at), 0});
      run.clusters.push_back({bytes, 1});
    }
    column += c.columns;
  }
  return column;
}

// Draws the glyphs of run, each at its column, in row; squeeze < 1 narrows
// them to fit the grid.
void show_run(PdfPages* pdf, GlyphRun& run, int row, double squeeze) {
  const PdfGrid& g = pdf->grid;
  double baseline = g.top + row * g.line_pitch + pdf->metrics.ascent * g.font_size;
  for (cairo_glyph_t& glyph : run.glyphs) {
    glyph.x = g.left / squeeze + glyph.x * g.cell_width;
    glyph.y = baseline;
  }
  cairo_show_text_glyphs(pdf->cr, run.utf8.data(), static_cast<int>(run.utf8.size()),
                         run.glyphs.data(), static_cast<int>(run.glyphs.size()),
                         run.clusters.data(), static_cast<int>(run.clusters.size()),
                         static_cast<cairo_text_cluster_flags_t>(0));
}

void free_drawing(PdfPages* pdf) {
  open_document = nullptr;
  cairo_destroy(pdf->cr);
  for (PageFont& f : pdf->fonts) {
    cairo_scaled_font_destroy(f.font);
    cairo_font_face_destroy(f.face);
    if (f.chars != nullptr) FcCharSetDestroy(f.chars);
  }
  cairo_surface_destroy(pdf->surface);
  delete pdf;
}

}  // namespace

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

PdfPages* open_pdf(OutStream* out, PaperSize paper) {
  auto* pdf = new PdfPages{};
  open_document = pdf;
  pdf->paper = paper;
  pdf->glyph_of.assign(kGlyphCacheEnd, 0);
  cairo_font_face_t* face = monospace_face();
  pdf->fonts.push_back({face, scaled_font(face, 1), nullptr});
  pdf->runs.emplace_back();
  pdf->metrics = metrics_of(pdf->fonts[0].font);
  pdf->out = out;
  pdf->surface = cairo_pdf_surface_create_for_stream(write_piece, pdf, paper.width, paper.height);
  pdf->cr = cairo_create(pdf->surface);
  cairo_pdf_surface_set_metadata(pdf->surface, CAIRO_PDF_METADATA_CREATOR, "QUIRLO v1.4");
  check_status(pdf, cairo_status(pdf->cr));
  return pdf;
}

void set_pdf_grid(PdfPages* pdf, int columns, int rows) {
  pdf->columns = columns;
  pdf->grid = fit_grid(pdf->paper, pdf->metrics, columns, rows);
  for (PageFont& f : pdf->fonts) {
    cairo_scaled_font_destroy(f.font);
    f.font = scaled_font(f.face, pdf->grid.font_size);
  }
  cairo_set_scaled_font(pdf->cr, pdf->fonts[0].font);
  check_status(pdf, cairo_status(pdf->cr));
}

void draw_pdf_line(PdfPages* pdf, int row, Span lead, Span text) {
  for (GlyphRun& run : pdf->runs) {
    run.glyphs.clear();
    run.clusters.clear();
    run.utf8.clear();
  }
  int column = add_glyphs(pdf, lead, 0);
  column = add_glyphs(pdf, text, column);

  // A line wider than the grid is drawn squeezed across, glyphs and gaps
  // alike, to the grid's width.
  double squeeze = column > pdf->columns ? static_cast<double>(pdf->columns) / column : 1;
  if (squeeze < 1) {
    cairo_save(pdf->cr);
    cairo_scale(pdf->cr, squeeze, 1);
  }
  for (size_t f = 0; f < pdf->runs.size(); ++f) {
    if (pdf->runs[f].glyphs.empty()) continue;
    if (f > 0) cairo_set_scaled_font(pdf->cr, pdf->fonts[f].font);
    show_run(pdf, pdf->runs[f], row, squeeze);
    if (f > 0) cairo_set_scaled_font(pdf->cr, pdf->fonts[0].font);
  }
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
