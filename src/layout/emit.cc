#include "layout/emit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "compose/header_footer.h"
#include "layout/sizes.h"
#include "settings/settings.h"
#include "text/sizes.h"
#include "text/strings.h"

namespace {

// Blanks for the margin and the number field of a line that shows no number.
constexpr std::array<char, kBodyLeadSize> blank_lead() {
  std::array<char, kBodyLeadSize> blanks{};
  blanks.fill(' ');
  return blanks;
}
constexpr std::array<char, kBodyLeadSize> kBlankLead = blank_lead();

// The lead of the last numbered line, kept to count on from: kMaxMargin
// blanks, the number field, and blanks to the end. A page's lead begins as
// many blanks before the field as its margin, and kBodyLeadSize bytes from
// there are always in text. Lines are numbered one after the other, and
// adding one in place is far cheaper than converting anew. Each thread that
// lays out pages keeps its own.
struct NumberedLead {
  int64_t value;  // the number the field shows; -1: none
  int width;
  char text[kMaxMargin + kBodyLeadSize];
};
thread_local NumberedLead numbered = {-1, 0, {}};

// Adds one to a right-aligned decimal text in place. Returns false when the
// number needs one column more than the text has.
bool count_on(char* text, int width) {
  for (int i = width - 1; i >= 0; --i) {
    if (text[i] == '9') {
      text[i] = '0';
      continue;
    }
    text[i] = text[i] == ' ' ? '1' : static_cast<char>(text[i] + 1);
    return true;
  }
  return false;
}

// The margin, then LineNo right-aligned in the digits of the number field as
// num2str writes it, then the field's gap. Ends the run as num2str does when
// the number does not fit.
Span numbered_lead(int64_t LineNo, int margin, int NumWidth) {
  int width = NumWidth - kNumberGap;
  char* field = numbered.text + kMaxMargin;
  bool counted = LineNo == numbered.value + 1 && width == numbered.width && count_on(field, width);
  if (!counted) {
    numbered.value = -1;  // until the field holds a number again
    std::memset(numbered.text, ' ', sizeof numbered.text);
    num2str(LineNo, field, width, kAlignRight);
    field[width] = ' ';
  }
  numbered.value = LineNo;
  numbered.width = width;
  return {field - margin, static_cast<size_t>(margin + NumWidth)};
}

// Writes count copies of c and a NUL; a count of 0 or less gives "".
void fill_chars(char* buffer, char c, int count) {
  if (count < 0) count = 0;
  std::memset(buffer, c, count);
  buffer[count] = '\0';
}

// Reports a closed page on the console: "[%u] " with its number, unless the
// run is quiet.
void note_page(PageSink& sink, uint64_t PageNo) {
  if (Settings.Quiet) return;
  // Formatted here rather than by console_note: it comes once per page.
  char note[kNumTextSize + 3];
  note[0] = '[';
  char* end = std::to_chars(note + 1, note + kNumTextSize + 1, PageNo).ptr;
  end[0] = ']';
  end[1] = ' ';
  sink.note_page(note, static_cast<size_t>(end + 2 - note));
}

// Page PageNo is on side: its margin is fixed, and its lines go to the
// outputs when it is one of the list.
void enter_page(Layout& lay, Side side) {
  if (!lay.counting) {
    lay.sink = page_selected(Settings.Pages, lay.PageNo) ? lay.pages_to : &discarding_sink();
  }
  lay.PageSide = side;
  lay.PageMargin = side_margin(lay.PageSide);
  fill_chars(lay.MarginText, ' ', lay.PageMargin);
}

PageHead page_head(const Layout& lay) {
  return {lay.FullPath, lay.PageNo, lay.PageCount, lay.PageSide, lay.MarginText};
}

}  // namespace

Layout start_layout(const char* full_path, PageSink* sink, uint64_t page_count, int num_width) {
  Layout lay{};
  lay.counting = sink == nullptr;
  lay.pages_to = lay.sink = sink;
  lay.FullPath = full_path;
  lay.PageCount = page_count;
  lay.NumWidth = num_width;
  lay.BodyLineNo = 1;
  lay.LineNo = 1;
  lay.PageNo = 1;
  lay.SlotLimit = lay.TextSlotLimit = INT64_MAX;
  return lay;
}

int widest_line(const Layout& lay) {
  int margin = side_margin(kOddSide);
  if (Settings.Sided == 2) margin = std::max(margin, side_margin(kEvenSide));
  return margin + std::max(lay.NumWidth + text_width(), Settings.PageWidth + Settings.Numbered);
}

void resume_layout(Layout& lay, int64_t body_line_no, int64_t line_no, int64_t text_slots) {
  lay.BodyLineNo = body_line_no;
  lay.LineNo = line_no;
  lay.TextSlots = text_slots;
  lay.PageNo = static_cast<uint64_t>((body_line_no - 1) / Settings.BodyLines) + 1;
  int64_t slot = (body_line_no - 1) % Settings.BodyLines;
  if (slot != 0) {
    enter_page(lay, page_side(lay.PageNo));
    // The rows of the page before the slot: its top block, the slots before.
    int top = Settings.TopMargin + (Settings.UseHeader ? kHeaderBlockLines : 0);
    lay.sink->resume_page(lay.PageNo, lay.PageSide, top + static_cast<int>(slot));
  }
}

void open_page(Layout& lay, Side side) {
  enter_page(lay, side);
  lay.sink->begin_page(lay.PageNo, side);
  emit_header_footer(kPageTop, page_head(lay), *lay.sink);
}

void close_page(Layout& lay) {
  emit_header_footer(kPageBottom, page_head(lay), *lay.sink);
  lay.sink->end_page();
  // Only a page written is reported.
  note_page(*lay.sink, lay.PageNo);
  ++lay.PageNo;
}

namespace {

// The start of the line in the next body slot: the page opens before the
// slot that begins one. Returns the line's margin and number field.
Span open_slot(Layout& lay, bool show_number) {
  if (lay.BodyLineNo % Settings.BodyLines == 1) open_page(lay, page_side(lay.PageNo));
  if (Settings.Numbered && show_number) {
    return numbered_lead(lay.LineNo, lay.PageMargin, lay.NumWidth);
  }
  return {kBlankLead.data(), static_cast<size_t>(lay.PageMargin + lay.NumWidth)};
}

// The end of the slot's line: the page closes after the slot that ends one.
void close_slot(Layout& lay, bool advance) {
  if (lay.BodyLineNo % Settings.BodyLines == 0) close_page(lay);
  ++lay.BodyLineNo;
  if (advance) ++lay.LineNo;
}

}  // namespace

void emit_line(Layout& lay, Span line, bool advance, bool show_number) {
  Span lead = open_slot(lay, show_number);
  lay.sink->put_body_line(lead, line);
  close_slot(lay, advance);
}

void begin_long_line(Layout& lay, Span text, bool show_number) {
  Span lead = open_slot(lay, show_number);
  lay.sink->start_line(lead, text);
}

void add_to_long_line(Layout& lay, Span text) {
  lay.sink->add_to_line(text);
}

void end_long_line(Layout& lay, Span text, bool advance) {
  lay.sink->add_to_line(text);
  lay.sink->end_line();
  close_slot(lay, advance);
}
