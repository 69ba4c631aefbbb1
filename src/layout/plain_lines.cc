#include "layout/plain_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "compose/tabs.h"
#include "layout/sizes.h"
#include "settings/settings.h"

namespace {

// Every byte below this is one the layout may treat apart: TAB, LF, VT, FF, CR
// and the control characters below TAB.
constexpr unsigned char kFirstOrdinary = 14;

// The top bit of each byte of word below kFirstOrdinary, as the search for
// line ends marks bytes below CR: a borrow may also mark bytes of higher
// significance, never one of lower.
uint64_t below_ordinary(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  return (word - kOnes * kFirstOrdinary) & ~word & kTops;
}

// The index of the first byte of text below kFirstOrdinary, n if none is.
// kAscii: a byte above 127 is special too, as with -utf8 only ASCII takes a
// column a byte.
template <bool kAscii>
size_t first_special(const char* text, size_t n) {
  constexpr uint64_t kHigh = kAscii ? 0x8080808080808080 : 0;
  size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t word;
      std::memcpy(&word, text + i, 8);
      uint64_t marks = below_ordinary(word) | (word & kHigh);
      if (marks != 0) return i + static_cast<size_t>(std::countr_zero(marks)) / 8;
    }
  }
  while (i < n && static_cast<unsigned char>(text[i]) >= kFirstOrdinary &&
         (!kAscii || static_cast<unsigned char>(text[i]) < 0x80))
    ++i;
  return i;
}

enum class Measured { kPlain, kCloserLook, kMoreBytes };

struct PlainLine {
  size_t len;       // bytes, its LF included
  size_t columns;   // its text, TABs expanded, without CR and LF
  size_t expanded;  // all of it, TABs expanded
};

// Measures the line at text, of which n bytes are at hand. kMoreBytes: no
// line end among them.
template <bool kAscii>
Measured measure_line(const char* text, size_t n, PlainLine* line) {
  size_t column = 0;
  for (size_t i = 0;;) {
    size_t at = i + first_special<kAscii>(text + i, n - i);
    column += at - i;
    if (at == n) return Measured::kMoreBytes;
    if (text[at] == '\t') {
      column = static_cast<size_t>(next_tab_stop(static_cast<int64_t>(column) + 1)) - 1;
      i = at + 1;
      continue;
    }
    size_t lf = at;
    if (text[at] == '\r' && at + 1 < n && text[at + 1] == '\n') lf = at + 1;
    if (text[lf] != '\n') return Measured::kCloserLook;
    *line = {lf + 1, column, column + (lf - at) + 1};
    return Measured::kPlain;
  }
}

// Counts the plain lines at the start of window. Returns the bytes they take;
// *more tells whether the window ended inside a line that a refill may show
// to be plain.
template <bool kAscii>
size_t count_in_window(Span window, Layout& lay, size_t width, bool* more) {
  const size_t chunk = static_cast<size_t>(kReadLimit);
  size_t used = 0;
  for (;;) {
    size_t left = window.len - used;
    size_t n = left < chunk ? left : chunk;
    PlainLine line;
    Measured m = measure_line<kAscii>(window.chars + used, n, &line);
    // A line longer than a chunk comes in pieces, whose TABs count from each
    // carried tail; one that TABs take too far is the layout's to report.
    *more = m == Measured::kMoreBytes && n < chunk;
    if (m != Measured::kPlain || !tabs_fit(line.len, line.expanded)) return used;
    int64_t slots =
        line.columns == 0 ? 1 : static_cast<int64_t>((line.columns + width - 1) / width);
    lay.BodyLineNo += slots;
    lay.TextSlots += slots;
    lay.LineBreaks += slots - 1;
    ++lay.LineNo;
    used += line.len;
  }
}

}  // namespace

void count_plain_lines(InStream* in, Layout& lay, size_t width) {
  for (;;) {
    Span window = input_window(in, static_cast<size_t>(kReadLimit));
    bool more = false;
    skip_input(in, Settings.Utf8 ? count_in_window<true>(window, lay, width, &more)
                                 : count_in_window<false>(window, lay, width, &more));
    // At the end of the file the last line, without its LF, is the layout's.
    if (!more || in->ended) return;
  }
}
