#include "output/pdf_fonts.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_ADVANCES_H
#include FT_CID_H
#include <hb-subset.h>
#include <hb.h>

#include "base/fatal.h"
#include "platform/files.h"

namespace {

// Fonts besides the monospace one: characters beyond them show as the
// monospace font's empty box.
constexpr size_t kMaxFallbackFonts = 8;
constexpr size_t kMaxFonts = kMaxFallbackFonts + 1;

// Code points below this are looked up in a table that threads read without
// the lock; the rest, rare, in a map under it.
constexpr char32_t kTableEnd = 0x10000;
constexpr uint32_t kKnown = 1u << 31;

// Font flags of a font descriptor: fixed pitch, symbolic (its glyphs are
// chosen by index, not by a standard encoding).
constexpr int kFixedPitchFlag = 1;
constexpr int kSymbolicFlag = 4;

// Entries of one beginbfchar section, the most a CMap allows.
constexpr size_t kCmapSection = 100;

constexpr int kSubsetTagLength = 6;

// A font's glyphs are named in the content streams by their codes: the
// glyph index, or, in a CFF font keyed by CIDs, the glyph's CID.
constexpr size_t kCodes = size_t{1} << kPdfGlyphBits;

struct EmbeddedFont {
  uint32_t key;  // 0 the monospace font, else 1 + its place in fontconfig's list
  std::string path;
  FT_Face face = nullptr;
  bool cff;        // outlines in a CFF table, else TrueType
  bool cid_keyed;  // CFF keyed by CIDs
  double units_per_em;
  std::vector<double> widths;           // per code used, in thousandths of the size
  std::vector<char32_t> text_of;        // per code: the first character it is the glyph of
  std::vector<uint64_t> used;           // per code, a bit
  std::vector<uint16_t> glyph_of_code;  // of a font keyed by CIDs
  // The monospace font names the glyphs of printable ASCII by one byte, the
  // character itself, and every other glyph by two, 0x8000 plus its index:
  // half the bytes to compress for most text.
  bool short_codes = false;
  uint16_t ascii_glyph[128] = {};
};

constexpr uint32_t kFirstShort = 0x21;
constexpr uint32_t kLastShort = 0x7E;
constexpr uint32_t kLongCodeBase = 0x8000;

uint32_t code_of(const EmbeddedFont& f, FT_UInt index) {
  if (!f.cid_keyed) return index;
  FT_UInt cid = 0;
  if (FT_Get_CID_From_Glyph_Index(f.face, index, &cid) != 0 || cid >= kCodes) return 0;
  return cid;
}

}  // namespace

struct PdfFonts {
  std::mutex lock;
  FT_Library library = nullptr;
  // Filled in turn; a glyph names its font by its place here.
  EmbeddedFont* slots[kMaxFonts] = {};
  size_t slot_count = 0;
  FcFontSet* candidates = nullptr;             // fontconfig's list, read at the first miss
  std::unordered_map<uint32_t, bool> refused;  // keys of fonts that cannot be used
  std::unique_ptr<std::atomic<uint32_t>[]> table;
  std::unordered_map<char32_t, PdfGlyph> beyond_table;
  FontMetrics metrics;
  double cell;  // the monospace font's advance, in thousandths
};

