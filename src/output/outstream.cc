#include "output/outstream.h"

#include <array>
#include <cstdlib>
#include <cstring>

#include "base/fatal.h"
#include "base/open_list.h"
#include "output/replace.h"
#include "platform/files.h"
#include "text/strings.h"

namespace {

OutStream* open_streams = nullptr;

// Ends the run unless the write of n bytes wrote them all.
void require_written(const char* name, long written, size_t n) {
  if (written == static_cast<long>(n)) return;
  if (written == kNoReader) reader_gone();
  fatal_error("Can't write \"%s\".", name);
}

void write_pending(OutStream* out) {
  size_t n = out->pending;
  // What a failed write leaves in the file is unknown; the early end must not
  // try the same blocks again.
  out->pending = 0;
  require_written(out->name, write_file(out->handle, out->buffer, n), n);
  out->written += static_cast<int64_t>(n);
}

// Standard output stays open: the process may still write to it, and no
// file the run opens later is to take its number. A handle that a caller
// lent stays open for it.
int close_handle(const OutStream* out) {
  return out->owns_handle ? close_file(out->handle) : 0;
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

// The line of lead and text, without trailing white space, and CR LF. A line
// that fits the room left, nearly every one, goes in at once; there
// kLeadBlock bytes of lead are copied, a size known to the compiler, or the
// lead's own length when kLeadBlock is 0.
template <size_t kLeadBlock>
void append_line(OutStream* out, Span lead, Span text) {
  trim_line(lead, text);
  size_t copied = kLeadBlock > 0 ? kLeadBlock : lead.len;
  if (copied + text.len + 2 >= kOutBufSize - out->pending) {
    myfputs(lead, out);
    myfputs(text, out);
    myfputs(span_of(EmptyLine), out);  // CR LF
    return;
  }
  char* to = out->buffer + out->pending;
  // The text overwrites what a whole block copied after the lead.
  std::memcpy(to, lead.chars, copied);
  std::memcpy(to + lead.len, text.chars, text.len);
  to[lead.len + text.len] = '\r';
  to[lead.len + text.len + 1] = '\n';
  out->pending += lead.len + text.len + 2;
}

OutStream* new_stream(const char* name, bool owns_handle) {
  auto* out = static_cast<OutStream*>(std::malloc(sizeof(OutStream)));
  require_memory(out);
  out->handle = -1;
  out->owns_handle = owns_handle;
  out->name = name;
  out->pending = 0;
  out->written = 0;
  out->line_kept = 0;
  link_open(open_streams, out);
  return out;
}

}  // namespace

OutStream* open_output(const char* name) {
  OutStream* out = new_stream(name, true);
  out->handle = begin_output(name);
  return out;
}

OutStream* open_standard_output() {
  return open_output_handle(kStdoutHandle, kStandardOutputName);
}

OutStream* open_output_handle(int handle, const char* name) {
  OutStream* out = new_stream(name, false);
  out->handle = handle;
  return out;
}

int64_t output_position(const OutStream* out) {
  return out->written + static_cast<int64_t>(out->pending);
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

void write_line(OutStream* out, Span lead, Span text) {
  append_line<0>(out, lead, text);
}

void write_body_line(OutStream* out, Span lead, Span text) {
  append_line<kBodyLeadSize>(out, lead, text);
}

void start_line(OutStream* out, Span lead) {
  out->line_kept =
      output_position(out) + static_cast<int64_t>(trimmed_length(lead.chars, lead.len));
  myfputs(lead, out);
}

void add_to_line(OutStream* out, Span text) {
  size_t kept = trimmed_length(text.chars, text.len);
  if (kept > 0) out->line_kept = output_position(out) + static_cast<int64_t>(kept);
  myfputs(text, out);
}

void end_line(OutStream* out) {
  if (out->line_kept >= out->written) {
    out->pending = static_cast<size_t>(out->line_kept - out->written);
  } else {
    out->pending = 0;
    if (!truncate_file(out->handle, out->line_kept)) fatal_error("Can't write \"%s\".", out->name);
    out->written = out->line_kept;
  }
  myfputs(span_of(EmptyLine), out);  // CR LF
}

void write_blank_lines(OutStream* out, int count) {
  for (; count > 0; count -= kBlankRun) {
    size_t lines = static_cast<size_t>(count < kBlankRun ? count : kBlankRun);
    myfputs({kBlankLines.data(), 2 * lines}, out);
  }
}

void close_output(OutStream* out) {
  unlink_open(open_streams, out);
  size_t n = out->pending;
  long written = n > 0 ? write_file(out->handle, out->buffer, n) : 0;
  if (close_handle(out) != 0 && written == static_cast<long>(n)) written = -1;
  const char* name = out->name;
  std::free(out);
  require_written(name, written, n);
}

void release_output_streams() {
  while (open_streams != nullptr) {
    OutStream* out = open_streams;
    open_streams = out->next_open;
    if (out->handle >= 0) close_handle(out);
    std::free(out);
  }
  discard_outputs();
}
