// The fonts of a drawn document: which font and glyph draw each character,
// and, when the document is finished, each font embedded as a subset of the
// glyphs used, with the map that lets every character be copied and searched
// as itself.
//
// The monospace font is the one that fontconfig finds for DejaVu Sans Mono.
// A character that it lacks is drawn in the font that fontconfig prefers for
// it among those of the "monospace" list that have it, so that the choice
// depends on the character alone, not on what came before it; past
// kMaxFallbackFonts such fonts, or when no font has it, it is the monospace
// font's empty box. Only fonts of TrueType or CFF outlines are embedded: one
// of another kind (bitmaps, colour bitmaps) is passed over.
//
// glyph_of, and the routines that read what it gave (the glyph's width, code
// and font name), may be called from several threads at once; opening,
// writing and freeing the fonts belong to one thread while no other uses
// them. What glyph_of gives depends on the code point alone,
// but for two cases that no real text meets, where the order in which code
// points are first looked up counts: which fallback fonts are taken when more
// than kMaxFallbackFonts are asked for, and the width stated for a glyph that
// characters of different widths share (the first one's).

#ifndef QUIRLO_OUTPUT_PDF_FONTS_H_
#define QUIRLO_OUTPUT_PDF_FONTS_H_

#include <cstdint>
#include <string>

#include "output/pdf_objects.h"

// A font's metrics at size 1.
struct FontMetrics {
  double advance;  // of every character: the font is monospace
  double ascent;
  double descent;
};

// A glyph of the document, packed: the font's place, whether the glyph's own
// text is another character (then the content stream says which), the
// glyph's code in its font (its index, or its CID in a CFF font keyed by
// CIDs).
using PdfGlyph = uint32_t;
inline constexpr int kPdfGlyphBits = 16;
inline constexpr PdfGlyph kPdfOtherText = 1u << kPdfGlyphBits;
inline constexpr int kPdfFontShift = kPdfGlyphBits + 1;

inline uint32_t glyph_index(PdfGlyph g) {
  return g & ((1u << kPdfGlyphBits) - 1);
}
inline uint32_t glyph_font(PdfGlyph g) {
  return g >> kPdfFontShift;
}

struct PdfFonts;

// Finds the monospace font; ends the run with "No monospace font found
// (fonts-dejavu-core)." when there is none.
PdfFonts* open_pdf_fonts();
void free_pdf_fonts(PdfFonts* fonts);

FontMetrics monospace_metrics(const PdfFonts* fonts);

// The glyph that draws code, a character of columns columns, looked up once
// for each code point. Safe to call from several threads.
PdfGlyph glyph_of(PdfFonts* fonts, char32_t code, int columns);

// The advance of g in thousandths of the font size, as the document states it.
double glyph_width(const PdfFonts* fonts, PdfGlyph g);

// The advance of the monospace font, in thousandths: the width of a column.
double cell_width_units(const PdfFonts* fonts);

// Appends the code of g as it goes in a literal string, escaped.
void append_glyph_code(const PdfFonts* fonts, std::string& s, PdfGlyph g);

// Appends the resource name ("/F0") of the font that glyph_font gives.
void append_font_name(const PdfFonts* fonts, std::string& s, uint32_t font);

// Writes every font used, subset, and the font dictionary kPdfFontDict that
// names them all.
void write_pdf_fonts(PdfFonts* fonts, PdfObjects& pdf, PdfDeflater* deflater);

#endif  // QUIRLO_OUTPUT_PDF_FONTS_H_