namespace {

// The font that fontconfig matches for want, which it destroys; null when
// there is none.
FcPattern* best_font(FcPattern* want) {
  require_memory(want);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  return found;
}

// The file and index of a font that fontconfig names.
bool font_file(FcPattern* p, std::string* path, int* index) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(p, FC_FILE, 0, &file) != FcResultMatch) return false;
  *path = reinterpret_cast<const char*>(file);
  if (FcPatternGetInteger(p, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
  return true;
}

bool has_table(FT_Face face, FT_ULong tag) {
  FT_ULong length = 0;
  return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

void read_glyph_tables(EmbeddedFont& f) {
  FT_Face face = f.face;
  FT_Bool cid_keyed = 0;
  f.cid_keyed = f.cff && FT_Get_CID_Is_Internally_CID_Keyed(face, &cid_keyed) == 0 && cid_keyed;
  size_t codes = f.cid_keyed ? kCodes : static_cast<size_t>(face->num_glyphs);
  if (f.cid_keyed) {
    f.glyph_of_code.assign(codes, 0);
    for (FT_UInt g = 0; g < static_cast<FT_UInt>(face->num_glyphs); ++g)
      f.glyph_of_code[code_of(f, g)] = static_cast<uint16_t>(g);
  }
  f.widths.assign(codes, 0);
  f.text_of.assign(codes, 0);
  FT_UInt g = 0;
  for (FT_ULong c = FT_Get_First_Char(face, &g); g != 0; c = FT_Get_Next_Char(face, c, &g)) {
    uint32_t code = code_of(f, g);
    if (code < codes && f.text_of[code] == 0) f.text_of[code] = static_cast<char32_t>(c);
  }
  f.used.assign((codes + 63) / 64, 0);
}

// Opens the font as one of the document's; null when it has no TrueType or
// CFF outlines that can be embedded.
EmbeddedFont* open_font(PdfFonts* fonts, uint32_t key, const std::string& path, int index) {
  FT_Face face = nullptr;
  if (FT_New_Face(fonts->library, path.c_str(), index, &face) != 0) return nullptr;
  if (!FT_IS_SFNT(face) || !FT_IS_SCALABLE(face) || face->num_glyphs <= 0 ||
      face->num_glyphs > (1 << kPdfGlyphBits) ||
      !(has_table(face, TTAG_glyf) || has_table(face, TTAG_CFF)) ||
      FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto* f = new EmbeddedFont;
  f->key = key;
  f->path = path;
  f->face = face;
  f->cff = !has_table(face, TTAG_glyf);
  f->units_per_em = face->units_per_EM;
  read_glyph_tables(*f);
  return f;
}

PdfGlyph glyph_in(PdfFonts* fonts, size_t slot, FT_UInt glyph, char32_t code, int columns) {
  EmbeddedFont& f = *fonts->slots[slot];
  uint32_t index = code_of(f, glyph);
  uint64_t bit = uint64_t{1} << (index % 64);
  // The document states a glyph as wide as the columns of its character, so
  // that a reader finds the blanks between characters where the grid has
  // them: a wide character's glyph is as wide as two columns, an accent's
  // none.
  if ((f.used[index / 64] & bit) == 0) f.widths[index] = columns * fonts->cell;
  f.used[index / 64] |= bit;
  PdfGlyph g = static_cast<PdfGlyph>(slot) << kPdfFontShift | index;
  return f.text_of[index] == code ? g : g | kPdfOtherText;
}

void read_candidates(PdfFonts* fonts) {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
  require_memory(want);
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result;
  fonts->candidates = FcFontSort(nullptr, want, FcFalse, nullptr, &result);
  FcPatternDestroy(want);
}

// The slot of the fallback font for code, or kMaxFonts when there is none.
size_t fallback_for(PdfFonts* fonts, char32_t code) {
  if (fonts->candidates == nullptr) read_candidates(fonts);
  if (fonts->candidates == nullptr) return kMaxFonts;
  for (int i = 0; i < fonts->candidates->nfont; ++i) {
    FcPattern* p = fonts->candidates->fonts[i];
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(p, FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, code)) {
      continue;
    }
    auto key = static_cast<uint32_t>(i + 1);
    for (size_t s = 1; s < fonts->slot_count; ++s) {
      if (fonts->slots[s]->key == key) return s;
    }
    if (fonts->refused.count(key) != 0) continue;
    if (fonts->slot_count == kMaxFonts) return kMaxFonts;
    std::string path;
    int index = 0;
    EmbeddedFont* f = font_file(p, &path, &index) ? open_font(fonts, key, path, index) : nullptr;
    if (f == nullptr) {
      fonts->refused[key] = true;
      continue;
    }
    fonts->slots[fonts->slot_count] = f;
    return fonts->slot_count++;
  }
  return kMaxFonts;
}

// The monospace font's glyph, else a fallback font's, else the monospace
// font's empty box. REQUIRES: the lock is held.
PdfGlyph look_up(PdfFonts* fonts, char32_t code, int columns) {
  FT_UInt index = FT_Get_Char_Index(fonts->slots[0]->face, code);
  if (index != 0) return glyph_in(fonts, 0, index, code, columns);
  size_t slot = fallback_for(fonts, code);
  if (slot < kMaxFonts) {
    index = FT_Get_Char_Index(fonts->slots[slot]->face, code);
    if (index != 0) return glyph_in(fonts, slot, index, code, columns);
  }
  return glyph_in(fonts, 0, 0, code, columns) | kPdfOtherText;
}

FontMetrics metrics_of(const EmbeddedFont& f) {
  FT_UInt zero = FT_Get_Char_Index(f.face, '0');
  FT_Fixed advance = 0;
  FT_Get_Advance(f.face, zero, FT_LOAD_NO_SCALE, &advance);
  return {static_cast<double>(advance) / f.units_per_em, f.face->ascender / f.units_per_em,
          -f.face->descender / f.units_per_em};
}

// --- Embedding, when the document is finished.

bool is_used(const EmbeddedFont& f, size_t g) {
  return (f.used[g / 64] >> (g % 64) & 1) != 0;
}

// Six capital letters that tell this subset from another of the same font.
std::string subset_tag(const EmbeddedFont& f) {
  uint64_t h = 0xcbf29ce484222325ULL ^ f.key;
  for (uint64_t word : f.used) {
    h = (h ^ word) * 0x100000001b3ULL;
    h ^= h >> 29;
  }
  std::string tag;
  for (int i = 0; i < kSubsetTagLength; ++i) {
    tag += static_cast<char>('A' + h % 26);
    h /= 26;
  }
  return tag;
}

std::string base_font_name(const EmbeddedFont& f) {
  const char* ps = FT_Get_Postscript_Name(f.face);
  std::string name = subset_tag(f) + "+";
  for (const char* c = ps != nullptr ? ps : "Font"; *c != '\0'; ++c) {
    bool plain = (*c >= 'A' && *c <= 'Z') || (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ||
                 *c == '-' || *c == '_';
    if (plain) name += *c;
  }
  return name;
}

// The font program cut to the glyphs used, their indices kept, so that the
// content streams written before need no change.
std::string subset_program(const EmbeddedFont& f) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(f.path.c_str());
  if (blob == nullptr) fatal_error("Can't read \"%s\".", f.path.c_str());
  hb_face_t* face = hb_face_create(blob, static_cast<unsigned>(f.face->face_index));
  hb_blob_destroy(blob);
  hb_subset_input_t* input = hb_subset_input_create_or_fail();
  require_memory(input);
  hb_set_t* glyphs = hb_subset_input_glyph_set(input);
  for (size_t code = 0; code < f.widths.size(); ++code) {
    if (!is_used(f, code)) continue;
    hb_set_add(glyphs, f.cid_keyed ? f.glyph_of_code[code] : static_cast<hb_codepoint_t>(code));
  }
  hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
  // What a PDF reader does not look at: the layout tables, the character
  // map (the content streams name glyphs), vertical metrics.
  for (const char* tag : {"GSUB", "GPOS", "GDEF", "BASE", "JSTF", "MATH", "kern", "morx", "hdmx",
                          "VDMX", "LTSH", "DSIG", "cmap", "vhea", "vmtx", "VORG", "meta"}) {
    hb_set_add(dropped, hb_tag_from_string(tag, 4));
  }
  hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NOTDEF_OUTLINE |
                                       HB_SUBSET_FLAGS_NO_HINTING);
  hb_face_t* subset = hb_subset_or_fail(face, input);
  hb_subset_input_destroy(input);
  hb_face_destroy(face);
  if (subset == nullptr) fatal_error("Can't read \"%s\".", f.path.c_str());
  hb_blob_t* out = f.cid_keyed ? hb_face_reference_table(subset, HB_TAG('C', 'F', 'F', ' '))
                               : hb_face_reference_blob(subset);
  unsigned length = 0;
  const char* data = hb_blob_get_data(out, &length);
  std::string program(data, length);
  hb_blob_destroy(out);
  hb_face_destroy(subset);
  return program;
}

const char kShortCodeSpace[] = "2 begincodespacerange\n<00><7F>\n<8000><FFFF>\nendcodespacerange\n";
const char kLongCodeSpace[] = "1 begincodespacerange\n<0000><FFFF>\nendcodespacerange\n";

void append_hex2(std::string& s, uint32_t byte) {
  static const char kHex[] = "0123456789ABCDEF";
  s += kHex[(byte >> 4) & 0xF];
  s += kHex[byte & 0xF];
}

// Appends "<code> <value>\n" entries in sections of kCmapSection, each
// begun with "n <begin>" and ended with "<end>".
template <typename Entry>
void append_sections(std::string& s, size_t count, const char* begin, const char* end,
                     Entry entry) {
  for (size_t i = 0; i < count; i += kCmapSection) {
    size_t n = std::min(kCmapSection, count - i);
    append_int(s, n);
    s += begin;
    for (size_t j = i; j < i + n; ++j)
      entry(j);
    s += end;
  }
}

std::string to_unicode_cmap(const EmbeddedFont& f) {
  std::string s =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(UCS)/Supplement 0>>def\n"
      "/CMapName/Adobe-Identity-UCS def\n/CMapType 2 def\n";
  s += f.short_codes ? kShortCodeSpace : kLongCodeSpace;
  std::vector<uint32_t> shorts;
  for (uint32_t c = kFirstShort; f.short_codes && c <= kLastShort; ++c) {
    if (f.ascii_glyph[c] != 0 && is_used(f, f.ascii_glyph[c])) shorts.push_back(c);
  }
  append_sections(s, shorts.size(), " beginbfchar\n", "endbfchar\n", [&](size_t j) {
    s += '<';
    append_hex2(s, shorts[j]);
    s += "><";
    append_utf16_hex(s, shorts[j]);
    s += ">\n";
  });
  std::vector<uint32_t> mapped;
  for (uint32_t g = 0; g < f.widths.size(); ++g) {
    if (is_used(f, g) && f.text_of[g] != 0) mapped.push_back(g);
  }
  uint32_t base = f.short_codes ? kLongCodeBase : 0;
  append_sections(s, mapped.size(), " beginbfchar\n", "endbfchar\n", [&](size_t j) {
    s += '<';
    append_utf16_hex(s, base + mapped[j]);
    s += "><";
    append_utf16_hex(s, f.text_of[mapped[j]]);
    s += ">\n";
  });
  s += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  return s;
}

// The CMap of the monospace font's codes: one byte for printable ASCII, two
// for the rest (kShortCodeSpace), to CIDs that are glyph indices.
std::string code_cmap(const EmbeddedFont& f) {
  std::string s =
      "/CIDInit/ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>def\n"
      "/CMapName/QUIRLO-Mono def\n/CMapType 1 def\n";
  s += kShortCodeSpace;
  std::vector<uint32_t> shorts;
  for (uint32_t c = kFirstShort; c <= kLastShort; ++c) {
    if (f.ascii_glyph[c] != 0) shorts.push_back(c);
  }
  append_sections(s, shorts.size(), " begincidchar\n", "endcidchar\n", [&](size_t j) {
    s += '<';
    append_hex2(s, shorts[j]);
    s += "> ";
    append_int(s, f.ascii_glyph[shorts[j]]);
    s += '\n';
  });
  s += "1 begincidrange\n<8000><FFFF> 0\nendcidrange\n";
  s += "endcmap\nCMapName currentdict/CMap defineresource pop\nend\nend\n";
  return s;
}

// The widths of the glyphs used, in runs of neighbours. Every one is
// stated: readers take a default width only as a whole number.
std::string width_array(const EmbeddedFont& f) {
  std::string s = "[";
  size_t run_end = 0;
  for (size_t g = 0; g < f.widths.size(); ++g) {
    if (!is_used(f, g)) continue;
    if (g != run_end || run_end == 0) {
      if (s.size() > 1) s += "]";
      append_int(s, g);
      s += '[';
    } else {
      s += ' ';
    }
    append_fine(s, f.widths[g]);
    run_end = g + 1;
  }
  if (s.size() > 1) s += "]";
  return s + "]";
}

std::string stream_dict(PdfDeflater* deflater, const std::string& data, std::string& packed,
                        const char* extra = "") {
  deflate_into(deflater, data, packed);
  return std::string("/Filter/FlateDecode") + extra;
}

std::string descriptor(const EmbeddedFont& f, const std::string& name, bool monospace,
                       uint32_t program) {
  FT_Face face = f.face;
  double k = 1000 / f.units_per_em;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double cap = os2 != nullptr && os2->version >= 2 ? os2->sCapHeight : face->ascender;
  std::string s = "<</Type/FontDescriptor/FontName/" + name + "/Flags ";
  append_int(s, kSymbolicFlag | (monospace ? kFixedPitchFlag : 0));
  s += "/FontBBox[";
  for (double v : {face->bbox.xMin, face->bbox.yMin, face->bbox.xMax, face->bbox.yMax}) {
    append_real(s, v * k);
    s += ' ';
  }
  s.back() = ']';
  s += "/ItalicAngle 0/Ascent ";
  append_real(s, face->ascender * k);
  s += "/Descent ";
  append_real(s, face->descender * k);
  s += "/CapHeight ";
  append_real(s, cap * k);
  s += f.cff ? "/StemV 80/FontFile3 " : "/StemV 80/FontFile2 ";
  append_int(s, program);
  s += " 0 R>>\nendobj\n";
  return s;
}

// Writes the objects of one font; returns the number of its Type0 font.
uint32_t write_font(const EmbeddedFont& f, PdfObjects& pdf, PdfDeflater* deflater, bool monospace) {
  std::string name = base_font_name(f);
  std::string program = subset_program(f);
  std::string packed;
  std::string extra = f.cid_keyed ? "/Subtype/CIDFontType0C"
                      : f.cff     ? "/Subtype/OpenType"
                                  : "/Length1 " + std::to_string(program.size());
  std::string dict = stream_dict(deflater, program, packed, extra.c_str());
  uint32_t file = put_stream_object(pdf, dict, packed.data(), packed.size());

  uint32_t desc = begin_pdf_object(pdf);
  put_pdf(pdf, descriptor(f, name, monospace, file));

  uint32_t cid = begin_pdf_object(pdf);
  std::string s = std::string("<</Type/Font/Subtype/") + (f.cff ? "CIDFontType0" : "CIDFontType2") +
                  "/BaseFont/" + name +
                  "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>"
                  "/FontDescriptor ";
  append_int(s, desc);
  s += " 0 R/W" + width_array(f) + (f.cff ? "" : "/CIDToGIDMap/Identity") + ">>\nendobj\n";
  put_pdf(pdf, s);

  std::string cmap = to_unicode_cmap(f);
  dict = stream_dict(deflater, cmap, packed);
  uint32_t to_unicode = put_stream_object(pdf, dict, packed.data(), packed.size());

  std::string encoding = "/Identity-H";
  if (f.short_codes) {
    dict = stream_dict(deflater, code_cmap(f), packed,
                       "/Type/CMap/CMapName/QUIRLO-Mono"
                       "/CIDSystemInfo<</Registry(Adobe)/Ordering(Identity)/Supplement 0>>");
    encoding =
        " " + std::to_string(put_stream_object(pdf, dict, packed.data(), packed.size())) + " 0 R";
  }
  uint32_t type0 = begin_pdf_object(pdf);
  s = "<</Type/Font/Subtype/Type0/BaseFont/" + name + "/Encoding" + encoding + "/DescendantFonts[";
  append_int(s, cid);
  s += " 0 R]/ToUnicode ";
  append_int(s, to_unicode);
  s += " 0 R>>\nendobj\n";
  put_pdf(pdf, s);
  return type0;
}

bool any_used(const EmbeddedFont& f) {
  return std::any_of(f.used.begin(), f.used.end(), [](uint64_t w) { return w != 0; });
}

}  // namespace

