// The buffered reader of the configuration file and the input text. It hands
// out lines (only LF ends one) as views of its buffer, bytes unchanged; a
// line longer than the caller's limit comes in pieces of that limit.

#ifndef QUIRLO_INPUT_INSTREAM_H_
#define QUIRLO_INPUT_INSTREAM_H_

#include <cstddef>
#include <cstdint>

#include "input/digest.h"
#include "input/sizes.h"
#include "platform/files.h"
#include "text/columns.h"
#include "text/pstring.h"

// A file opened once for all its reads: the plain-text check, the pre-scan
// and the layout, on every thread, read it through this one handle, so that
// they read one and the same file whatever becomes of its name meanwhile.
struct InputFile {
  int handle;
  const char* name;      // as reports name it
  InputFile* next_open;  // the files still open, for release_input_streams
};

// Opens path once for its reads. Ends the run with "Can't open "%s"." when it
// cannot. REQUIRES: path outlives the file.
InputFile* open_input_file(const char* path);

// The input file for a handle opened some other way, which it then owns.
// REQUIRES: name outlives the file.
InputFile* adopt_input_file(int handle, const char* name);

void close_input_file(InputFile* file);

struct InStream {
  int handle;
  bool in_file;        // a range of an InputFile, read at offsets through its handle
  int64_t at;          // the offset of the next read
  size_t next;         // index in buffer of the next byte to hand out
  size_t filled;       // bytes in buffer; data is left while next < filled
  bool ended;          // nothing follows what buffer holds: a read returned 0, or the range is read
  int64_t unread;      // bytes of the range still to read; -1: all to the end of the file
  int64_t read;        // bytes read from the range so far
  bool at_file_start;  // the range begins the file
  const char* name;
  Digest digest;        // of every byte read
  Utf8Check* utf8;      // what every byte read is as UTF-8; null: not looked at
  InStream* next_open;  // the streams still open, for release_input_streams
  char buffer[kInBufSize];
};

// Opens name for reading from start to end, such as a configuration. A FIFO
// or a device that gives no data for a while fails to read
// (open_read_bounded). Ends the run with "Can't open "%s"." when it cannot.
// REQUIRES: name outlives the stream (its read errors are reported under it).
InStream* open_input(const char* name);

// A stream of the length bytes of file from offset on, as if they were the
// whole file; a file that ends sooner ends the range. Streams may be opened
// and closed on several threads at once.
// With utf8, every byte read is folded into *utf8 too (text/columns.h), which
// must outlive the stream.
InStream* open_input_range(const InputFile* file, int64_t offset, int64_t length,
                           Utf8Check* utf8 = nullptr);

// A piece of the input as read_chunk hands it out.
struct Chunk {
  Span text;     // a view of the stream's buffer, valid until the next call
  size_t plain;  // bytes before the first control character below CR
};

// Whether the chunk needs no second look: its only control character below
// CR, if any, is its final LF, so it holds no TAB and no form feed.
inline bool is_plain(const Chunk& chunk) {
  return chunk.plain == chunk.text.len || chunk.text.chars[chunk.plain] == '\n';
}

// The next line, its LF included, or the next limit characters of a longer
// one. Empty when no byte is left, and so for ever after. A failing read ends
// the run with "Can't read "%s".".
// REQUIRES: 1 <= limit <= kPStringMax.
Chunk read_chunk(InStream* in, int limit);

// The bytes that the stream holds from the next one on: more than want of
// them, unless the file ends sooner. The view is valid until the next call.
// A failing read ends the run with "Can't read "%s".".
Span input_window(InStream* in, size_t want);

// Hands out the first n bytes of the window without a chunk.
// REQUIRES: n is at most the size of the last window.
void skip_input(InStream* in, size_t n);

// read_chunk into the caller's line. Returns null, line untouched, when no
// byte is left.
PString* read_line(PString* line, int limit, InStream* in);

// Skips the UTF-8 byte-order mark at the start of the file, if there is one;
// a range that begins later has none to skip.
// REQUIRES: nothing has been read from in yet.
void skip_byte_order_mark(InStream* in);

// Whether every byte of the file has been handed out.
bool input_at_end(const InStream* in);

// Ends the run with ""%s" changed while it was read." and name: for a file
// that is read twice and must be the same both times.
[[noreturn]] void input_changed(const char* name);

// For a pass that was to read the same bytes as the pre-scan, the digest of
// which is counted, once it has read them, the digest of which is read: ends
// the run as input_changed does when they are others, or when the file is
// no longer as stamp describes it.
void require_unchanged(const InputFile* file, const FileStamp& stamp, Digest counted, Digest read);

// The same for one stream that was to read them all, and did not when the
// file ended sooner.
void require_unchanged(const InStream* in, const InputFile* file, const FileStamp& stamp,
                       Digest counted);

void close_input(InStream* in);

// Closes and frees every stream and input file still open, for a run that
// ended early.
void release_input_streams();

#endif  // QUIRLO_INPUT_INSTREAM_H_
