#include "compose/tabs.h"

#include <cstring>

#include "compose/sizes.h"
#include "settings/settings.h"
#include "settings/sizes.h"
#include "text/columns.h"

int64_t next_tab_stop(int64_t c) {
  int64_t size = Settings.TabSize;
  if (c <= size) return size + 1;
  return (c + size - 1) / size * size + 1;
}

namespace {

// The expansion of a stretch of text gathers here before it joins the line.
constexpr size_t kTabBlockSize = 4096;

// As many bytes as expand into the block whatever they are: a TAB adds at most
// kMaxTabSize blanks.
constexpr size_t kStretch = kTabBlockSize / kMaxTabSize;

// Writes text to dst with its TABs expanded, as if column characters of its
// line came before it, and returns the length written. Byte by byte: the TABs
// of a line come close together, and a look at every byte costs less than the
// calls of a search and a copy per TAB. The loop calls nothing, so that its
// counters can stay in registers where it is inlined.
// REQUIRES: dst holds len * kMaxTabSize bytes.
size_t expand_stretch(char* dst, size_t column, const char* text, size_t len) {
  const size_t size = static_cast<size_t>(Settings.TabSize);
  // The usual sizes (8, or 1, 2, 4, 16) are powers of two, for which a mask
  // takes the place of a division per TAB.
  const bool power_of_two = (size & (size - 1)) == 0;
  size_t k = 0;
  for (size_t i = 0; i < len; ++i) {
    if (text[i] != '\t') {
      dst[k++] = text[i];
      continue;
    }
    // The blanks up to the next tab stop. Writing kMaxTabSize of them costs
    // less than counting.
    std::memset(dst + k, ' ', kMaxTabSize);
    size_t c = column + k + 1;  // the TAB's column
    k += power_of_two ? size - ((c - 1) & (size - 1))
                      : static_cast<size_t>(next_tab_stop(static_cast<int64_t>(c))) - c;
  }
  return k;
}

}  // namespace

bool tabs_fit(size_t unexpanded, size_t expanded) {
  return unexpanded > kMaxExpandedLine || expanded <= kMaxExpandedLine;
}

bool expand_tabs(std::string& line, const char* text, size_t len, size_t first_tab) {
  size_t unexpanded = line.size() + len;
  line.append(text, first_tab);
  char block[kTabBlockSize];
  for (size_t from = first_tab; from < len; from += kStretch) {
    size_t n = len - from < kStretch ? len - from : kStretch;
    line.append(block, expand_stretch(block, line.size(), text + from, n));
  }
  return tabs_fit(unexpanded, line.size());
}

size_t expand_tabs_into(char* dst, const char* text, size_t len, size_t first_tab) {
  std::memcpy(dst, text, first_tab);
  return first_tab + expand_stretch(dst + first_tab, first_tab, text + first_tab, len - first_tab);
}

bool expand_tab_columns(std::string& line, const char* text, size_t len, size_t first_tab,
                        size_t columns_before, size_t measured) {
  line.append(text, first_tab);
  if (first_tab == len) return true;
  // A TAB ends any character before it, so the stretches between TABs are
  // measured each on its own; only the first joins what line held before.
  size_t column = columns_before + text_columns(line.data() + measured, line.size() - measured);
  size_t unexpanded = column;
  for (size_t i = first_tab; i < len;) {
    size_t c = column + 1;  // the TAB's column
    size_t blanks = static_cast<size_t>(next_tab_stop(static_cast<int64_t>(c))) - c;
    line.append(blanks, ' ');
    column += blanks;
    unexpanded += 1;
    const char* from = text + ++i;
    const void* tab = std::memchr(from, '\t', len - i);
    size_t n = tab != nullptr ? static_cast<const char*>(tab) - from : len - i;
    line.append(from, n);
    size_t columns = text_columns(from, n);
    column += columns;
    unexpanded += columns;
    i += n;
  }
  return tabs_fit(unexpanded, column);
}