namespace {

// fontconfig reads the file that FONTCONFIG_FILE names as it starts, and
// waits forever on a FIFO without a writer: anything there but a regular
// file is refused first (a missing file fontconfig reports itself). A relative name is one that
// fontconfig looks for in its own directories, which it alone knows.
void check_fontconfig_file() {
  const char* name = std::getenv("FONTCONFIG_FILE");
  if (name == nullptr || *name == '\0') return;
  std::string path = name;
  const char* home = std::getenv("HOME");
  if (path[0] == '~' && home != nullptr) path = home + path.substr(1);
  FileInfo info;
  if (path[0] == '/' && file_exists(path.c_str()) && !stat_regular_file(path.c_str(), &info)) {
    fatal_error("Can't read \"%s\".", name);
  }
}

}  // namespace

PdfFonts* open_pdf_fonts() {
  check_fontconfig_file();
  auto* fonts = new PdfFonts;
  if (FT_Init_FreeType(&fonts->library) != 0) fatal_error("Insufficient memory.");
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans Mono"));
  if (want != nullptr) FcPatternAddInteger(want, FC_SPACING, FC_MONO);
  FcPattern* found = best_font(want);
  std::string path;
  int index = 0;
  EmbeddedFont* mono = nullptr;
  if (found != nullptr && font_file(found, &path, &index)) mono = open_font(fonts, 0, path, index);
  if (found != nullptr) FcPatternDestroy(found);
  if (mono == nullptr) {
    free_pdf_fonts(fonts);
    fatal_error("No monospace font found (fonts-dejavu-core).");
  }
  fonts->slots[0] = mono;
  fonts->slot_count = 1;
  if (!mono->cff && mono->face->num_glyphs <= static_cast<FT_Long>(kLongCodeBase)) {
    mono->short_codes = true;
    for (uint32_t c = kFirstShort; c <= kLastShort; ++c) {
      FT_UInt g = FT_Get_Char_Index(mono->face, c);
      if (g != 0 && mono->text_of[g] == c) mono->ascii_glyph[c] = static_cast<uint16_t>(g);
    }
  }
  fonts->metrics = metrics_of(*mono);
  // Written a little short, if at all, so that no line reaches past the
  // grid's edge.
  fonts->cell = std::floor(fonts->metrics.advance * 1e9) / 1e6;
  fonts->table.reset(new std::atomic<uint32_t>[kTableEnd]);
  for (char32_t c = 0; c < kTableEnd; ++c)
    fonts->table[c].store(0, std::memory_order_relaxed);
  return fonts;
}

