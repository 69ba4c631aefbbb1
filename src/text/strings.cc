#include "text/strings.h"

#include <bit>
#include <cstring>

#include "base/fatal.h"
#include "text/sizes.h"

namespace {

// The top bit of each byte of word that is below CR. Subtracting CR from every
// byte borrows into the top bit of each byte below it; a byte whose own top
// bit was set is none. A borrow can also mark the byte of next significance,
// never one of lower significance.
uint64_t below_cr(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kTops = 0x8080808080808080;
  return (word - kOnes * '\r') & ~word & kTops;
}

// The index of the first byte below CR in the 8 bytes at p, which below_cr
// found to hold one.
size_t first_below_cr(const char* p, uint64_t marks) {
  if constexpr (std::endian::native == std::endian::little) {
    return static_cast<size_t>(std::countr_zero(marks)) / 8;
  } else {
    // Here a borrow marks the byte before, so the lowest mark may be false.
    size_t k = 0;
    while (static_cast<unsigned char>(p[k]) >= '\r')
      ++k;
    return k;
  }
}

uint64_t load_word(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  return word;
}

}  // namespace

size_t plain_prefix(const char* text, size_t n) {
  if (n < 8) {
    size_t i = 0;
    while (i < n && static_cast<unsigned char>(text[i]) >= '\r')
      ++i;
    return i;
  }
  size_t i = 0;
  // Two words a step: a line of text is a few of them, and fewer steps are
  // fewer branches.
  for (; i + 16 <= n; i += 16) {
    uint64_t low = below_cr(load_word(text + i));
    uint64_t high = below_cr(load_word(text + i + 8));
    if ((low | high) == 0) continue;
    if (low != 0) return i + first_below_cr(text + i, low);
    return i + 8 + first_below_cr(text + i + 8, high);
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t marks = below_cr(load_word(text + i));
    if (marks != 0) return i + first_below_cr(text + i, marks);
  }
  if (i == n) return n;
  // The last word ends with the text; the bytes it shares with the word
  // before are plain, and come first.
  uint64_t marks = below_cr(load_word(text + n - 8));
  return marks != 0 ? n - 8 + first_below_cr(text + n - 8, marks) : n;
}

bool starts_with_ignoring_case(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (to_upper(*text) != to_upper(*prefix)) return false;
  }
  return true;
}

bool equals_ignoring_case(const char* text, const char* word) {
  return starts_with_ignoring_case(text, word) && text[std::strlen(word)] == '\0';
}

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
  // Leading zeros add nothing to the value, so they do not count towards
  // its ten digits: 000000000066 is 66.
  while (*digits == '0') ++digits;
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
