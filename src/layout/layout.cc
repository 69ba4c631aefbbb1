#include "layout/layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "compose/tabs.h"
#include "layout/emit.h"
#include "layout/plain_lines.h"
#include "layout/sizes.h"
#include "settings/settings.h"
#include "settings/sizes.h"
#include "text/columns.h"

namespace {

static_assert(kReadLimit < kPStringMax, "a chunk needs room for an appended LF");

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

// The layout writes a slot that holds text: more than the pre-scan counted
// means the file has changed since.
void use_text_slot(Layout& lay) {
  if (lay.BodyLineNo > lay.SlotLimit || ++lay.TextSlots > lay.TextSlotLimit) {
    input_changed(lay.FullPath);
  }
}

void place_text(Layout& lay, Span text, bool advance, bool show_number) {
  if (lay.counting) {
    ++lay.BodyLineNo;
    ++lay.TextSlots;
    if (advance) ++lay.LineNo;
    return;
  }
  use_text_slot(lay);
  emit_line(lay, text, advance, show_number);
}

// A slot whose front part is on the page already, because the text it takes
// is too long to hold: a line that a CR keeps whole (longer than the text
// width, with the CR at the width that stops every break), or with -utf8 a
// piece that zero-width characters make longer than kHeldLineFlush bytes.
struct HeldLine {
  bool open = false;           // the slot's front part is on the page
  bool held = false;           // a CR keeps the line whole: it is never broken again
  size_t columns_written = 0;  // -utf8: the columns of that part
};

// With -utf8, what is known of the carried text: its first len bytes, whole
// characters, fit the room left in the slot in that many columns. Measuring
// on from there, rather than from the start for every chunk, keeps a line
// of zero-width characters from costing time with the square of its length.
Fit fit_from(Span text, size_t room, const Fit& measured) {
  Fit rest =
      fit_columns(text.chars + measured.len, text.len - measured.len, room - measured.columns);
  return {measured.len + rest.len, measured.columns + rest.columns, rest.cut};
}

bool kept_whole(const std::string& joined, size_t room, const Fit& measured) {
  if (!Settings.Utf8) return joined.size() > room;
  Fit fit = fit_from({joined.data(), joined.size()}, room, measured);
  return !fit.cut && fit.len < joined.size() && is_line_end(joined[fit.len]);
}

// The front part of joined that may go to the page: all but its last
// kHeldLineKeep bytes or so. Its length is a multiple of TabSize, so that the
// tab stops of what follows fall where they did; with -utf8 it ends with a
// whole character, and the tab stops count on from its columns.
size_t held_part_length(const std::string& joined) {
  size_t n = joined.size() - kHeldLineKeep;
  if (!Settings.Utf8) {
    size_t tab_size = static_cast<size_t>(Settings.TabSize);
    return n / tab_size * tab_size;
  }
  while (n > 0 && (static_cast<unsigned char>(joined[n]) & 0xC0) == 0x80)
    --n;
  return n;
}

// The first n bytes of joined go to the page, into the slot that they open
// when they are its first. The pre-scan only drops them, and counts the slot
// where it ends. Returns their columns (-utf8).
size_t write_part(Layout& lay, std::string& joined, size_t n, HeldLine& h, bool first_piece) {
  Span part = {joined.data(), n};
  if (!lay.counting && h.open) {
    add_to_long_line(lay, part);
  } else if (!lay.counting) {
    use_text_slot(lay);
    begin_long_line(lay, part, first_piece);
  }
  size_t columns = Settings.Utf8 ? text_columns(part.chars, part.len) : 0;
  h.columns_written += columns;
  h.open = true;
  joined.erase(0, n);
  return columns;
}

// A line that a CR keeps whole can never be broken again: its front part
// goes to the page now.
void write_held_part(Layout& lay, std::string& joined, HeldLine& h, bool first_piece) {
  write_part(lay, joined, held_part_length(joined), h, first_piece);
  h.held = true;
}

// With -utf8, the measured front of a piece that zero-width characters
// lengthen belongs to it whatever follows, since it fits: it goes to the
// page, and what is known of the rest stays known.
void write_measured_part(Layout& lay, std::string& joined, HeldLine& h, bool first_piece,
                         Fit& measured) {
  size_t n = std::min(held_part_length(joined), measured.len);
  if (n == 0) return;
  measured.columns -= write_part(lay, joined, n, h, first_piece);
  measured.len -= n;
}

void place_blank(Layout& lay) {
  emit_line(lay, span_of(EmptyLine), false, false);
}

// A form feed fills the page with blank slots, or makes a whole blank page
// when it comes at a page's start.
void break_page(Layout& lay) {
  int64_t blanks = Settings.BodyLines - (lay.BodyLineNo - 1) % Settings.BodyLines;
  if (lay.counting) {
    if (lay.FirstBreakSlot == 0) lay.FirstBreakSlot = lay.BodyLineNo;
    lay.BodyLineNo += blanks;
    return;
  }
  if (lay.BodyLineNo - 1 + blanks > lay.SlotLimit) input_changed(lay.FullPath);
  for (int64_t i = 0; i < blanks; ++i)
    place_blank(lay);
}

// Only the first byte of a line may be a form feed. The pre-scan refuses any
// other before a page is written, so the layout need not look again. The
// first from bytes of chunk are known to hold no control character.
void check_form_feeds(Span chunk, size_t from, bool at_line_start) {
  if (at_line_start && chunk.chars[0] == '\f') from = 1;
  if (std::memchr(chunk.chars + from, '\f', chunk.len - from) != nullptr) {
    fatal_error("FormFeed (ASCII 12) character NOT at the beginning of a line.");
  }
}

// The index of the first TAB of chunk, its length when it holds none.
size_t first_tab(const Chunk& piece) {
  if (is_plain(piece)) return piece.text.len;
  const char* from = piece.text.chars + piece.plain;
  if (*from == '\t') return piece.plain;
  const void* tab = std::memchr(from, '\t', piece.text.len - piece.plain);
  return tab != nullptr ? static_cast<const char*>(tab) - piece.text.chars : piece.text.len;
}

// text ends the slot: after its front part, when that is on the page already,
// or alone. advance: it ends the source line too.
void end_slot(Layout& lay, Span text, HeldLine& h, bool advance, bool first_piece) {
  if (h.open && !lay.counting) {
    end_long_line(lay, text, advance);
  } else {
    place_text(lay, text, advance, first_piece);
  }
  h = HeldLine();
}

// Cuts the first n bytes off line as a piece of a broken line.
void cut_piece(Layout& lay, Span& line, size_t n, HeldLine& h, bool& first_piece) {
  end_slot(lay, {line.chars, n}, h, false, first_piece);
  first_piece = false;
  line.chars += n;
  line.len -= n;
  ++lay.LineBreaks;
}

// With -utf8 a piece holds width columns: it never ends inside a character,
// zero-width marks after its last column stay with it, and a wide character
// that would straddle that column starts the next piece. A character cut by
// the end of the chunk waits, with the rest of the line, for the next one.
// Where the line is ASCII, a piece is width bytes as without -utf8. The first
// piece has the room that the slot's front part leaves, and measured tells
// what is known of it. Returns what is known of the rest of line.
Fit cut_pieces_by_columns(Layout& lay, Span& line, size_t width, HeldLine& h, Fit measured,
                          bool& first_piece) {
  size_t room = width - h.columns_written;
  // No character takes more columns than bytes: most lines need no look.
  if (line.len <= room) return measured;
  size_t ascii = ascii_prefix(line.chars, line.len);
  for (;;) {
    size_t n = room;
    if (ascii <= room) {
      measured = fit_from(line, room, measured);
      if (measured.cut || measured.len == line.len) return measured;
      n = measured.len;
    }
    if (line.len <= n || is_line_end(line.chars[n])) return measured;
    cut_piece(lay, line, n, h, first_piece);
    room = width;
    measured = Fit{};
    ascii = ascii > n ? ascii - n : ascii_prefix(line.chars, line.len);
  }
}

// The pre-scan notes the first such line and reports it once its byte checks
// have seen the whole file. It passed the file, so the layout meets one only
// in a file that has changed since.
void tabs_too_long(Layout& lay) {
  if (!lay.counting) input_changed(lay.FullPath);
  lay.TabOverflow = true;
}

}  // namespace

