// The pages a run is to write (-pages LIST): numbers and ranges such as
// "3-7,10,15-". Every page is laid out, so that headers, footers and \npages
// show the numbers of the whole file; only the pages of the list are written.

#ifndef QUIRLO_SETTINGS_PAGE_LIST_H_
#define QUIRLO_SETTINGS_PAGE_LIST_H_

#include <cstdint>

// The most ranges of one list: more than anyone types.
inline constexpr int kMaxPageRanges = 64;

struct PageRange {
  uint64_t first;
  uint64_t last;  // UINT64_MAX: to the end
};

struct PageList {
  int count;  // 0: every page
  PageRange ranges[kMaxPageRanges];
};

// Reads text, a comma-separated list of N, N-M, N- and -M (page numbers from
// 1, N <= M), into list. Returns false, list unchanged, for anything else.
bool parse_page_list(const char* text, PageList* list);

// Whether page page_no is to be written.
bool page_selected(const PageList& list, uint64_t page_no);

// Whether a page from first to last is to be written.
bool selects_any(const PageList& list, uint64_t first, uint64_t last);

#endif  // QUIRLO_SETTINGS_PAGE_LIST_H_
