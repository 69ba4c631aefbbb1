#include "input/instream.h"

#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "run/fatal.h"

namespace {

InStream* open_streams = nullptr;

void refill(InStream* in) {
  long got = read_file(in->handle, in->buffer, kInBufSize);
  if (got < 0) fatal_error("Can't read \"%s\".", in->name);
  in->filled = static_cast<size_t>(got);
  // At the end next stays where it is, at or past filled, so the end is final.
  if (got > 0) in->next = 0;
}

void unlink_stream(InStream* in) {
  for (InStream** p = &open_streams; *p != nullptr; p = &(*p)->next_open) {
    if (*p == in) {
      *p = in->next_open;
      return;
    }
  }
}

}  // namespace

InStream* open_input(const char* name) {
  auto* in = static_cast<InStream*>(std::malloc(sizeof(InStream)));
  require_memory(in);
  in->handle = open_read(name);
  if (in->handle < 0) {
    std::free(in);
    fatal_error("Can't open \"%s\".", name);
  }
  in->next = 0;
  in->filled = 0;
  in->name = name;
  in->next_open = open_streams;
  open_streams = in;
  refill(in);
  return in;
}

PString* read_line(PString* line, int limit, InStream* in) {
  if (in->next >= in->filled) return nullptr;
  size_t k = 0;
  size_t want = static_cast<size_t>(limit);
  for (;;) {
    size_t n = in->filled - in->next;
    if (n > want - k) n = want - k;
    const char* from = in->buffer + in->next;
    const void* lf = std::memchr(from, '\n', n);
    if (lf != nullptr) n = static_cast<const char*>(lf) - from + 1;
    std::memcpy(line->text + k, from, n);
    k += n;
    in->next += n;
    // The refill comes even when the line is complete, so that the end of the
    // file is known as soon as its last byte is handed out.
    if (in->next == in->filled) refill(in);
    if (lf != nullptr || k == want || in->next >= in->filled) break;
  }
  line->len = static_cast<unsigned char>(k);
  return line;
}

bool input_at_end(const InStream* in) { return in->next >= in->filled; }

void close_input(InStream* in) {
  unlink_stream(in);
  close_file(in->handle);
  std::free(in);
}

void release_input_streams() {
  while (open_streams != nullptr) close_input(open_streams);
}
