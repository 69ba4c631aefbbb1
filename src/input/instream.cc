/*
 * Serves a file, or a range of one, through a buffer of fixed size. Opening a stream makes the
 * first read; later input_window calls refill when too few bytes are left, and read_chunk, with
 * read_line on top, cuts lines out of that window. Open streams and files stand in two lists, from
 * which release_input_streams frees them after an early end. A mutex guards the list of streams
 * alone, so input files must not be opened or closed on several threads at once.
 */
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
InputFile* open_files = nullptr;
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
  // A range must not read into what follows it, or its digest would count bytes of the next range:
  // with 6 bytes unread, room is 6 however much of the buffer is free.
  if (in->unread >= 0 && static_cast<uint64_t>(in->unread) < room) {
    room = static_cast<size_t>(in->unread);
  }
  char* to = in->buffer + left;
  long got = 0;
  // An empty range leaves no room, reads nothing and so counts as ended. A full buffer would look
  // the same, which is why the want of input_window must stay below kInBufSize.
  if (room > 0) {
    got =
        in->in_file ? read_file_at(in->handle, to, room, in->at) : read_file(in->handle, to, room);
  }
  if (got < 0) fatal_error("Can't read \"%s\".", in->name);
  // The digest needs the offset at which these bytes lie, so it is taken before at moves on.
  fold_digest(in->digest, to, static_cast<size_t>(got), in->at);
  if (in->utf8 != nullptr) check_utf8(*in->utf8, to, static_cast<size_t>(got));
  in->at += got;
  in->filled += static_cast<size_t>(got);
  in->read += got;
  if (in->unread >= 0) in->unread -= got;
  if (got == 0 || in->unread == 0) in->ended = true;
}

InStream* open_stream(int handle, bool in_file, const char* name, int64_t offset, int64_t length,
                      Utf8Check* utf8) {
  // malloc runs no constructor, so each field but the buffer is set by hand below; a new field
  // needs its line here too.
  auto* in = static_cast<InStream*>(std::malloc(sizeof(InStream)));
  // No stream exists yet to own the handle. That of a range belongs to its InputFile and stays
  // open.
  if (in == nullptr && !in_file) close_file(handle);
  require_memory(in);
  in->handle = handle;
  in->in_file = in_file;
  in->at = offset;
  in->digest = Digest{};
  in->utf8 = utf8;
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
  // The stream is in the list before its first read, so that release_input_streams finds it if
  // that read fails. The lock is free again by now, and a slow read holds up no other thread.
  refill(in);
  return in;
}

}  // namespace

InputFile* open_input_file(const char* path) {
  int handle = open_read(path);
  if (handle < 0) fatal_error("Can't open \"%s\".", path);
  return adopt_input_file(handle, path);
}

InputFile* adopt_input_file(int handle, const char* name) {
  auto* file = static_cast<InputFile*>(std::malloc(sizeof(InputFile)));
  if (file == nullptr) close_file(handle);
  require_memory(file);
  file->handle = handle;
  file->name = name;
  link_open(open_files, file);
  return file;
}

void close_input_file(InputFile* file) {
  unlink_open(open_files, file);
  close_file(file->handle);
  std::free(file);
}

InStream* open_input(const char* name) {
  int handle = open_read_bounded(name);
  if (handle < 0) fatal_error("Can't open \"%s\".", name);
  return open_stream(handle, false, name, 0, -1, nullptr);
}

InStream* open_input_range(const InputFile* file, int64_t offset, int64_t length, Utf8Check* utf8) {
  return open_stream(file->handle, true, file->name, offset, length, utf8);
}

Span input_window(InStream* in, size_t want) {
  // A read may give less than was asked for, hence a loop.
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
    // No LF comes before plain, so the search starts there. For "a\tb\n" plain is 1, the LF is at
    // 3 and n becomes 4.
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
  // The length is kept in one byte, so a limit above 255 would not fit.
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

void require_unchanged(const InputFile* file, const FileStamp& stamp, Digest counted, Digest read) {
  FileStamp now;
  // The order matters: now holds a stamp to compare only once stamp_handle has filled it.
  if (!same_digest(counted, read) || !stamp_handle(file->handle, &now) || !same_stamp(now, stamp)) {
    input_changed(file->name);
  }
}

void require_unchanged(const InStream* in, const InputFile* file, const FileStamp& stamp,
                       Digest counted) {
  // A range read to its end leaves 0 here, and a stream without a set length keeps -1.
  if (in->unread > 0) input_changed(file->name);
  require_unchanged(file, stamp, counted, in->digest);
}

void close_input(InStream* in) {
  {
    std::lock_guard<std::mutex> hold(open_streams_lock);
    unlink_open(open_streams, in);
  }
  if (!in->in_file) close_file(in->handle);
  std::free(in);
}

void release_input_streams() {
  // Each close takes the stream out of the list, which ends the loop. Streams go before files
  // because ranges read through the handles of the files.
  while (open_streams != nullptr)
    close_input(open_streams);
  while (open_files != nullptr)
    close_input_file(open_files);
}