void free_pdf_fonts(PdfFonts* fonts) {
  if (fonts == nullptr) return;
  for (size_t s = 0; s < fonts->slot_count; ++s) {
    FT_Done_Face(fonts->slots[s]->face);
    delete fonts->slots[s];
  }
  if (fonts->candidates != nullptr) FcFontSetDestroy(fonts->candidates);
  if (fonts->library != nullptr) FT_Done_FreeType(fonts->library);
  delete fonts;
}

FontMetrics monospace_metrics(const PdfFonts* fonts) {
  return fonts->metrics;
}

PdfGlyph glyph_of(PdfFonts* fonts, char32_t code, int columns) {
  if (code < kTableEnd) {
    uint32_t known = fonts->table[code].load(std::memory_order_acquire);
    if (known != 0) return known & ~kKnown;
  }
  std::lock_guard<std::mutex> hold(fonts->lock);
  if (code < kTableEnd) {
    uint32_t known = fonts->table[code].load(std::memory_order_relaxed);
    if (known != 0) return known & ~kKnown;
    PdfGlyph g = look_up(fonts, code, columns);
    fonts->table[code].store(g | kKnown, std::memory_order_release);
    return g;
  }
  auto at = fonts->beyond_table.find(code);
  if (at != fonts->beyond_table.end()) return at->second;
  PdfGlyph g = look_up(fonts, code, columns);
  fonts->beyond_table.emplace(code, g);
  return g;
}

