#include "platform/console.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <stdio_ext.h>
#include <unistd.h>

namespace {

// Room for nearly every note; one that names a long path is formatted on the
// heap instead, so that it is neither cut nor split into several writes.
constexpr int kNoteBufSize = 1024;

// Gathered notes go out in blocks of this size: one atomic write to a pipe.
constexpr size_t kGatherSize = 4096;
static_assert(kNoteBufSize <= kGatherSize, "a note fits an empty gather");

enum class Channel { kUnknown, kTerminal, kGathered };

// Whether standard error is a terminal is asked again after each flush, so
// that every run sees the channel it was given.
Channel channel = Channel::kUnknown;
char gathered[kGatherSize];
size_t gathered_len = 0;
bool reports_on_console = false;

// A console that cannot take the text changes nothing about the pages.
void write_all(const char* text, size_t n) {
  while (n > 0) {
    ssize_t done = write(STDERR_FILENO, text, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return;
    text += done;
    n -= static_cast<size_t>(done);
  }
}

void write_gathered() {
  write_all(gathered, gathered_len);
  gathered_len = 0;
}

Channel console_channel() {
  if (channel == Channel::kUnknown) {
    channel = isatty(STDERR_FILENO) ? Channel::kTerminal : Channel::kGathered;
  }
  return channel;
}

bool is_line_end(char c) {
  return c == '\r' || c == '\n';
}

// Masks what the arguments put into a note of format: all but the line ends
// that begin and end the format itself, which hold no argument.
void mask_arguments(const char* format, char* note, size_t n) {
  size_t lead = 0;
  while (is_line_end(format[lead]))
    ++lead;
  size_t len = std::strlen(format);
  size_t trail = 0;
  while (trail < len - lead && is_line_end(format[len - 1 - trail]))
    ++trail;
  if (lead + trail < n) mask_controls(note + lead, n - lead - trail);
}

// Formats a note, masks what its arguments put in it, and hands it to write
// in one piece.
void write_masked(void (*write)(const char*, size_t), const char* format, va_list args) {
  char note[kNoteBufSize];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(note, sizeof note, format, args);
  if (n >= 0 && n < kNoteBufSize) {
    mask_arguments(format, note, static_cast<size_t>(n));
    write(note, static_cast<size_t>(n));
  } else if (n >= 0) {
    std::string long_note(static_cast<size_t>(n), '\0');
    std::vsnprintf(long_note.data(), long_note.size() + 1, format, again);
    mask_arguments(format, long_note.data(), long_note.size());
    write(long_note.data(), long_note.size());
  }
  va_end(again);
}

}  // namespace

void console_note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_masked(console_text, format, args);
  va_end(args);
}

void report_note(const char* format, ...) {
  va_list args;
  va_start(args, format);
  write_masked(report_text, format, args);
  va_end(args);
}

void console_text(const char* text, size_t n) {
  if (console_channel() == Channel::kTerminal) {
    std::fflush(stdout);
    write_all(text, n);
    return;
  }
  // What standard output was given since the last note comes after the notes
  // gathered so far and before this one.
  if (__fpending(stdout) > 0) {
    write_gathered();
    std::fflush(stdout);
  }
  if (gathered_len + n > kGatherSize) write_gathered();
  if (n > kGatherSize) {
    write_all(text, n);
    return;
  }
  std::memcpy(gathered + gathered_len, text, n);
  gathered_len += n;
}

void report_text(const char* text) {
  report_text(text, std::strlen(text));
}

void report_text(const char* text, size_t n) {
  if (reports_on_console) {
    console_text(text, n);
  } else {
    std::fwrite(text, 1, n, stdout);
  }
}

void reports_to_console() {
  reports_on_console = true;
}

void mask_controls(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 32 || c == 127) text[i] = '?';
  }
}

bool console_flush() {
  write_gathered();
  bool written = std::fflush(stdout) == 0 && !std::ferror(stdout);
  std::clearerr(stdout);
  channel = Channel::kUnknown;
  reports_on_console = false;
  return written;
}

void ignore_broken_pipes() {
  std::signal(SIGPIPE, SIG_IGN);
}

void open_missing_standard_files() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is fd itself, as the ones below it are open.
    int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (null >= 0 && null != fd) close(null);
  }
}
