#include "platform/paper.h"

#include <cstdlib>
#include <cstring>

#include "platform/files.h"

namespace {

const char kPaperFile[] = "/etc/papersize";

// Enough for any line worth reading: a paper name is a short word.
constexpr size_t kPaperFileRead = 4096;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// The first word of the first line that holds one and is not a comment.
void first_word(const char* text, char* dst, size_t cap) {
  dst[0] = '\0';
  while (*text != '\0') {
    while (is_blank(*text))
      ++text;
    if (*text != '#' && *text != '\n' && *text != '\0') break;
    text = std::strchr(text, '\n');
    if (text == nullptr) return;
    ++text;
  }
  size_t n = 0;
  while (text[n] != '\0' && text[n] != '\n' && !is_blank(text[n]) && n + 1 < cap) {
    dst[n] = text[n];
    ++n;
  }
  dst[n] = '\0';
}

}  // namespace

PaperSource system_paper_name(char* dst, size_t cap, const char** source) {
  dst[0] = '\0';
  const char* env = std::getenv("PAPERSIZE");
  if (env != nullptr && *env != '\0') {
    *source = "PAPERSIZE";
    first_word(env, dst, cap);
    return kPaperNamed;
  }
  const char* conf = std::getenv("PAPERCONF");
  *source = conf != nullptr && *conf != '\0' ? conf : kPaperFile;
  int handle = open_read_bounded(*source);
  if (handle < 0) return kPaperUnset;
  char text[kPaperFileRead + 1];
  long got = read_file(handle, text, kPaperFileRead);
  close_file(handle);
  if (got < 0) return kPaperUnreadable;
  text[got] = '\0';
  first_word(text, dst, cap);
  return dst[0] != '\0' ? kPaperNamed : kPaperUnset;
}
