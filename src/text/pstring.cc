/*
 * Both conversions check the length before they copy, so a refused string leaves dst untouched.
 */
#include "text/pstring.h"

#include <cstring>

#include "base/fatal.h"

const PString EmptyLine = {2, {'\r', '\n'}};

char* convert_str(char* dst, const PString& src) {
  if (src.len >= kPStringMax) fatal_error("convert_str(), length>=255");
  std::memcpy(dst, src.text, src.len);
  dst[src.len] = '\0';
  return dst;
}

PString* convert_str(PString* dst, const char* src) {
  // The NUL is found at index 254 at the latest, so len fits its one byte.
  const void* nul = std::memchr(src, '\0', kPStringMax);
  if (nul == nullptr) fatal_error("convert_str(), length>=255");
  size_t len = static_cast<const char*>(nul) - src;
  std::memcpy(dst->text, src, len);
  dst->len = static_cast<unsigned char>(len);
  return dst;
}
