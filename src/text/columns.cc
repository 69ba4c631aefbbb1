#include "text/columns.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include <utf8proc.h>

namespace {

const utf8proc_uint8_t* bytes_of(const char* text) {
  return reinterpret_cast<const utf8proc_uint8_t*>(text);
}

bool is_continuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

// Whether text, shorter than the character its first byte begins, is a start
// that more bytes may complete. utf8proc reports such a start as invalid like
// any other, and the layout must wait for the rest of it instead.
bool is_cut_start(const char* text, size_t n) {
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0xC2 || lead > 0xF4) return false;
  if (n >= static_cast<size_t>(utf8proc_utf8class[lead])) return false;
  for (size_t i = 1; i < n; ++i) {
    if (!is_continuation(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

}  // namespace

// Nearly all text is ASCII, so this looks at eight bytes at a time.
size_t ascii_prefix(const char* text, size_t n) {
  constexpr uint64_t kTops = 0x8080808080808080;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, text + i, 8);
    uint64_t high = word & kTops;
    if (high == 0) continue;
    if constexpr (std::endian::native == std::endian::little) {
      return i + static_cast<size_t>(std::countr_zero(high)) / 8;
    } else {
      return i + static_cast<size_t>(std::countl_zero(high)) / 8;
    }
  }
  while (i < n && static_cast<unsigned char>(text[i]) < 0x80)
    ++i;
  return i;
}

CharStep next_char(const char* text, size_t n) {
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x80) return {1, 1, lead};
  utf8proc_int32_t code;
  utf8proc_ssize_t len = utf8proc_iterate(bytes_of(text), static_cast<utf8proc_ssize_t>(n), &code);
  if (len > 0) {
    return {static_cast<size_t>(len), utf8proc_charwidth(code), static_cast<char32_t>(code)};
  }
  if (is_cut_start(text, n)) return {0, 0, kNotUtf8};
  return {1, 1, kNotUtf8};
}

size_t text_columns(const char* text, size_t n) {
  size_t columns = 0;
  size_t i = 0;
  while (i < n) {
    size_t ascii = ascii_prefix(text + i, n - i);
    i += ascii;
    columns += ascii;
    if (i == n) break;
    CharStep c = next_char(text + i, n - i);
    if (c.len == 0) c = {1, 1, kNotUtf8};
    i += c.len;
    columns += static_cast<size_t>(c.width);
  }
  return columns;
}

Fit fit_columns(const char* text, size_t n, size_t width) {
  size_t i = 0;
  size_t columns = 0;
  while (i < n) {
    // A run of ASCII takes a column a byte; one byte past the room shows
    // that the room is full.
    size_t room = width - columns;
    size_t look = n - i < room + 1 ? n - i : room + 1;
    size_t ascii = ascii_prefix(text + i, look);
    if (ascii > room) return {i + room, width, false};
    i += ascii;
    columns += ascii;
    if (i == n) break;
    CharStep c = next_char(text + i, n - i);
    if (c.len == 0) return {i, columns, true};
    if (columns + static_cast<size_t>(c.width) > width) break;
    i += c.len;
    columns += static_cast<size_t>(c.width);
  }
  return {i, columns, false};
}

size_t byte_order_mark(const char* text, size_t n) {
  constexpr char kMark[] = "\xEF\xBB\xBF";
  constexpr size_t kMarkLen = sizeof kMark - 1;
  return n >= kMarkLen && std::memcmp(text, kMark, kMarkLen) == 0 ? kMarkLen : 0;
}
