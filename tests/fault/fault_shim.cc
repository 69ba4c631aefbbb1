// Test only: a library preloaded into the quirlo binary (LD_PRELOAD) that
// counts, and on request spoils, the program's file operations, keyed by the
// file name that was opened and the number of the call on that name.
//
//   QUIRLO_FAULT_LOG=path       appends "op name\n" for every call on a named
//                               file (op: open, read, write, close, rename,
//                               link)
//   QUIRLO_FAULT=op:n:kind:name makes the n-th op (counted from 1, over every
//                               open of that name) fail, or come up short, or
//                               stop the process just before it: kind is
//                               "fail", "short" or "stall"; a read may also
//                               "flip" or "end"
//   QUIRLO_FAULT_OUTPUTS=a,b    the names that the files without a name
//                               (O_TMPFILE) go by, in the order they are
//                               opened: the outputs they are to become
//   QUIRLO_FAULT_NO_TMPFILE=1   refuses O_TMPFILE as a file system without it
//                               does (EOPNOTSUPP), unlogged
//
// A failing open, read or write returns -1 with errno EIO (ENOSPC for a
// write); a failing close closes the file and then returns -1 with EIO, as
// Linux does when a delayed write fails; a failing rename returns -1 with
// EIO; renameat2, which swaps an output into place, counts as a rename; a
// failing linkat, which gives a file without a name its name, returns -1
// with EIO. A short read or write moves half of the bytes asked for. A read
// that flips gives its bytes with the lowest bit of the first one changed, as
// a rewrite that left the file's size and times as they were would; a read
// that ends gives 0 bytes, as at the end of the file; pread counts as a read.
// A stall stops the process (SIGSTOP) and makes the call as usual once it
// goes on, so that a test can change files or send signals at that very
// point. Names are compared as the program passed them to open, and a rename
// or a link goes by its new name; a temporary output, ".NAME.xxxxxx" with six
// letters or digits, goes by NAME, the name it is to take, which stays the
// same from run to run. Opens of /proc/self/fd/N are neither logged nor
// counted.

#include <ctype.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

constexpr int kMaxFd = 1024;
constexpr int kNameSize = 4096;

enum Op { kOpen, kRead, kWrite, kClose, kRename, kLink, kOpCount };
const char* const kOpNames[kOpCount] = {"open", "read", "write", "close", "rename", "link"};
enum Kind { kFail, kShort, kStall, kFlip, kEnd };

using OpenFn = int (*)(const char*, int, ...);
using OpenatFn = int (*)(int, const char*, int, ...);
using ReadFn = ssize_t (*)(int, void*, size_t);
using PreadFn = ssize_t (*)(int, void*, size_t, off_t);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using CloseFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using Renameat2Fn = int (*)(int, const char*, int, const char*, unsigned);
using LinkatFn = int (*)(int, const char*, int, const char*, int);

struct Real {
  OpenFn open;
  OpenFn open64;
  OpenatFn openat;
  OpenatFn openat64;
  ReadFn read;
  PreadFn pread;
  PreadFn pread64;
  WriteFn write;
  CloseFn close;
  RenameFn rename;
  Renameat2Fn renameat2;
  LinkatFn linkat;
};

Real real;
char names[kMaxFd][kNameSize];  // by descriptor; empty when not tracked
int log_fd = -1;
bool fault_set = false;
Op fault_op;
long fault_call;
Kind fault_kind;
char fault_name[kNameSize];
long calls[kOpCount];           // calls on fault_name so far
char unnamed_names[kNameSize];  // QUIRLO_FAULT_OUTPUTS
const char* next_unnamed = unnamed_names;
bool refuse_tmpfile = false;

