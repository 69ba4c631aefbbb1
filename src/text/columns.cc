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

// Checks the characters at the start of text up to its first ASCII byte, or
// to a character that its end cuts, which check holds. Returns the bytes
// looked at.
size_t check_characters(Utf8Check& check, const char* text, size_t n) {
  size_t i = 0;
  while (i < n && static_cast<unsigned char>(text[i]) >= 0x80) {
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

// Checks text from i, a character's start, a character at a time until at
// least until, and past it while a character is held. Returns where it
// stopped, a character's start.
size_t check_each(Utf8Check& check, const char* text, size_t n, size_t i, size_t until) {
  while ((i < until || check.held > 0) && i < n && !check.invalid) {
    if (check.held > 0) {
      i += complete_held(check, text + i, n - i);
    } else if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
    } else {
      i += check_characters(check, text + i, n - i);
    }
  }
  return i;
}

// Sixteen bytes, which the compiler keeps in one vector register where the
// machine has them (SSE2, NEON).
using Bytes16 = uint8_t __attribute__((vector_size(16)));
constexpr size_t kBlock = sizeof(Bytes16);
// What a byte of UTF-8 must be depends on the three before it at most.
constexpr size_t kLookBack = 3;
constexpr size_t kSpan = 4 * kBlock;

Bytes16 load_block(const char* text) {
  Bytes16 v;
  std::memcpy(&v, text, kBlock);
  return v;
}

bool any_byte(Bytes16 v) {
  uint64_t words[2];
  std::memcpy(words, &v, kBlock);
  return (words[0] | words[1]) != 0;
}

// The bytes of the block at text that break a rule of UTF-8, each judged with
// the three bytes before it: a continuation byte where no lead calls for one
// or none where one does, a byte that is never in UTF-8, and a second byte
// out of the range that its lead allows (overlong forms, surrogates, code
// points past U+10FFFF). Leads of several bytes are added to *leads.
// REQUIRES: text[-3] .. text[15] may be read.
Bytes16 block_faults(const char* text, Bytes16* leads) {
  Bytes16 cur = load_block(text);
  Bytes16 one_back = load_block(text - 1);
  Bytes16 wanted = (Bytes16)(one_back >= 0xC0) | (Bytes16)(load_block(text - 2) >= 0xE0) |
                   (Bytes16)(load_block(text - 3) >= 0xF0);
  Bytes16 faults = wanted ^ (Bytes16)((cur & 0xC0) == 0x80);
  faults |= (Bytes16)(cur >= 0xF5) | (Bytes16)((cur & 0xFE) == 0xC0);
  faults |= (Bytes16)(one_back == 0xE0) & (Bytes16)(cur < 0xA0);
  faults |= (Bytes16)(one_back == 0xED) & (Bytes16)(cur > 0x9F);
  faults |= (Bytes16)(one_back == 0xF0) & (Bytes16)(cur < 0x90);
  faults |= (Bytes16)(one_back == 0xF4) & (Bytes16)(cur > 0x8F);
  *leads |= (Bytes16)(cur >= 0xC0);
  return faults;
}

// Checks text from i, a character's start with three bytes before it, a
// block at a time, as long as whole blocks are left and show no fault.
// Returns a character's start up to which all is valid: the rest, a block
// with a fault among them, is for check_each to judge.
size_t check_blocks(Utf8Check& check, const char* text, size_t n, size_t start) {
  Bytes16 leads{};
  size_t i = start;
  for (; n - i >= kSpan; i += kSpan) {
    // Most of a file is ASCII, and a span and the three bytes before it are
    // passed at once. A span that holds other bytes is looked at a block at
    // a time; in such text that is nearly every span, so either way the
    // machine guesses right which it will be.
    Bytes16 high = load_block(text + i - kLookBack);
    for (size_t b = 0; b < kSpan; b += kBlock)
      high |= load_block(text + i + b);
    if (!any_byte(high & 0x80)) continue;
    Bytes16 faults{};
    for (size_t b = 0; b < kSpan; b += kBlock)
      faults |= block_faults(text + i + b, &leads);
    if (any_byte(faults)) break;
  }
  while (n - i >= kBlock && !any_byte(block_faults(text + i, &leads)))
    i += kBlock;
  check.multibyte = check.multibyte || any_byte(leads);
  // No block looks past its end, so the last character begun in them is
  // looked at again, whole or cut by the end of text.
  if (i == start) return start;
  size_t last = i - 1;
  while (last > start && is_continuation(static_cast<unsigned char>(text[last])))
    --last;
  return last;
}

}  // namespace

// Nearly every byte of text is in blocks that are looked at sixteen at a
// time; the first few, which have no three bytes before them, and the last
// few, and a block that breaks a rule, a character at a time, with utf8proc
// the judge of what that character is.
void check_utf8(Utf8Check& check, const char* text, size_t n) {
  size_t i = check_each(check, text, n, 0, kLookBack);
  if (check.invalid || i >= n) return;
  i = check_blocks(check, text, n, i);
  check_each(check, text, n, i, n);
}

void end_utf8_check(Utf8Check& check) {
  if (check.held > 0) check.invalid = true;
  check.held = 0;
}
