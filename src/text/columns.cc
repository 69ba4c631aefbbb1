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

namespace {

// The length of the character at the start of text when it is one of two or
// three bytes whose lead byte alone shows it valid once its continuation
// bytes follow: most of the non-ASCII characters of any text, and so most of
// the look at a file. Every other start, 0, is utf8proc's to judge, overlong
// forms and surrogates among them.
size_t common_char(const char* text, size_t n) {
  auto lead = static_cast<unsigned char>(text[0]);
  if (lead >= 0xC2 && lead <= 0xDF) {
    return n >= 2 && is_continuation(static_cast<unsigned char>(text[1])) ? 2 : 0;
  }
  bool plain_three = (lead >= 0xE1 && lead <= 0xEC) || lead == 0xEE || lead == 0xEF;
  return plain_three && n >= 3 && is_continuation(static_cast<unsigned char>(text[1])) &&
                 is_continuation(static_cast<unsigned char>(text[2]))
             ? 3
             : 0;
}

// Checks the characters at the start of text up to its first ASCII byte, or
// to a character that its end cuts, which check holds. Returns the bytes
// looked at.
size_t check_characters(Utf8Check& check, const char* text, size_t n) {
  size_t i = 0;
  while (i < n && static_cast<unsigned char>(text[i]) >= 0x80) {
    size_t common = common_char(text + i, n - i);
    if (common > 0) {
      check.multibyte = true;
      i += common;
      continue;
    }
    utf8proc_int32_t code;
    utf8proc_ssize_t len =
        utf8proc_iterate(bytes_of(text + i), static_cast<utf8proc_ssize_t>(n - i), &code);
    if (len > 0) {
      check.multibyte = true;
      i += static_cast<size_t>(len);
      continue;
    }
    if (!is_cut_start(text + i, n - i)) {
      check.invalid = true;
      return n;
    }
    check.held = n - i;
    std::memcpy(check.start, text + i, check.held);
    return n;
  }
  return i;
}

// Checks the character that check holds the start of, with the first bytes of
// text after it, and what follows it in those bytes. Returns the bytes of
// text looked at; a character that they still cut is held again.
size_t complete_held(Utf8Check& check, const char* text, size_t n) {
  char joined[sizeof check.start * 2];
  size_t held = check.held;
  size_t take = n < sizeof check.start ? n : sizeof check.start;
  std::memcpy(joined, check.start, held);
  std::memcpy(joined + held, text, take);
  check.held = 0;
  size_t looked = check_characters(check, joined, held + take);
  return check.held > 0 ? take : looked - held;
}

constexpr uint64_t kTops = 0x8080808080808080;
constexpr uint64_t kLows = 0x7F7F7F7F7F7F7F7F;

// The top bit of each byte of word that equals v.
uint64_t bytes_equal(uint64_t word, unsigned char v) {
  uint64_t t = word ^ (0x0101010101010101ull * v);
  return ~(((t & kLows) + kLows) | t | kLows);
}

// The eight bytes at text, a character's start, looked at together: how many
// of them are whole characters, each ASCII or common (common_char), as a word
// of most text is. 0 when that cannot be told at once, or when they are no
// such characters: the next character is then looked at alone. *multibyte is
// set when one of them takes more than a byte.
// REQUIRES: text holds 8 bytes.
size_t common_run(const char* text, bool* multibyte) {
  uint64_t word;
  std::memcpy(&word, text, 8);
  uint64_t high = word & kTops;
  if (high == 0) return 8;
  if constexpr (std::endian::native != std::endian::little) return 0;
  uint64_t bit6 = (word << 1) & kTops;
  uint64_t bit5 = (word << 2) & kTops;
  uint64_t bit4 = (word << 3) & kTops;
  uint64_t continuation = high & ~bit6;
  uint64_t lead2 = high & bit6 & ~bit5;
  uint64_t lead3 = high & bit6 & bit5 & ~bit4;
  // Leads of four bytes, and those whose second byte has a range of its own,
  // are utf8proc's; so is a character that goes on past the word.
  uint64_t stop = (high & bit6 & bit5 & bit4) | bytes_equal(word & ~0x0101010101010101ull, 0xC0) |
                  bytes_equal(word, 0xE0) | bytes_equal(word, 0xED) | (lead2 & (0xFFull << 56)) |
                  (lead3 & (0xFFFFull << 48));
  size_t whole = stop == 0 ? 8 : static_cast<size_t>(std::countr_zero(stop)) / 8;
  uint64_t in = whole == 8 ? ~0ull : (1ull << (8 * whole)) - 1;
  lead2 &= in;
  lead3 &= in;
  uint64_t expected = (lead2 << 8) | (lead3 << 8) | (lead3 << 16);
  if ((expected & ~in) != 0 || (continuation & in) != expected) return 0;
  *multibyte = *multibyte || (lead2 | lead3) != 0;
  return whole;
}

}  // namespace

// Most bytes of most text are ASCII or common characters, which are looked at
// a word at a time; the rest one character at a time.
void check_utf8(Utf8Check& check, const char* text, size_t n) {
  for (size_t i = 0; i < n && !check.invalid;) {
    if (check.held > 0) {
      i += complete_held(check, text + i, n - i);
      continue;
    }
    // Whole words of ASCII first, two at a time.
    while (n - i >= 16) {
      uint64_t words[2];
      std::memcpy(words, text + i, 16);
      if (((words[0] | words[1]) & kTops) != 0) break;
      i += 16;
    }
    if (i == n) break;
    if (n - i >= 8) {
      size_t run = common_run(text + i, &check.multibyte);
      if (run > 0) {
        i += run;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    i += check_characters(check, text + i, n - i);
  }
}

void end_utf8_check(Utf8Check& check) {
  if (check.held > 0) check.invalid = true;
  check.held = 0;
}