template <typename F>
F next_symbol(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

void parse_fault(const char* request) {
  char op[16];
  char kind[16];
  int name_at = 0;
  if (sscanf(request, "%15[^:]:%ld:%15[^:]:%n", op, &fault_call, kind, &name_at) != 3) return;
  if (name_at == 0 || strlen(request + name_at) >= kNameSize) return;
  for (int i = 0; i < kOpCount; ++i) {
    if (strcmp(op, kOpNames[i]) == 0) {
      fault_op = static_cast<Op>(i);
      fault_set = true;
    }
  }
  const char* const kinds[] = {"fail", "short", "stall", "flip", "end"};
  fault_kind = kFail;
  for (int i = 0; i < 5; ++i) {
    if (strcmp(kind, kinds[i]) == 0) fault_kind = static_cast<Kind>(i);
  }
  strcpy(fault_name, request + name_at);
}

__attribute__((constructor)) void start() {
  real.open = next_symbol<OpenFn>("open");
  real.open64 = next_symbol<OpenFn>("open64");
  real.openat = next_symbol<OpenatFn>("openat");
  real.openat64 = next_symbol<OpenatFn>("openat64");
  real.read = next_symbol<ReadFn>("read");
  real.pread = next_symbol<PreadFn>("pread");
  real.pread64 = next_symbol<PreadFn>("pread64");
  real.write = next_symbol<WriteFn>("write");
  real.close = next_symbol<CloseFn>("close");
  real.rename = next_symbol<RenameFn>("rename");
  real.renameat2 = next_symbol<Renameat2Fn>("renameat2");
  real.linkat = next_symbol<LinkatFn>("linkat");
  if (const char* names = getenv("QUIRLO_FAULT_OUTPUTS")) {
    snprintf(unnamed_names, sizeof unnamed_names, "%s", names);
  }
  const char* refuse = getenv("QUIRLO_FAULT_NO_TMPFILE");
  refuse_tmpfile = refuse != nullptr && strcmp(refuse, "1") == 0;
  if (const char* log = getenv("QUIRLO_FAULT_LOG")) {
    log_fd = real.open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  }
  if (const char* request = getenv("QUIRLO_FAULT")) parse_fault(request);
}

const char* name_of(int fd) {
  return fd >= 0 && fd < kMaxFd && names[fd][0] != '\0' ? names[fd] : nullptr;
}

// The name that path goes by: NAME for ".NAME.xxxxxx" in any directory.
void canonical(const char* path, char* name) {
  snprintf(name, kNameSize, "%s", path);
  char* base = strrchr(name, '/');
  base = base != nullptr ? base + 1 : name;
  size_t n = strlen(base);
  if (base[0] != '.' || n < 9 || base[n - 7] != '.') return;
  for (size_t i = n - 6; i < n; ++i) {
    if (!isalnum(static_cast<unsigned char>(base[i]))) return;
  }
  base[n - 7] = '\0';
  memmove(base, base + 1, n - 7);
}

// Logs the call and tells whether it is the one to spoil. A stall happens
// here, and the call goes on unspoilt.
bool hit(Op op, const char* name) {
  if (name == nullptr) return false;
  if (log_fd >= 0) {
    char line[kNameSize + 16];
    int n = snprintf(line, sizeof line, "%s %s\n", kOpNames[op], name);
    if (n > 0) real.write(log_fd, line, static_cast<size_t>(n));
  }
  if (!fault_set || op != fault_op || strcmp(name, fault_name) != 0) return false;
  if (++calls[op] != fault_call) return false;
  if (fault_kind != kStall) return true;
  raise(SIGSTOP);
  return false;
}

bool hit_path(Op op, const char* path) {
  char name[kNameSize];
  canonical(path, name);
  return hit(op, name);
}

int fail(int error) {
  errno = error;
  return -1;
}

int opened(int fd, const char* path) {
  if (fd >= 0 && fd < kMaxFd) canonical(path, names[fd]);
  return fd;
}

bool is_tmpfile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE;
}

bool is_proc_fd(const char* path) {
  return strncmp(path, "/proc/self/fd/", 14) == 0;
}

