#include "platform/temp_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

// The outputs of one run, a spooled input and room to spare.
constexpr int kListSize = 8;
constexpr size_t kListPathSize = kPathSize + kTempNameExtra;
constexpr int kRandomLetters = 6;
// Names taken by others before one is free: far more than chance gives.
constexpr int kCreateAttempts = 100;
// "/proc/self/fd/" and a descriptor's number.
constexpr size_t kProcFdPathSize = 32;
// How long the directory is waited for, and the longest pause between two
// tries: a run of QUIRLO holds it for a moment only.
constexpr long kLockWaitMs = 5000;
constexpr long kLockPauseMaxMs = 10;

// Every signal whose default action ends the process, but for the
// real-time ones, which are added by number.
const int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGPOLL, SIGPWR,    SIGSYS};
// Those among them that a fault of the program raises. They are never held:
// one raised while held ends the process at once.
const int kFaultSignals[] = {SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// The signal handler reads the list while the run may be changing it: an
// entry is complete before it is marked used, and unmarked before it goes.
// An entry is a name to remove or, for an output written in place, a handle
// to empty.
struct Entry {
  volatile sig_atomic_t used;
  int emptied;  // the handle, or -1 for a name
  char path[kListPathSize];
};
Entry entries[kListSize];

int held = 0;
bool held_to_end = false;

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kEndingSignals)
    sigaddset(&set, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
    sigaddset(&set, sig);
  return set;
}

sigset_t held_set() {
  sigset_t set = ending_set();
  for (int sig : kFaultSignals)
    sigdelset(&set, sig);
  return set;
}

void end_by_signal(int sig) {
  remove_temps();
  std::signal(sig, SIG_DFL);
  raise(sig);
  // The signal is blocked while its handler runs; letting it through now
  // ends the process by it.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  _exit(128 + sig);
}

bool add_entry(const char* path, int emptied) {
  size_t n = std::strlen(path);
  if (n >= kListPathSize) return false;
  for (Entry& e : entries) {
    if (e.used) continue;
    std::memcpy(e.path, path, n + 1);
    e.emptied = emptied;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    e.used = 1;
    return true;
  }
  return false;
}

void forget_emptied(int handle) {
  for (Entry& e : entries) {
    if (e.used && e.emptied == handle) {
      e.used = 0;
      return;
    }
  }
}

void random_letters(char* dst) {
  static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static unsigned long counter = 0;
  unsigned char bytes[kRandomLetters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Any name will do as long as it is new; O_EXCL makes sure that it is.
    unsigned long mix = static_cast<unsigned long>(getpid()) * 2654435761UL ^
                        static_cast<unsigned long>(time(nullptr)) ^ ++counter * 40503UL;
    for (unsigned char& b : bytes) {
      b = static_cast<unsigned char>(mix);
      mix = mix * 6364136223846793005UL + 1442695040888963407UL;
      b ^= static_cast<unsigned char>(mix >> 56);
    }
  }
  for (int i = 0; i < kRandomLetters; ++i)
    dst[i] = kLetters[bytes[i] % (sizeof kLetters - 1)];
}

// ".NAME." and the letters to come, in the directory of final_name.
size_t temp_prefix(const char* final_name, char* temp) {
  size_t dir = dir_part_length(final_name);
  std::memcpy(temp, final_name, dir);
  size_t n = dir;
  temp[n++] = '.';
  size_t base = std::strlen(final_name + dir);
  std::memcpy(temp + n, final_name + dir, base);
  n += base;
  temp[n++] = '.';
  return n;
}

bool list_has_room() {
  for (const Entry& e : entries) {
    if (!e.used) return true;
  }
  return false;
}

