#include "input/instream.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "base/fatal.h"
#include "base/open_list.h"
#include "platform/files.h"
#include "text/columns.h"
#include "text/strings.h"

namespace {

InStream* open_streams = nullptr;
// The pre-scan's threads open and close streams of their own.
std::mutex open_streams_lock;

// Moves what is left to the front of the buffer and reads on behind it, so
// that a chunk never straddles two reads.
void refill(InStream* in) {
  size_t left = in->filled - in->next;
  std::memmove(in->buffer, in->buffer + in->next, left);
  in->next = 0;
  in->filled = left;
  size_t room = kInBufSize - left;
  if (in->unread >= 0 && static_cast<uint64_t>(in->unread) < room) {
    room = static_cast<size_t>(in->unread);
  }
  long got = room > 0 ? read_file(in->handle, in->buffer + left, room) : 0;
  if (got < 0) fatal_error("Can't read \"%s\".", in->name);
  in->filled += static_cast<size_t>(got);
  in->read += got;
  if (in->unread >= 0) in->unread -= got;
  if (got == 0 || in->unread == 0) in->ended = true;
}

InStream* open_stream(const char* name, int64_t offset, int64_t length) {
  auto* in = static_cast<InStream*>(std::malloc(sizeof(InStream)));
  require_memory(in);
  in->handle = open_read(name);
  if (in->handle < 0) {
    std::free(in);
    fatal_error("Can't open \"%s\".", name);
  }
  if (offset > 0 && !seek_file(in->handle, offset)) {
    close_file(in->handle);
    std::free(in);
    fatal_error("Can't read \"%s\".", name);
  }
  in->next = 0;
  in->filled = 0;
  in->ended = false;
  in->unread = length;
  in->read = 0;
  in->at_file_start = offset == 0;
  in->name = name;
  {
    std::lock_guard<std::mutex> hold(open_streams_lock);
    link_open(open_streams, in);
  }
  refill(in);
  return in;
}

}  // namespace

InStream* open_input(const char* name) {
  return open_stream(name, 0, -1);
}

InStream* open_input_range(const char* name, int64_t offset, int64_t length) {
  return open_stream(name, offset, length);
}

Span input_window(InStream* in, size_t want) {
  while (!in->ended && in->filled - in->next <= want)
    refill(in);
  return {in->buffer + in->next, in->filled - in->next};
}

void skip_input(InStream* in, size_t n) {
  in->next += n;
}

Chunk read_chunk(InStream* in, int limit) {
  size_t want = static_cast<size_t>(limit);
  // One byte more than the chunk may take, so that the end of the file is
  // known as soon as its last byte is handed out.
  Span window = input_window(in, want);
  const char* from = window.chars;
  size_t n = window.len;
  if (n > want) n = want;
  // One look finds the LF of an ordinary line and shows that nothing before
  // it needs a second look.
  size_t plain = plain_prefix(from, n);
  if (plain < n && from[plain] == '\n') {
    n = plain + 1;
  } else if (plain < n) {
    const void* lf = std::memchr(from + plain, '\n', n - plain);
    if (lf != nullptr) n = static_cast<const char*>(lf) - from + 1;
  }
  in->next += n;
  return {{from, n}, plain};
}

PString* read_line(PString* line, int limit, InStream* in) {
  Span chunk = read_chunk(in, limit).text;
  if (chunk.len == 0) return nullptr;
  std::memcpy(line->text, chunk.chars, chunk.len);
  line->len = static_cast<unsigned char>(chunk.len);
  return line;
}

void skip_byte_order_mark(InStream* in) {
  if (in->at_file_start) in->next += byte_order_mark(in->buffer, in->filled);
}

bool input_at_end(const InStream* in) {
  return in->ended && in->next >= in->filled;
}

void input_changed(const char* name) {
  fatal_error("\"%s\" changed while it was read.", name);
}

void require_unchanged(const InStream* in, const FileStamp& stamp, const char* name) {
  FileStamp now;
  if (in->unread > 0 || !stamp_handle(in->handle, &now) || !same_stamp(now, stamp)) {
    input_changed(name);
  }
}

void close_input(InStream* in) {
  {
    std::lock_guard<std::mutex> hold(open_streams_lock);
    unlink_open(open_streams, in);
  }
  close_file(in->handle);
  std::free(in);
}

void release_input_streams() {
  while (open_streams != nullptr)
    close_input(open_streams);
}
