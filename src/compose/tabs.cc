#include "compose/tabs.h"

#include <cstring>

#include "compose/sizes.h"
#include "settings/settings.h"
#include "settings/sizes.h"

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

// Appends text, which begins with a TAB, byte by byte. In such text the TABs
// come close together, and a look at every byte costs less than the calls of
// a search and two appends per TAB. The loop over a stretch calls nothing, so
// that its counters can stay in registers.
void expand_from_tab(std::string& line, const char* text, size_t len) {
  const size_t size = static_cast<size_t>(Settings.TabSize);
  char block[kTabBlockSize];
  for (size_t from = 0; from < len; from += kStretch) {
    size_t to = from + kStretch < len ? from + kStretch : len;
    size_t column = line.size();  // 0-based column of block[0]
    size_t k = 0;
    for (size_t i = from; i < to; ++i) {
      if (text[i] != '\t') {
        block[k++] = text[i];
        continue;
      }
      // The blanks up to the next column that TabSize divides, 0-based: the
      // next tab stop. Writing kMaxTabSize of them costs less than counting.
      std::memset(block + k, ' ', kMaxTabSize);
      k += size - (column + k) % size;
    }
    line.append(block, k);
  }
}

}  // namespace

bool expand_tabs(std::string& line, const char* text, size_t len) {
  const char* tab = static_cast<const char*>(std::memchr(text, '\t', len));
  return expand_tabs_at(line, text, len, tab != nullptr ? tab - text : len);
}

bool expand_tabs_at(std::string& line, const char* text, size_t len, size_t first_tab) {
  size_t unexpanded = line.size() + len;
  line.append(text, first_tab);
  if (first_tab < len) expand_from_tab(line, text + first_tab, len - first_tab);
  return unexpanded > kMaxExpandedLine || line.size() <= kMaxExpandedLine;
}
