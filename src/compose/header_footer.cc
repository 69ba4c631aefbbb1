#include "compose/header_footer.h"

#include <charconv>
#include <cinttypes>
#include <cstring>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "compose/sizes.h"
#include "settings/settings.h"
#include "text/columns.h"
#include "text/pstring.h"
#include "text/sizes.h"
#include "text/strings.h"

namespace {

// The text of an expansion as far as it fits, and the length of the whole,
// however long the template makes it: the width test is on the whole.
struct Expansion {
  char* text;
  size_t size;  // bytes that text holds
  uint64_t len;
};

// A file name's letters in upper case. A control character shows as "?": a
// name may hold any byte but "/" and NUL, and a line end or a form feed of
// it in the pages would break their grid of lines.
char shown_in_name(char c) {
  return (static_cast<unsigned char>(c) < 32 || c == 127) ? '?' : to_upper(c);
}

void append(Expansion& e, const char* s, size_t n, bool name = false) {
  for (size_t i = 0; i < n && e.len + i < e.size - 1; ++i) {
    e.text[e.len + i] = name ? shown_in_name(s[i]) : s[i];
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

[[noreturn]] void too_wide(PagePart part, uint64_t page_no, uint64_t wide, const char* unit) {
  fatal_error("%s of page %" PRIu64 " is %" PRIu64 " %s wide; at most %" PRIu64 " fit.",
              part == kPageTop ? "Header" : "Footer", page_no, wide, unit,
              static_cast<uint64_t>(Settings.PageWidth + Settings.Numbered));
}

// The bytes of the fill character that "{c}" at k names, 0 when k names none.
// With -utf8, c is one character that takes columns, whatever its length.
size_t fill_char_length(const char* k) {
  if (k[0] != '{' || k[1] == '\0') return 0;
  size_t n = 1;
  if (Settings.Utf8) {
    CharStep c = next_char(k + 1, strnlen(k + 1, 4));
    if (c.len == 0 || c.width == 0) return 0;
    n = c.len;
  }
  return k[1 + n] == '}' ? n : 0;
}

// The width test and the fill of -utf8, which count columns. An expansion
// that overflows even the larger buffer is too wide whatever its columns: only
// a flood of zero-width characters could make one. A fill character two
// columns wide leaves a blank after its copies when the gap is odd.
void finish_by_columns(Expansion& e, PagePart part, uint64_t page_no, bool has_fill,
                       uint64_t fill_at, Span fill) {
  uint64_t width = static_cast<uint64_t>(Settings.PageWidth);
  if (e.len >= e.size) too_wide(part, page_no, e.len, "bytes");
  // The fill parts the text before its point from the text after it, so the
  // two are measured apart: a character cut in two around \hfill is bytes.
  size_t columns =
      has_fill ? text_columns(e.text, fill_at) + text_columns(e.text + fill_at, e.len - fill_at)
               : text_columns(e.text, e.len);
  if (columns > width + Settings.Numbered) too_wide(part, page_no, columns, "columns");
  if (has_fill && columns < width) {
    size_t gap = width - columns;
    // A fill byte that begins no character is one column, as in any text.
    size_t fill_width = text_columns(fill.chars, fill.len);
    size_t copies = gap / fill_width;
    size_t blanks = gap % fill_width;
    size_t bytes = copies * fill.len + blanks;
    if (e.len + bytes >= e.size) too_wide(part, page_no, e.len + bytes, "bytes");
    char* at = e.text + fill_at;
    std::memmove(at + bytes, at, e.len - fill_at);
    // Two templates a page: no call per copy.
    for (size_t i = 0; i < copies * fill.len; ++i)
      at[i] = fill.chars[i % fill.len];
    std::memset(at + copies * fill.len, ' ', blanks);
    e.len += bytes;
  }
  e.text[e.len] = '\0';
}

const char* choose_template(PagePart part, Side side) {
  if (part == kPageTop) return side == kOddSide ? Settings.OddHeader : Settings.EvenHeader;
  return side == kOddSide ? Settings.OddFooter : Settings.EvenFooter;
}

// The header or footer line: the margin, then the text.
void put_template_line(PagePart part, const PageHead& head, PageSink& sink) {
  char text[kColumnExpansionSize];
  expand_template(text, part, choose_template(part, head.side), head);
  if (part == kPageBottom) sink.put_blank_lines(kHeaderGapLines);
  sink.put_line({head.margin_text, std::strlen(head.margin_text)}, {text, std::strlen(text)});
  if (part == kPageTop) sink.put_blank_lines(kHeaderGapLines);
}

}  // namespace

void emit_header_footer(PagePart part, const PageHead& head, PageSink& sink) {
  if (part == kPageTop) sink.put_blank_lines(Settings.TopMargin);
  if (part == kPageTop ? Settings.UseHeader : Settings.UseFooter) {
    put_template_line(part, head, sink);
  }
  if (part == kPageBottom) sink.put_blank_lines(Settings.BottomMargin);
}

void expand_template(char* dst, PagePart part, const char* tmpl, const PageHead& head) {
  Expansion e = {dst, Settings.Utf8 ? kColumnExpansionSize : kExpansionSize, 0};
  bool has_fill = false;
  uint64_t fill_at = 0;
  Span fill = {" ", 1};
  for (const char* p = tmpl; *p != '\0';) {
    const char* k = p + 1;
    if (*p != '\\') {
      append(e, p, 1);
    } else if (take(k, "filename")) {
      append(e, head.file_name, std::strlen(head.file_name), true);
    } else if (take(k, "ptime")) {
      append(e, Stamps.PrintTime, std::strlen(Stamps.PrintTime));
    } else if (take(k, "ftime")) {
      append(e, Stamps.FileTime, std::strlen(Stamps.FileTime));
    } else if (take(k, "npages")) {
      append_number(e, head.page_count);
    } else if (take(k, "page")) {
      append_number(e, head.page_no);
    } else if (take(k, "hfill")) {
      if (has_fill) fatal_error("Only one \\hfill allowed.");
      has_fill = true;
      fill_at = e.len;
      size_t n = fill_char_length(k);
      if (n > 0) {
        fill = {k + 1, n};
        k += n + 2;
      }
    } else {
      append(e, p, 1);  // a backslash that starts no keyword is text
    }
    p = k;
  }
  if (Settings.Utf8) {
    finish_by_columns(e, part, head.page_no, has_fill, fill_at, fill);
    return;
  }

  uint64_t width = static_cast<uint64_t>(Settings.PageWidth);
  if (e.len > width + Settings.Numbered) too_wide(part, head.page_no, e.len, "characters");
  // A text one wider than the page (allowed with line numbers) gets no fill.
  if (has_fill && e.len < width) {
    size_t gap = width - e.len;
    std::memmove(dst + fill_at + gap, dst + fill_at, e.len - fill_at);
    std::memset(dst + fill_at, fill.chars[0], gap);
    e.len = width;
  }
  dst[e.len] = '\0';
}
