#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>

#include <unistd.h>

namespace {

// Notes name at most one path of the file argument's directory and a found
// name; anything longer is cut rather than split into several writes.
constexpr int kNoteBufSize = 1024;

}  // namespace

void console_note(const char* format, ...) {
  char note[kNoteBufSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(note, sizeof note, format, args);
  va_end(args);
  if (n < 0) return;
  if (n >= kNoteBufSize) n = kNoteBufSize - 1;
  console_text(note, static_cast<size_t>(n));
}

void console_text(const char* text, size_t n) {
  std::fflush(stdout);
  // A console that cannot take the note changes nothing about the pages.
  while (write(STDERR_FILENO, text, n) < 0 && errno == EINTR) {
  }
}

void ignore_broken_pipes() {
  std::signal(SIGPIPE, SIG_IGN);
}
