#include "settings/page_list.h"

#include <charconv>
#include <cstring>

namespace {

// A page number at p, up to end: digits, from 1. Moves p past them.
bool read_number(const char*& p, const char* end, uint64_t* n) {
  auto [next, error] = std::from_chars(p, end, *n);
  if (error != std::errc() || next == p || *n == 0) return false;
  p = next;
  return true;
}

// One item, from p to end: N, N-M, N- or -M.
bool parse_range(const char* p, const char* end, PageRange* range) {
  bool open_start = *p == '-';
  range->first = 1;
  range->last = UINT64_MAX;
  if (!open_start && !read_number(p, end, &range->first)) return false;
  if (p == end) {
    range->last = range->first;
    return true;
  }
  if (*p++ != '-') return false;
  if (p == end) return !open_start;  // "N-"; "-" alone is no range
  return read_number(p, end, &range->last) && p == end && range->first <= range->last;
}

}  // namespace

bool parse_page_list(const char* text, PageList* list) {
  PageList read = {};
  for (const char* p = text;;) {
    const char* end = std::strchr(p, ',');
    if (end == nullptr) end = p + std::strlen(p);
    if (end == p || read.count == kMaxPageRanges) return false;
    if (!parse_range(p, end, &read.ranges[read.count++])) return false;
    if (*end == '\0') break;
    p = end + 1;
  }
  *list = read;
  return true;
}

bool selects_any(const PageList& list, uint64_t first, uint64_t last) {
  if (list.count == 0) return first <= last;
  for (int i = 0; i < list.count; ++i) {
    if (list.ranges[i].first <= last && list.ranges[i].last >= first) return true;
  }
  return false;
}

bool page_selected(const PageList& list, uint64_t page_no) {
  return selects_any(list, page_no, page_no);
}
