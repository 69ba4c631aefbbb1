/*
 * Wraps POSIX and Linux calls in functions that take plain descriptor numbers and report failure
 * in their result. Both ways of opening for reading share one routine, which decides whether
 * O_NONBLOCK stays set, and read_file relies on that choice when a handle has no data yet. Stamps
 * and DOS times are worked out from stat structures, and directory names from the last slash of a
 * path. The code keeps no state between calls: what lasts is in the handle, whose position
 * read_file, write_file and seek_file move.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "platform/sizes.h"

namespace {

// Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
// A FIFO or device that has data is read as a file is, and one without a
// writer reads as empty. Unless bounded, reads block again afterwards.
int open_for_reading(const char* path, bool bounded) {
  int handle;
  do {
    handle = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  struct stat st;
  int flags = fcntl(handle, F_GETFL);
  // O_NONBLOCK stays only on a bounded handle that is not a regular file, so that a read without
  // data fails with EAGAIN instead of waiting.
  if (fstat(handle, &st) != 0 || S_ISDIR(st.st_mode) || flags < 0 ||
      (!(bounded && !S_ISREG(st.st_mode)) && fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    close(handle);
    return -1;
  }
  return handle;
}

// Whether data came within kReadWaitSeconds, or the writer went.
bool data_in_time(int handle) {
  struct pollfd wait = {handle, POLLIN, 0};
  int ready;
  do {
    ready = poll(&wait, 1, kReadWaitSeconds * 1000);
  } while (ready < 0 && errno == EINTR);
  // poll reports a hang-up though only POLLIN is asked for, so a departed writer also counts as
  // ready and the next read returns 0.
  return ready > 0;
}

// A new file without a name in dir, read and written by its owner alone; -1
// where dir's file system makes no such file.
int open_unnamed(const char* dir) {
  int handle;
  do {
    handle = open(dir, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

}  // namespace

int open_read(const char* path) {
  return open_for_reading(path, false);
}

int open_read_bounded(const char* path) {
  return open_for_reading(path, true);
}

long read_file(int handle, char* buf, size_t n) {
  for (;;) {
    ssize_t got = read(handle, buf, n);
    if (got >= 0) return got;
    if (errno == EINTR) continue;
    // EAGAIN comes only from a handle left non-blocking; once poll reports it ready, the loop
    // reads again.
    if ((errno != EAGAIN && errno != EWOULDBLOCK) || !data_in_time(handle)) return -1;
  }
}

long read_file_at(int handle, char* buf, size_t n, int64_t offset) {
  ssize_t got;
  do {
    // pread fails on a pipe or FIFO, which has no offsets.
    got = pread(handle, buf, n, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got;
}

bool is_generated_file(int handle) {
  struct stat st;
  struct statfs fs;
  if (fstat(handle, &st) == 0 && st.st_size == 0) return true;
  return fstatfs(handle, &fs) == 0 && (fs.f_type == PROC_SUPER_MAGIC || fs.f_type == SYSFS_MAGIC);
}

// The two handles are duplicates with one shared position: after 100 bytes are written, read_file
// on the second starts at 100. Use read_file_at, or seek first.
int create_unnamed_file(const char* dir, int* read_handle) {
  int handle = open_unnamed(dir);
  if (handle < 0) return -1;
  *read_handle = fcntl(handle, F_DUPFD_CLOEXEC, 0);
  if (*read_handle < 0) {
    close(handle);
    return -1;
  }
  return handle;
}

int64_t regular_file_size(int handle) {
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

bool seek_file(int handle, int64_t offset) {
  return lseek(handle, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

long write_file(int handle, const char* buf, size_t n) {
  ssize_t put;
  do {
    put = write(handle, buf, n);
  } while (put < 0 && errno == EINTR);
  // EPIPE is seen only where SIGPIPE does not end the process first.
  return put < 0 && errno == EPIPE ? kNoReader : put;
}

bool truncate_file(int handle, int64_t size) {
  off_t at = static_cast<off_t>(size);
  // ftruncate leaves the position alone: after 100 bytes and a cut to 0, the next write would land
  // at 100 behind a gap of zeros.
  return ftruncate(handle, at) == 0 && lseek(handle, at, SEEK_SET) == at;
}

int close_file(int handle) {
  // Not repeated on EINTR: Linux has freed the number by then, and a second close could hit
  // another file.
  return close(handle) == 0 ? 0 : -1;
}

int create_unnamed_temp(const char* dir) {
  int handle = open_unnamed(dir);
  if (handle >= 0) return handle;
  // Some file systems refuse O_TMPFILE; there the name lives only until the
  // next call.
  constexpr char kLeaf[] = "/quirlo-XXXXXX";
  size_t len = std::strlen(dir);
  // sizeof kLeaf is 15 with its NUL, so dir may have at most 4081 characters.
  if (len + sizeof kLeaf > kPathSize) return -1;
  char path[kPathSize];
  std::memcpy(path, dir, len);
  std::memcpy(path + len, kLeaf, sizeof kLeaf);
  handle = mkostemp(path, O_CLOEXEC);
  // mkostemp has put the real name into path, replacing the X's.
  if (handle >= 0) unlink(path);
  return handle;
}

void remove_file(const char* path) {
  unlink(path);
}

bool file_exists(const char* path) {
  return access(path, F_OK) == 0;
}

namespace {

int64_t nanoseconds(const struct timespec& t) {
  return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

FileStamp stamp_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_size), nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

}  // namespace

bool stamp_path(const char* path, FileStamp* stamp) {
  struct stat st;
  if (stat(path, &st) != 0) return false;
  *stamp = stamp_of(st);
  return true;
}

bool stamp_handle(int handle, FileStamp* stamp) {
  struct stat st;
  if (fstat(handle, &st) != 0) return false;
  *stamp = stamp_of(st);
  return true;
}

bool stat_regular_file(const char* path, FileInfo* info) {
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  pack_dos_time(st.st_mtime, &info->date, &info->time);
  return true;
}

// For 1997-03-05 09:07:31 the date is 17 << 9 | 3 << 5 | 5 = 8805 and the time 9 << 11 | 7 << 5 |
// 15 = 18671.
void pack_dos_time(int64_t seconds, uint16_t* date, uint16_t* time) {
  time_t t = static_cast<time_t>(seconds);
  struct tm local;
  // A time beyond what the calendar routine takes is far before 1980 or far
  // after 2107, by its sign.
  int year = localtime_r(&t, &local) != nullptr ? local.tm_year + 1900 : seconds < 0 ? 0 : 9999;
  // When localtime_r fails, year is 0 or 9999, so one of these two branches returns before the
  // unset local is read.
  if (year < 1980) {
    *date = (0 << 9) | (1 << 5) | 1;
    *time = 0;
    return;
  }
  if (year > 2107) {
    *date = (127 << 9) | (12 << 5) | 31;
    *time = (23 << 11) | (59 << 5) | 29;
    return;
  }
  *date = static_cast<uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  *time = static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
}

size_t dir_part_length(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? static_cast<size_t>(slash - path + 1) : 0;
}

bool dir_name(const char* path, char* dir, size_t cap) {
  size_t len = dir_part_length(path);
  const char* part = len > 0 ? path : ".";
  size_t n = len > 0 ? len : 1;
  // Equality fails too, as the NUL needs a byte: "d/a.txt" gives "d/" and needs cap 3.
  if (n >= cap) {
    if (cap > 0) dir[0] = '\0';
    return false;
  }
  std::memcpy(dir, part, n);
  dir[n] = '\0';
  return true;
}

bool executable_dir(char* dst, size_t cap) {
  dst[0] = '\0';
  ssize_t n = readlink("/proc/self/exe", dst, cap);
  // readlink cuts silently and adds no NUL, so a count equal to cap may be a shortened path.
  if (n <= 0 || static_cast<size_t>(n) >= cap) {
    dst[0] = '\0';
    return false;
  }
  dst[n] = '\0';
  dst[dir_part_length(dst)] = '\0';
  return dst[0] != '\0';
}
