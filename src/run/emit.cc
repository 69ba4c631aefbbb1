#include "run/emit.h"

#include <cinttypes>
#include <cstring>
#include <string>

#include "compose/header_footer.h"
#include "output/outstream.h"
#include "platform/console.h"
#include "settings/settings.h"
#include "text/sizes.h"
#include "text/strings.h"

namespace {

// Kept between calls for its capacity only, so that no line allocates once the
// longest has been seen.
std::string composed;

}  // namespace

void fill_chars(char* buffer, char c, int count) {
  if (count < 0) count = 0;
  std::memset(buffer, c, count);
  buffer[count] = '\0';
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

  composed.assign(PageMargin + NumWidth, ' ');
  if (Settings.Numbered && show_number) {
    char number[kNumTextSize];
    num2str(LineNo, number, NumWidth - 2, kAlignRight);
    composed.replace(PageMargin, NumWidth - 2, number);
  }
  composed.append(line.chars, line.len);
  put_line({composed.data(), composed.size()}, PageParity);

  if (r == 0) {
    emit_header_footer(kPageBottom, FullPath, PageNo, PageCount, PageParity, MarginText);
    console_note("[%" PRIu64 "] ", PageNo);
    ++PageNo;
  }
  ++BodyLineNo;
  if (advance) ++LineNo;
}
