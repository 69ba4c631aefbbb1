#include "compose/tabs.h"

#include <cstring>

#include "compose/sizes.h"
#include "settings/settings.h"

int64_t next_tab_stop(int64_t c) {
  int64_t size = Settings.TabSize;
  if (c <= size) return size + 1;
  return (c + size - 1) / size * size + 1;
}

bool expand_tabs(std::string& line, const char* text, size_t len) {
  size_t unexpanded = line.size() + len;
  const char* end = text + len;
  while (text < end) {
    const char* tab = static_cast<const char*>(std::memchr(text, '\t', end - text));
    if (tab == nullptr) {
      line.append(text, end - text);
      break;
    }
    line.append(text, tab - text);
    int64_t column = static_cast<int64_t>(line.size()) + 1;
    line.append(static_cast<size_t>(next_tab_stop(column) - column), ' ');
    text = tab + 1;
  }
  return unexpanded > kMaxExpandedLine || line.size() <= kMaxExpandedLine;
}
