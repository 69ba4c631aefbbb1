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

// Room for the expansion of a stretch of text before it joins the line; a
// TAB adds at most kMaxTabSize blanks.
constexpr size_t kTabBlockSize = 512;

// Appends text, which begins with a TAB, byte by byte. In such text the TABs
// come close together, and a look at every byte costs less than the calls of
// a search and two appends per TAB.
void expand_from_tab(std::string& line, const char* text, size_t len) {
  const size_t size = static_cast<size_t>(Settings.TabSize);
  char block[kTabBlockSize];
  size_t k = 0;
  size_t column = line.size();  // 0-based column of block[0]
  for (size_t i = 0; i < len; ++i) {
    if (k + kMaxTabSize >= sizeof block) {
      line.append(block, k);
      column += k;
      k = 0;
    }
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

}  // namespace

bool expand_tabs(std::string& line, const char* text, size_t len) {
  size_t unexpanded = line.size() + len;
  const char* tab = static_cast<const char*>(std::memchr(text, '\t', len));
  if (tab == nullptr) {
    line.append(text, len);
  } else {
    line.append(text, tab - text);
    expand_from_tab(line, tab, text + len - tab);
  }
  return unexpanded > kMaxExpandedLine || line.size() <= kMaxExpandedLine;
}