void lay_out_lines(InStream* in, Layout& lay) {
  const size_t width = static_cast<size_t>(text_width());
  // CarryText, the unprinted tail of a source line, with the next chunk joined
  // to it. It grows past 255 characters only for a line that a CR keeps whole,
  // and then up to kHeldLineFlush bytes.
  std::string joined;
  joined.reserve(kLineReserve);
  bool first_piece = true;
  HeldLine h;
  Fit measured{};  // -utf8: of joined
  char last[kReadLimit + 1];
  // A line that begins in the chunk, its TABs expanded.
  char expanded[(kReadLimit + 1) * kMaxTabSize];
  if (Settings.Utf8) skip_byte_order_mark(in);
  for (;;) {
    if (lay.counting && joined.empty()) count_plain_lines(in, lay, width);
    Chunk piece = read_chunk(in, kReadLimit);
    Span& chunk = piece.text;
    if (chunk.len == 0) break;
    if (lay.counting && !is_plain(piece)) check_form_feeds(chunk, piece.plain, joined.empty());
    // The last line of a file always ends in LF, even when the file does not.
    if (input_at_end(in) && chunk.chars[chunk.len - 1] != '\n') {
      std::memcpy(last, chunk.chars, chunk.len);
      last[chunk.len] = '\n';
      chunk = {last, chunk.len + 1};
    }
    // Most lines come whole: they are laid out where the stream holds them,
    // or with their TABs expanded beside it. Only a carried tail and what
    // follows it are joined; tab stops count from the tail's start. With
    // -utf8 a line with TABs whose columns are not its bytes is joined too.
    Span line = chunk;
    size_t tab = first_tab(piece);
    bool in_joined = !joined.empty() || (Settings.Utf8 && tab < chunk.len &&
                                         ascii_prefix(chunk.chars, chunk.len) < chunk.len);
    if (in_joined) {
      bool fits = Settings.Utf8
                      ? expand_tab_columns(joined, chunk.chars, chunk.len, tab,
                                           h.columns_written + measured.columns, measured.len)
                      : expand_tabs(joined, chunk.chars, chunk.len, tab);
      if (!fits) tabs_too_long(lay);
      line = {joined.data(), joined.size()};
    } else if (tab < chunk.len) {
      line = {expanded, expand_tabs_into(expanded, chunk.chars, chunk.len, tab)};
      if (!tabs_fit(chunk.len, line.len)) tabs_too_long(lay);
    }
    if (!h.open && line.chars[0] == '\f') {
      break_page(lay);
      ++line.chars;
      --line.len;
      measured = Fit{};
    }

    // Pieces of width characters; the CR LF that ends each on the page comes
    // from put_line, as it trims what would follow them.
    if (h.held) {
      // Never broken again.
    } else if (Settings.Utf8) {
      measured = cut_pieces_by_columns(lay, line, width, h, measured, first_piece);
    } else {
      while (line.len > width && !is_line_end(line.chars[width]))
        cut_piece(lay, line, width, h, first_piece);
    }
    if (line.len > 0 && line.chars[line.len - 1] != '\n') {
      if (in_joined) {
        joined.erase(0, static_cast<size_t>(line.chars - joined.data()));
      } else {
        joined.assign(line.chars, line.len);
      }
      if (joined.size() < kHeldLineFlush) continue;
      if (h.held || kept_whole(joined, width - h.columns_written, measured)) {
        write_held_part(lay, joined, h, first_piece);
        measured = Fit{};
      } else if (Settings.Utf8) {
        write_measured_part(lay, joined, h, first_piece, measured);
      }
      continue;
    }
    end_slot(lay, line, h, true, first_piece);
    measured = Fit{};
    first_piece = true;
    joined.clear();
  }
}

void fill_last_page(Layout& lay) {
  while (lay.BodyLineNo % Settings.BodyLines != 1)
    place_blank(lay);
}
