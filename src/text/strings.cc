#include "text/strings.h"

#include <cstring>

#include "run/fatal.h"
#include "text/sizes.h"

char* clean_line(char* text, bool cut) {
  char* start = text;
  while (is_white(*start)) ++start;
  char* end = start;
  while (*end != '\0' && !(cut && *end == '%')) ++end;
  while (end > start && is_white(end[-1])) --end;
  *end = '\0';
  std::memmove(text, start, end - start + 1);
  return text;
}

char* num2str(int64_t value, char* dst, int width, int align) {
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : value;
  char digits[kNumTextSize];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  int len = n + (value < 0 ? 1 : 0);
  bool sign_column = align < 0 && value >= 0;
  if (len + (sign_column ? 1 : 0) > width) fatal_error("num2str(), len>width");

  int pos = 0;
  if (align > 0) {
    while (pos < width - len) dst[pos++] = ' ';
  } else if (sign_column) {
    dst[pos++] = ' ';
  }
  if (value < 0) dst[pos++] = '-';
  while (n > 0) dst[pos++] = digits[--n];
  while (pos < width) dst[pos++] = ' ';
  dst[width] = '\0';
  return dst;
}

int32_t str2num(const char* text, bool* ok) {
  bool negative = text[0] == '-';
  const char* digits = negative ? text + 1 : text;
  int64_t value = 0;  // ten digits fit; more are refused below
  int count = 0;
  for (const char* p = digits; *p != '\0'; ++p, ++count) {
    if (!is_digit(*p)) {
      if (ok) *ok = false;
      return -1;
    }
    if (count < 10) value = value * 10 + (*p - '0');
  }
  if (count > 10 || (count == 10 && digits[0] > '1')) {
    if (ok) *ok = false;
    return -1;
  }
  if (ok) *ok = true;
  return static_cast<int32_t>(negative ? -value : value);
}
