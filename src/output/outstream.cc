#include "output/outstream.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "text/strings.h"

namespace {

OutStream* open_streams = nullptr;

void unlink_stream(OutStream* out) {
  for (OutStream** p = &open_streams; *p != nullptr; p = &(*p)->next_open) {
    if (*p == out) {
      *p = out->next_open;
      return;
    }
  }
}

void write_pending(OutStream* out) {
  size_t n = out->pending;
  // What a failed write leaves in the file is unknown; the early end must not
  // try the same blocks again.
  out->pending = 0;
  if (write_file(out->handle, out->buffer, n) != static_cast<long>(n)) {
    fatal_error("Can't write \"%s\".", out->name);
  }
}

// Empty lines, for the margins of every page.
constexpr int kBlankRun = 32;
constexpr std::array<char, 2 * kBlankRun> blank_run() {
  std::array<char, 2 * kBlankRun> run{};
  for (int i = 0; i < kBlankRun; ++i) {
    run[2 * i] = '\r';
    run[2 * i + 1] = '\n';
  }
  return run;
}
constexpr std::array<char, 2 * kBlankRun> kBlankLines = blank_run();

OutStream* stream_of(int odd) {
  return Settings.Sided == 1 ? Settings.OutAll : odd ? Settings.OutOdd : Settings.OutEven;
}

// The length of text without its trailing white space.
size_t trimmed_length(Span text) {
  size_t n = text.len;
  while (n > 0 && is_white(text.chars[n - 1]))
    --n;
  return n;
}

}  // namespace

OutStream* open_output(const char* name) {
  auto* out = static_cast<OutStream*>(std::malloc(sizeof(OutStream)));
  require_memory(out);
  out->handle = create_file(name);
  if (out->handle < 0) {
    std::free(out);
    fatal_error("Can't create \"%s\".", name);
  }
  out->pending = 0;
  out->name = name;
  out->next_open = open_streams;
  open_streams = out;
  return out;
}

void myfputs(Span text, OutStream* out) {
  if (out->pending >= kOutBufSize) fatal_error("myfputs()");
  const char* from = text.chars;
  size_t n = text.len;
  for (;;) {
    size_t room = kOutBufSize - out->pending;
    if (n < room) {
      std::memcpy(out->buffer + out->pending, from, n);
      out->pending += n;
      return;
    }
    std::memcpy(out->buffer + out->pending, from, room);
    out->pending = kOutBufSize;
    write_pending(out);
    from += room;
    n -= room;
  }
}

void put_line(Span line, int odd) {
  put_line({line.chars, 0}, line, odd);
}

void put_line(Span lead, Span text, int odd) {
  text.len = trimmed_length(text);
  if (text.len == 0) lead.len = trimmed_length(lead);
  OutStream* out = stream_of(odd);
  // Nearly every line fits in the room left and goes in at once.
  if (lead.len + text.len + 2 < kOutBufSize - out->pending) {
    char* to = out->buffer + out->pending;
    std::memcpy(to, lead.chars, lead.len);
    std::memcpy(to + lead.len, text.chars, text.len);
    to[lead.len + text.len] = '\r';
    to[lead.len + text.len + 1] = '\n';
    out->pending += lead.len + text.len + 2;
    return;
  }
  myfputs(lead, out);
  myfputs(text, out);
  myfputs(span_of(EmptyLine), out);  // CR LF
}

void put_body_line(Span lead, Span text, int odd) {
  text.len = trimmed_length(text);
  if (text.len == 0) lead.len = trimmed_length(lead);
  OutStream* out = stream_of(odd);
  if (kBodyLeadSize + text.len + 2 >= kOutBufSize - out->pending) {
    put_line(lead, text, odd);
    return;
  }
  char* to = out->buffer + out->pending;
  // The whole block, of a size known here; the text overwrites what follows
  // the lead.
  std::memcpy(to, lead.chars, kBodyLeadSize);
  std::memcpy(to + lead.len, text.chars, text.len);
  to[lead.len + text.len] = '\r';
  to[lead.len + text.len + 1] = '\n';
  out->pending += lead.len + text.len + 2;
}

void put_blank_lines(int count, int odd) {
  OutStream* out = stream_of(odd);
  for (; count > 0; count -= kBlankRun) {
    size_t lines = static_cast<size_t>(count < kBlankRun ? count : kBlankRun);
    myfputs({kBlankLines.data(), 2 * lines}, out);
  }
}

void close_output(OutStream* out) {
  unlink_stream(out);
  bool written = true;
  if (out->pending > 0) {
    written = write_file(out->handle, out->buffer, out->pending) == static_cast<long>(out->pending);
  }
  written = close_file(out->handle) == 0 && written;
  const char* name = out->name;
  std::free(out);
  if (!written) fatal_error("Can't write \"%s\".", name);
}

void release_output_streams() {
  while (open_streams != nullptr) {
    OutStream* out = open_streams;
    open_streams = out->next_open;
    // The run already ends with its own report; a failure here has no
    // report of its own to give.
    size_t whole = out->pending / kOutBlockSize * kOutBlockSize;
    if (whole > 0) write_file(out->handle, out->buffer, whole);
    close_file(out->handle);
    std::free(out);
  }
}