double glyph_width(const PdfFonts* fonts, PdfGlyph g) {
  return fonts->slots[glyph_font(g)]->widths[glyph_index(g)];
}

double cell_width_units(const PdfFonts* fonts) {
  return fonts->cell;
}

void append_glyph_code(const PdfFonts* fonts, std::string& s, PdfGlyph g) {
  const EmbeddedFont& f = *fonts->slots[glyph_font(g)];
  uint32_t index = glyph_index(g);
  auto put = [&](char byte) {
    if (byte == '(' || byte == ')' || byte == '\\') s += '\\';
    if (byte == '\r') {
      s += "\\r";
    } else {
      s += byte;
    }
  };
  if (f.short_codes) {
    char32_t text = f.text_of[index];
    if ((g & kPdfOtherText) == 0 && text >= kFirstShort && text <= kLastShort &&
        f.ascii_glyph[text] == index) {
      put(static_cast<char>(text));
      return;
    }
    index += kLongCodeBase;
  }
  put(static_cast<char>(index >> 8));
  put(static_cast<char>(index & 0xFF));
}

void append_font_name(const PdfFonts* fonts, std::string& s, uint32_t slot) {
  s += "/F";
  append_int(s, fonts->slots[slot]->key);
}

void write_pdf_fonts(PdfFonts* fonts, PdfObjects& pdf, PdfDeflater* deflater) {
  std::vector<EmbeddedFont*> order(fonts->slots, fonts->slots + fonts->slot_count);
  std::sort(order.begin(), order.end(),
            [](const EmbeddedFont* a, const EmbeddedFont* b) { return a->key < b->key; });
  std::string dict = "<<";
  for (EmbeddedFont* f : order) {
    if (!any_used(*f)) continue;
    uint32_t number = write_font(*f, pdf, deflater, f->key == 0);
    dict += "/F";
    append_int(dict, f->key);
    dict += ' ';
    append_int(dict, number);
    dict += " 0 R";
  }
  dict += ">>\nendobj\n";
  begin_fixed_object(pdf, kPdfFontDict);
  put_pdf(pdf, dict);
}
