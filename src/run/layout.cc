#include "run/layout.h"

#include <cstring>
#include <string>

#include "compose/tabs.h"
#include "run/emit.h"
#include "run/fatal.h"
#include "run/sizes.h"
#include "settings/settings.h"

namespace {

static_assert(kReadLimit < kPStringMax, "a chunk needs room for an appended LF");

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

void place_text(Layout& lay, Span text, bool advance, bool show_number) {
  if (lay.counting) {
    ++lay.BodyLineNo;
    ++lay.TextSlots;
    return;
  }
  emit_line(text, advance, show_number, lay.LineNo, lay.BodyLineNo, lay.PageNo, lay.PageParity,
            lay.PageMargin, lay.MarginText, lay.PageCount, lay.NumWidth, lay.FullPath);
}

void place_blank(Layout& lay) {
  emit_line(span_of(EmptyLine), false, false, lay.LineNo, lay.BodyLineNo, lay.PageNo,
            lay.PageParity, lay.PageMargin, lay.MarginText, lay.PageCount, lay.NumWidth,
            lay.FullPath);
}

// A form feed fills the page with blank slots, or makes a whole blank page
// when it comes at a page's start.
void break_page(Layout& lay) {
  int64_t blanks = Settings.BodyLines - (lay.BodyLineNo - 1) % Settings.BodyLines;
  if (lay.counting) {
    lay.BodyLineNo += blanks;
    return;
  }
  for (int64_t i = 0; i < blanks; ++i) place_blank(lay);
}

// Only the first byte of a line may be a form feed. The pre-scan refuses any
// other before a page is written, so the layout need not look again.
void check_form_feeds(const PString& chunk, bool at_line_start) {
  const char* text = chunk.text;
  size_t len = chunk.len;
  if (at_line_start && text[0] == '\f') {
    ++text;
    --len;
  }
  if (std::memchr(text, '\f', len) != nullptr) {
    fatal_error("FormFeed (ASCII 12) character NOT at the beginning of a line.");
  }
}

// The pre-scan notes the first such line and reports it once its byte checks
// have seen the whole file.
void tabs_too_long(Layout& lay) {
  if (!lay.counting) fatal_error("TAB expansion yielded too long line.");
  lay.TabOverflow = true;
}

}  // namespace

Layout start_layout(const char* full_path, bool counting, uint64_t page_count, int num_width) {
  Layout lay{};
  lay.counting = counting;
  lay.FullPath = full_path;
  lay.PageCount = page_count;
  lay.NumWidth = num_width;
  lay.BodyLineNo = 1;
  lay.LineNo = 1;
  lay.PageNo = 1;
  return lay;
}

void lay_out_lines(InStream* in, Layout& lay) {
  const size_t width = static_cast<size_t>(text_width());
  // CarryText, the unprinted tail of a source line, with the next chunk joined
  // to it. It grows past 255 characters only for a line that a CR keeps whole.
  std::string line;
  line.reserve(kLineReserve);
  bool first_piece = true;
  PString chunk;
  while (read_line(&chunk, kReadLimit, in) != nullptr) {
    if (lay.counting) check_form_feeds(chunk, line.empty());
    // The last line of a file always ends in LF, even when the file does not.
    if (input_at_end(in) && chunk.text[chunk.len - 1] != '\n') chunk.text[chunk.len++] = '\n';
    // Tab stops count from the start of the carried tail.
    if (!expand_tabs(line, chunk.text, chunk.len)) tabs_too_long(lay);
    if (line[0] == '\f') {
      break_page(lay);
      line.erase(0, 1);
    }

    // Pieces of width characters; the CR LF that ends each on the page comes
    // from put_line, as it trims what would follow them.
    size_t start = 0;
    while (line.size() - start > width && !is_line_end(line[start + width])) {
      place_text(lay, {line.data() + start, width}, false, first_piece);
      first_piece = false;
      start += width;
      ++lay.LineBreaks;
    }
    if (start < line.size() && line.back() != '\n') {
      line.erase(0, start);
      continue;
    }
    place_text(lay, {line.data() + start, line.size() - start}, true, first_piece);
    first_piece = true;
    line.clear();
  }
}

void fill_last_page(Layout& lay) {
  while (lay.BodyLineNo % Settings.BodyLines != 1) place_blank(lay);
}