// The name that the next file without a name goes by: the next of
// QUIRLO_FAULT_OUTPUTS, or "(unnamed)" past its end.
void take_unnamed(char* name) {
  size_t n = strcspn(next_unnamed, ",");
  snprintf(name, kNameSize, "%.*s", static_cast<int>(n), next_unnamed);
  if (n == 0) snprintf(name, kNameSize, "(unnamed)");
  next_unnamed += next_unnamed[n] == ',' ? n + 1 : n;
}

// An open as the program made it, by open_fn(path), spoilt when asked.
template <typename Open>
int open_call(const char* path, int flags, Open open_fn) {
  if (is_proc_fd(path)) return opened(open_fn(), "");
  if (!is_tmpfile(flags)) {
    if (hit_path(kOpen, path)) return fail(EIO);
    return opened(open_fn(), path);
  }
  if (refuse_tmpfile) return fail(EOPNOTSUPP);
  char name[kNameSize];
  take_unnamed(name);
  if (hit(kOpen, name)) return fail(EIO);
  int fd = open_fn();
  if (fd >= 0 && fd < kMaxFd) snprintf(names[fd], kNameSize, "%s", name);
  return fd;
}

mode_t mode_arg(int flags, va_list args) {
  bool has_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return has_mode ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

// A read as the fault asks, by the call that reads n bytes.
template <typename Read>
ssize_t spoiled_read(void* buf, size_t n, Read read) {
  if (fault_kind == kFail) return fail(EIO);
  if (fault_kind == kEnd) return 0;
  if (fault_kind == kShort) return read(n > 1 ? n / 2 : n);
  ssize_t got = read(n);
  if (got > 0) static_cast<char*>(buf)[0] ^= 1;
  return got;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_arg(flags, args);
  va_end(args);
  return open_call(path, flags, [&] { return real.open(path, flags, mode); });
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_arg(flags, args);
  va_end(args);
  return open_call(path, flags, [&] { return real.open64(path, flags, mode); });
}

int openat(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_arg(flags, args);
  va_end(args);
  return open_call(path, flags, [&] { return real.openat(dir, path, flags, mode); });
}

int openat64(int dir, const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  mode_t mode = mode_arg(flags, args);
  va_end(args);
  return open_call(path, flags, [&] { return real.openat64(dir, path, flags, mode); });
}

ssize_t read(int fd, void* buf, size_t n) {
  if (!hit(kRead, name_of(fd))) return real.read(fd, buf, n);
  return spoiled_read(buf, n, [&](size_t k) { return real.read(fd, buf, k); });
}

ssize_t pread(int fd, void* buf, size_t n, off_t at) {
  if (!hit(kRead, name_of(fd))) return real.pread(fd, buf, n, at);
  return spoiled_read(buf, n, [&](size_t k) { return real.pread(fd, buf, k, at); });
}

ssize_t pread64(int fd, void* buf, size_t n, off_t at) {
  if (!hit(kRead, name_of(fd))) return real.pread64(fd, buf, n, at);
  return spoiled_read(buf, n, [&](size_t k) { return real.pread64(fd, buf, k, at); });
}

ssize_t write(int fd, const void* buf, size_t n) {
  if (!hit(kWrite, name_of(fd))) return real.write(fd, buf, n);
  if (fault_kind == kFail) return fail(ENOSPC);
  return real.write(fd, buf, n / 2);
}

int close(int fd) {
  bool spoil = hit(kClose, name_of(fd));
  if (fd >= 0 && fd < kMaxFd) names[fd][0] = '\0';
  int result = real.close(fd);
  return spoil ? fail(EIO) : result;
}

int rename(const char* from, const char* to) {
  if (hit_path(kRename, to)) return fail(EIO);
  return real.rename(from, to);
}

int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned flags) {
  if (hit_path(kRename, to)) return fail(EIO);
  return real.renameat2(from_dir, from, to_dir, to, flags);
}

int linkat(int from_dir, const char* from, int to_dir, const char* to, int flags) {
  if (hit_path(kLink, to)) return fail(EIO);
  return real.linkat(from_dir, from, to_dir, to, flags);
}

}  // extern "C"
