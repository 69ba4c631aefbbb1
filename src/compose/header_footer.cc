#include "compose/header_footer.h"

#include <charconv>
#include <cinttypes>
#include <cstring>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "compose/sizes.h"
#include "output/route.h"
#include "settings/settings.h"
#include "text/pstring.h"
#include "text/sizes.h"
#include "text/strings.h"

namespace {

// The text of an expansion as far as it fits, and the length of the whole,
// however long the template makes it: the width test is on the whole.
struct Expansion {
  char* text;
  uint64_t len;
};

void append(Expansion& e, const char* s, size_t n, bool upper = false) {
  for (size_t i = 0; i < n && e.len + i < kExpansionSize - 1; ++i) {
    e.text[e.len + i] = upper ? to_upper(s[i]) : s[i];
  }
  e.len += n;
}

void append_number(Expansion& e, uint64_t n) {
  char digits[kNumTextSize];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  append(e, digits, end - digits);
}

// Moves p past word when the template continues with it, letter case exact.
// Every page expands two templates, so the first letter is tried before the
// library is asked to compare.
template <size_t N>
bool take(const char*& p, const char (&word)[N]) {
  if (*p != word[0] || std::strncmp(p, word, N - 1) != 0) return false;
  p += N - 1;
  return true;
}

const char* choose_template(int part, Side side) {
  if (part == kPageTop) return side == kOddSide ? Settings.OddHeader : Settings.EvenHeader;
  return side == kOddSide ? Settings.OddFooter : Settings.EvenFooter;
}

void put_template_line(int part, const char* file_name, uint64_t page_no, uint64_t page_count,
                       Side side, const char* margin_text) {
  char text[kExpansionSize];
  expand_template(text, part, choose_template(part, side), file_name, page_no, page_count);
  char joined[kPStringMax];
  size_t margin = std::strlen(margin_text);
  std::memcpy(joined, margin_text, margin);
  std::strcpy(joined + margin, text);
  PString line;
  convert_str(&line, joined);
  if (part == kPageBottom) put_blank_lines(kHeaderGapLines, side);
  put_line(span_of(line), side);
  if (part == kPageTop) put_blank_lines(kHeaderGapLines, side);
}

}  // namespace

void emit_header_footer(int part, const char* file_name, uint64_t page_no, uint64_t page_count,
                        Side side, const char* margin_text) {
  if (part == kPageTop) put_blank_lines(Settings.TopMargin, side);
  if (part == kPageTop ? Settings.UseHeader : Settings.UseFooter) {
    put_template_line(part, file_name, page_no, page_count, side, margin_text);
  }
  if (part == kPageBottom) put_blank_lines(Settings.BottomMargin, side);
}

void expand_template(char* dst, int part, const char* tmpl, const char* file_name,
                     uint64_t page_no, uint64_t page_count) {
  Expansion e = {dst, 0};
  bool has_fill = false;
  uint64_t fill_at = 0;
  char fill_char = ' ';
  for (const char* p = tmpl; *p != '\0';) {
    const char* k = p + 1;
    if (*p != '\\') {
      append(e, p, 1);
    } else if (take(k, "filename")) {
      append(e, file_name, std::strlen(file_name), true);
    } else if (take(k, "ptime")) {
      append(e, Stamps.PrintTime, std::strlen(Stamps.PrintTime));
    } else if (take(k, "ftime")) {
      append(e, Stamps.FileTime, std::strlen(Stamps.FileTime));
    } else if (take(k, "npages")) {
      append_number(e, page_count);
    } else if (take(k, "page")) {
      append_number(e, page_no);
    } else if (take(k, "hfill")) {
      if (has_fill) fatal_error("Only one \\hfill allowed.");
      has_fill = true;
      fill_at = e.len;
      if (k[0] == '{' && k[1] != '\0' && k[2] == '}') {
        fill_char = k[1];
        k += 3;
      }
    } else {
      append(e, p, 1);  // a backslash that starts no keyword is text
    }
    p = k;
  }

  uint64_t width = static_cast<uint64_t>(Settings.PageWidth);
  if (e.len > width + Settings.Numbered) {
    fatal_error("%s of page %" PRIu64 " is %" PRIu64 " characters wide; at most %" PRIu64 " fit.",
                part == kPageTop ? "Header" : "Footer", page_no, e.len, width + Settings.Numbered);
  }
  // A text one wider than the page (allowed with line numbers) gets no fill.
  if (has_fill && e.len < width) {
    size_t gap = width - e.len;
    std::memmove(dst + fill_at + gap, dst + fill_at, e.len - fill_at);
    std::memset(dst + fill_at, fill_char, gap);
    e.len = width;
  }
  dst[e.len] = '\0';
}