// Makes a temporary name for final_name in temp with make(temp), which
// returns a handle or 0, or -1 with errno EEXIST when the name is taken, and
// puts the name on the list. Returns what make returned, or -1 with errno
// set and temp empty.
template <typename Make>
int take_free_name(const char* final_name, char* temp, Make make) {
  size_t prefix = temp_prefix(final_name, temp);
  temp[prefix + kRandomLetters] = '\0';
  hold_signals();
  int made = -1;
  errno = EMFILE;
  for (int attempt = 0; list_has_room() && attempt < kCreateAttempts; ++attempt) {
    random_letters(temp + prefix);
    made = make(temp);
    if (made >= 0 || errno != EEXIST) break;
  }
  int error = errno;
  if (made >= 0) {
    add_entry(temp, -1);
  } else {
    // The name last tried may be someone else's file.
    temp[0] = '\0';
  }
  release_signals();
  errno = error;
  return made;
}

int open_new(const char* temp, mode_t mode) {
  int handle;
  do {
    handle = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

int create_temp(const char* final_name, char* temp, mode_t mode) {
  return take_free_name(final_name, temp, [mode](const char* t) { return open_new(t, mode); });
}

void proc_fd_path(int handle, char* path) {
  std::snprintf(path, kProcFdPathSize, "/proc/self/fd/%d", handle);
}

int link_at(const char* proc, const char* name) {
  return linkat(AT_FDCWD, proc, AT_FDCWD, name, AT_SYMLINK_FOLLOW);
}

// A file system without files that have no names says so with one of these.
bool refused_unnamed(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool may_not_write_beside(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

int open_unnamed(const char* final_name, OutputFile* file) {
  char dir[kPathSize];
  if (!dir_name(final_name, dir, sizeof dir)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  int handle;
  do {
    handle = open(dir, O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  // Linked in by its entry under /proc, since a link by the handle itself
  // needs a privilege; without /proc the file could never take its name.
  char proc[kProcFdPathSize];
  proc_fd_path(handle, proc);
  file->kept = open(proc, O_PATH | O_CLOEXEC);
  if (file->kept < 0) {
    close(handle);
    errno = EOPNOTSUPP;
    return -1;
  }
  file->form = OutputForm::kUnnamed;
  return handle;
}

int open_named(const char* final_name, OutputFile* file) {
  file->form = OutputForm::kNamed;
  return create_temp(final_name, file->temp, 0666);
}

int open_in_place(const char* final_name, OutputFile* file) {
  int handle;
  // Never through a link, nor waiting for a FIFO's reader.
  do {
    handle = open(final_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  } while (handle < 0 && errno == EINTR);
  if (handle < 0) return -1;
  struct stat st;
  if (fstat(handle, &st) != 0 || !S_ISREG(st.st_mode) ||
      (file->kept = fcntl(handle, F_DUPFD_CLOEXEC, 0)) < 0) {
    close(handle);
    errno = EINVAL;
    return -1;
  }
  file->form = OutputForm::kInPlace;
  return handle;
}

// Whether another user left the file in a directory that all may write in
// but none may replace another's file (the sticky bit): the kernel's own rule
// for such files (fs.protected_regular) takes it for planted.
bool left_by_another(const struct statx& old, const char* final_name) {
  char dir[kPathSize];
  struct stat st;
  if (!dir_name(final_name, dir, sizeof dir) || stat(dir, &st) != 0) return false;
  return (st.st_mode & S_ISVTX) != 0 && old.stx_uid != geteuid() && old.stx_uid != st.st_uid;
}

// The new file takes the old one's mode, owner and group, as an editor that
// replaces a file keeps them; a set-ID bit only with the owner or group it
// gives.
void take_permissions(int handle, const struct statx& old, const char* final_name) {
  if (!S_ISREG(old.stx_mode) || left_by_another(old, final_name)) return;
  struct stat now;
  if (fstat(handle, &now) != 0) return;
  bool owner = now.st_uid == old.stx_uid;
  bool group = now.st_gid == old.stx_gid;
  if ((!owner || !group) && fchown(handle, old.stx_uid, old.stx_gid) == 0) owner = group = true;
  if (!group && fchown(handle, static_cast<uid_t>(-1), old.stx_gid) == 0) group = true;
  mode_t mode = old.stx_mode & 07777;
  if (!owner) mode &= ~static_cast<mode_t>(S_ISUID);
  if (!group) mode &= ~static_cast<mode_t>(S_ISGID);
  if (mode != (now.st_mode & 07777)) fchmod(handle, mode);
}

bool is_mount_root(const struct statx& st) {
  return (st.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
         (st.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

enum class Swap { kDone, kNotDone, kFailed };

// Puts temp in the place of an existing final_name by swapping the two names,
// then removes what now has the temporary name. A reader sees the old file or
// the new one, as with a rename; but ext4 writes out the new file's data
// before a rename over an existing name, which the run would wait for, and
// not before a swap. kNotDone, nothing changed: there is nothing to swap
// with, or a directory, or the system cannot swap; a rename is to do the job.
Swap swap_in(const char* temp, const char* final_name) {
  struct stat st;
  if (lstat(final_name, &st) != 0 || S_ISDIR(st.st_mode)) return Swap::kNotDone;
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, final_name, RENAME_EXCHANGE) != 0) {
    return errno == EINVAL || errno == ENOSYS || errno == ENOENT ? Swap::kNotDone : Swap::kFailed;
  }
  if (unlink(temp) == 0) return Swap::kDone;
  // A directory took the name meanwhile: it goes back, and the rename fails on it.
  if (renameat2(AT_FDCWD, temp, AT_FDCWD, final_name, RENAME_EXCHANGE) == 0) return Swap::kNotDone;
  return Swap::kDone;
}

// Puts the file of the temporary name in the place of final_name, which
// forgets the temporary name. Returns false, the name still on the list,
// when it cannot.
bool put_temp_in_place(char* temp, const char* final_name) {
  hold_signals();
  Swap swap = swap_in(temp, final_name);
  bool renamed = swap == Swap::kDone || (swap == Swap::kNotDone && rename(temp, final_name) == 0);
  if (renamed) {
    forget_temp(temp);
    temp[0] = '\0';
  }
  release_signals();
  return renamed;
}

bool link_in(OutputFile* file, const char* final_name) {
  char proc[kProcFdPathSize];
  proc_fd_path(file->kept, proc);
  // Where nothing has the name yet, the link gives it at once.
  if (link_at(proc, final_name) == 0) return true;
  if (errno != EEXIST) return false;
  // A link never replaces a name: the file takes a temporary one, which
  // then takes the place of the old file.
  if (take_free_name(final_name, file->temp, [&proc](const char* t) { return link_at(proc, t); }) <
      0) {
    return false;
  }
  return put_temp_in_place(file->temp, final_name);
}

long elapsed_ms(const struct timespec& since) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (now.tv_sec - since.tv_sec) * 1000 + (now.tv_nsec - since.tv_nsec) / 1000000;
}

void pause_ms(long ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000};
  nanosleep(&pause, nullptr);
}

// Takes the lock on the open directory, trying again after growing pauses
// while another holds it, for kLockWaitMs at most: a blocking wait would let
// any program that may read the directory keep every run waiting.
bool lock_within_the_wait(int handle) {
  struct timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (long pause = 1;; pause = pause * 2 < kLockPauseMaxMs ? pause * 2 : kLockPauseMaxMs) {
    if (flock(handle, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    if (elapsed_ms(start) >= kLockWaitMs) {
      errno = EWOULDBLOCK;
      return false;
    }
    pause_ms(pause);
  }
}

}  // namespace

int make_output_file(const char* final_name, OutputFile* file) {
  file->kept = -1;
  file->temp[0] = '\0';
  struct statx old;
  bool has_old = statx(AT_FDCWD, final_name, AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS, &old) == 0;
  if (has_old && S_ISDIR(old.stx_mode)) {
    errno = EISDIR;
    return -1;
  }
  // Nothing can take the place of a mount.
  if (has_old && is_mount_root(old)) return open_in_place(final_name, file);
  int handle = open_unnamed(final_name, file);
  if (handle < 0 && refused_unnamed(errno)) handle = open_named(final_name, file);
  if (handle < 0 && may_not_write_beside(errno) && has_old) {
    return open_in_place(final_name, file);
  }
  if (handle >= 0 && has_old) take_permissions(handle, old, final_name);
  return handle;
}

bool begin_output_file(OutputFile* file, int handle) {
  if (file->form != OutputForm::kInPlace) return true;
  hold_signals();
  bool emptied = truncate_file(handle, 0) && add_entry("", file->kept);
  release_signals();
  return emptied;
}

bool place_output_file(OutputFile* file, const char* final_name) {
  switch (file->form) {
    case OutputForm::kUnnamed:
      return link_in(file, final_name);
    case OutputForm::kNamed:
      return put_temp_in_place(file->temp, final_name);
    case OutputForm::kInPlace:
      break;
  }
  return true;
}

void drop_output_file(OutputFile* file) {
  if (file->temp[0] != '\0') {
    remove_temp(file->temp);
    file->temp[0] = '\0';
  }
  if (file->form == OutputForm::kInPlace && file->kept >= 0) truncate_file(file->kept, 0);
}

void end_output_file(OutputFile* file) {
  if (file->kept < 0) return;
  // Off the list before the handle goes, whose number may be given again.
  hold_signals();
  forget_emptied(file->kept);
  close(file->kept);
  file->kept = -1;
  release_signals();
}

int create_private_temp_beside(const char* final_name, char* temp) {
  return create_temp(final_name, temp, 0600);
}

const char* temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

int lock_dir_of(const char* name) {
  char dir[kPathSize];
  if (!dir_name(name, dir, sizeof dir)) {
    errno = ENAMETOOLONG;
    return -1;
  }
  // Opened for reading only, and a directory: nothing is ever written
  // through it, whatever its name leads to.
  int handle = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return -1;
  if (lock_within_the_wait(handle)) return handle;
  int error = errno;
  close(handle);
  errno = error;
  return -1;
}

void unlock_dir(int handle) {
  // Closing the only descriptor of the open directory lets the lock go.
  if (handle >= 0) close(handle);
}

void remove_temp(const char* temp) {
  hold_signals();
  unlink(temp);
  forget_temp(temp);
  release_signals();
}

void forget_temp(const char* path) {
  for (Entry& e : entries) {
    if (e.used && e.emptied < 0 && std::strcmp(e.path, path) == 0) {
      e.used = 0;
      return;
    }
  }
}

void remove_temps() {
  for (Entry& e : entries) {
    if (!e.used) continue;
    if (e.emptied >= 0) {
      // An output written in place that cannot be emptied stays as it is:
      // nothing more can be done from here, a signal handler among callers.
      int emptied = ftruncate(e.emptied, 0);
      (void)emptied;
    } else {
      unlink(e.path);
    }
    std::atomic_signal_fence(std::memory_order_seq_cst);
    e.used = 0;
  }
}

void remove_temps_on_signals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = end_by_signal;
  action.sa_mask = ending_set();
  sigset_t ending = ending_set();
  for (int sig = 1; sig < NSIG; ++sig) {
    struct sigaction old;
    if (sigismember(&ending, sig) != 1 || sigaction(sig, nullptr, &old) != 0) continue;
    // A signal that the caller chose to ignore (nohup, a background job)
    // stays ignored, and one that a part of the program handles (a
    // sanitizer) stays with it.
    if (old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO) != 0) continue;
    sigaction(sig, &action, nullptr);
  }
}

void hold_signals() {
  if (held++ > 0) return;
  sigset_t set = held_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_signals() {
  if (--held > 0) return;
  sigset_t set = held_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void hold_signals_to_end() {
  if (held_to_end) return;
  held_to_end = true;
  hold_signals();
}

void drop_held_signals() {
  if (!held_to_end) return;
  held_to_end = false;
  sigset_t set = held_set();
  struct timespec none = {0, 0};
  while (sigtimedwait(&set, nullptr, &none) > 0) {
  }
  release_signals();
}
