#include "output/page_chars.h"

#include <array>

#include <iconv.h>

#include "settings/settings.h"
#include "text/columns.h"

namespace {

bool is_control(char32_t code) {
  return code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0);
}

// The code points of the 256 bytes of code page 437, as the C library's
// converter knows them. Should the converter be missing, the upper half shows
// as placeholders rather than as the wrong characters.
std::array<char32_t, 256> code_page_437() {
  std::array<char32_t, 256> codes{};
  for (int b = 0; b < 128; ++b)
    codes[b] = static_cast<char32_t>(b);
  for (int b = 128; b < 256; ++b)
    codes[b] = kControlPlaceholder;
  iconv_t cd = iconv_open("UTF-32LE", "CP437");
  if (cd == reinterpret_cast<iconv_t>(-1)) return codes;
  for (int b = 128; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[4];
    char* in_at = &in;
    char* out_at = reinterpret_cast<char*>(out);
    size_t in_left = 1;
    size_t out_left = sizeof out;
    if (iconv(cd, &in_at, &in_left, &out_at, &out_left) != static_cast<size_t>(-1) &&
        out_left == 0) {
      codes[b] = out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
    }
  }
  iconv_close(cd);
  for (char32_t& code : codes) {
    if (is_control(code)) code = kControlPlaceholder;
  }
  return codes;
}

PageChar utf8_char(const char* text, size_t len) {
  CharStep step = next_char(text, len);
  if (step.len == 0) return {kControlPlaceholder, 1, 1};
  char32_t shown = is_control(step.code) ? kControlPlaceholder : step.code;
  return {shown, step.len, step.width};
}

}  // namespace

PageChar page_char(const char* text, size_t len) {
  static const std::array<char32_t, 256> kCodes = code_page_437();
  auto byte = static_cast<unsigned char>(*text);
  if (Settings.Utf8 && byte >= 0x80) return utf8_char(text, len);
  return {kCodes[byte], 1, 1};
}
