// File services: the only place that talks to the operating system about
// files. Everything above this seam is portable.

#ifndef QUIRLO_PLATFORM_FILES_H_
#define QUIRLO_PLATFORM_FILES_H_

#include <cstddef>
#include <cstdint>

// The handles of standard input and output, open from the start.
inline constexpr int kStdinHandle = 0;
inline constexpr int kStdoutHandle = 1;

// Opens a file for reading, bytes delivered unchanged. Returns a handle, or -1
// on failure; a directory is a failed open. Never waits for a FIFO's writer.
int open_read(const char* path);

// As open_read, but a FIFO or a device opened so waits at most
// kReadWaitSeconds for data at each read, and the read then fails: for a
// file that the user names to be read whole, such as a configuration, which
// may be a FIFO whose writer never writes.
int open_read_bounded(const char* path);

// Reads up to n bytes. Returns the count, 0 at the end of the file, -1 on
// failure, which includes a handle of open_read_bounded that had no data in
// time.
long read_file(int handle, char* buf, size_t n);

// Reads up to n bytes from offset on, as read_file does, without moving the
// handle's position: threads may read one handle at once.
long read_file_at(int handle, char* buf, size_t n, int64_t offset);

// Whether the open file is one whose data the system makes as it is read,
// as for those under /proc and /sys: its size is given as 0, or it lies on
// a file system of such files. Two reads of it may give different data.
bool is_generated_file(int handle);

// Creates a file in dir that has no name at all and that only its owner may
// read or write: no way of ending the process can leave it behind. Returns a
// handle to write it and, in *read_handle, one to read it; -1 when dir or
// its file system does not make such files.
int create_unnamed_file(const char* dir, int* read_handle);

// The size of the open file handle names when it is a regular file, else -1:
// a pipe or a device has no size to split its reading by.
int64_t regular_file_size(int handle);

// Moves handle's next read to offset bytes from the start. Returns false when
// it cannot.
bool seek_file(int handle, int64_t offset);

// What write_file returns for a pipe whose reader has gone.
inline constexpr long kNoReader = -2;

// Writes n bytes. Returns the count written (less than n when the write came up
// short), kNoReader, or -1 on any other failure.
long write_file(int handle, const char* buf, size_t n);

// Cuts the file to size bytes and goes on writing there. Returns false when
// it cannot.
bool truncate_file(int handle, int64_t size);

// Returns 0, or -1 when closing failed.
int close_file(int handle);

// Creates a new, empty file in dir that has no name, for data that only this
// run writes and reads back: nothing is left of it, whatever ends the run,
// once its handle is closed. Where the file system cannot make a file
// without a name, it is made under a new name and unlinked at once. Returns
// the handle, open for reading and writing, or -1.
int create_unnamed_temp(const char* dir);

void remove_file(const char* path);

// Whether anything of that name exists.
bool file_exists(const char* path);

// A file's modification time as packed DOS date and time, in local time,
// clamped to Jan/01/1980, 00:00 .. Dec/31/2107, 23:59.
struct FileInfo {
  uint16_t date;
  uint16_t time;
};

// What tells one state of a file from another: which file it is, its size,
// the time of its last write, and the time of its last change of any kind,
// which, unlike the write time, nobody can set back.
struct FileStamp {
  uint64_t device;
  uint64_t inode;
  int64_t size;
  int64_t written_ns;
  int64_t changed_ns;
};

// The stamp of an open file. Returns false when there is none to take.
bool stamp_handle(int handle, FileStamp* stamp);

// The stamp of the file that path names, links followed. Returns false when
// there is none to take.
bool stamp_path(const char* path, FileStamp* stamp);

inline bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size &&
         a.written_ns == b.written_ns && a.changed_ns == b.changed_ns;
}

// Whether path names a regular file (links followed); fills info if so.
bool stat_regular_file(const char* path, FileInfo* info);

// Packs a time into the DOS date and time words, clamped as above.
void pack_dos_time(int64_t seconds, uint16_t* date, uint16_t* time);

// The length of path's directory part, up to and including its last "/"; 0
// when it has none. On POSIX no other character separates directories.
size_t dir_part_length(const char* path);

// Copies the directory of path into dir, NUL-terminated: its directory part,
// or "." when it has none. Returns false, dir empty, when it does not fit in
// cap bytes.
bool dir_name(const char* path, char* dir, size_t cap);

// Copies the directory of the running executable, ending in "/", into dst.
// Returns false, dst empty, when it cannot be found or does not fit.
bool executable_dir(char* dst, size_t cap);

#endif  // QUIRLO_PLATFORM_FILES_H_
