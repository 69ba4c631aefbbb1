#include "run/emit.h"

#include <charconv>
#include <cstring>

#include "compose/header_footer.h"
#include "output/outstream.h"
#include "platform/console.h"
#include "run/sizes.h"
#include "settings/settings.h"
#include "text/sizes.h"
#include "text/strings.h"

namespace {

// The number field of the last numbered line. The next line's number is
// nearly always one more, and counting on in the text is far cheaper than
// converting the number anew.
struct NumberText {
  int64_t value;
  int width;
  char text[kNumTextSize];
};
NumberText last_number = {-1, 0, {}};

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

// LineNo right-aligned in width columns, as num2str writes it; ends the run
// as num2str does when it does not fit.
const char* number_text(int64_t LineNo, int width) {
  NumberText& n = last_number;
  bool counted = LineNo > 0 && LineNo == n.value + 1 && width == n.width && count_on(n.text, width);
  if (!counted) num2str(LineNo, n.text, width, kAlignRight);
  n.value = LineNo;
  n.width = width;
  return n.text;
}

}  // namespace

void fill_chars(char* buffer, char c, int count) {
  if (count < 0) count = 0;
  std::memset(buffer, c, count);
  buffer[count] = '\0';
}

void note_page(uint64_t PageNo) {
  // Formatted here rather than by console_note: it comes once per page.
  char note[kNumTextSize + 3];
  note[0] = '[';
  char* end = std::to_chars(note + 1, note + kNumTextSize + 1, PageNo).ptr;
  end[0] = ']';
  end[1] = ' ';
  console_text(note, static_cast<size_t>(end + 2 - note));
}

void emit_line(Span line, bool advance, bool show_number, int64_t& LineNo, int64_t& BodyLineNo,
               uint64_t& PageNo, int& PageParity, int& PageMargin, char* MarginText,
               uint64_t PageCount, int NumWidth, const char* FullPath) {
  int64_t r = BodyLineNo % Settings.BodyLines;
  if (r == 1) {
    PageParity = static_cast<int>(PageNo & 1);
    PageMargin = (PageParity == 1 || Settings.Sided == 1) ? Settings.OddMargin : Settings.EvenMargin;
    fill_chars(MarginText, ' ', PageMargin);
    emit_header_footer(kPageTop, FullPath, PageNo, PageCount, PageParity, MarginText);
  }

  // The margin and the number field lead the line's text.
  char lead[kLeadSize];
  std::memset(lead, ' ', PageMargin + NumWidth);
  if (Settings.Numbered && show_number) {
    std::memcpy(lead + PageMargin, number_text(LineNo, NumWidth - 2), NumWidth - 2);
  }
  put_line({lead, static_cast<size_t>(PageMargin + NumWidth)}, line, PageParity);

  if (r == 0) {
    emit_header_footer(kPageBottom, FullPath, PageNo, PageCount, PageParity, MarginText);
    note_page(PageNo);
    ++PageNo;
  }
  ++BodyLineNo;
  if (advance) ++LineNo;
}
