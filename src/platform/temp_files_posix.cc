#include "platform/temp_files.h"

#include <atomic>
#include <cerrno>
#include <csignal>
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
#include "platform/sizes.h"

namespace {

// The outputs of one run, a spooled input and room to spare.
constexpr int kListSize = 8;
constexpr size_t kListPathSize = kPathSize + kTempNameExtra;
constexpr int kRandomLetters = 6;
// Names taken by others before one is free: far more than chance gives.
constexpr int kCreateAttempts = 100;

const int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signal handler reads the list while the run may be changing it: a path
// is complete before its entry is marked used, and unmarked before it goes.
struct Entry {
  volatile sig_atomic_t used;
  char path[kListPathSize];
};
Entry entries[kListSize];

int held = 0;

sigset_t cleanup_set() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals)
    sigaddset(&set, sig);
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

int open_new(const char* temp, mode_t mode) {
  int handle;
  do {
    handle = open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  } while (handle < 0 && errno == EINTR);
  return handle;
}

int create_temp(const char* final_name, char* temp, mode_t mode) {
  size_t prefix = temp_prefix(final_name, temp);
  temp[prefix + kRandomLetters] = '\0';
  hold_signals();
  int handle = -1;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    random_letters(temp + prefix);
    handle = open_new(temp, mode);
    if (handle >= 0 || errno != EEXIST) break;
  }
  if (handle >= 0 && !remember_temp(temp)) {
    close(handle);
    unlink(temp);
    handle = -1;
    errno = EMFILE;
  }
  int error = errno;
  // The name last tried may be someone else's file.
  if (handle < 0) temp[0] = '\0';
  release_signals();
  errno = error;
  return handle;
}

}  // namespace

int create_temp_beside(const char* final_name, char* temp) {
  return create_temp(final_name, temp, 0666);
}

int create_private_temp_beside(const char* final_name, char* temp) {
  return create_temp(final_name, temp, 0600);
}

const char* temp_dir() {
  const char* dir = std::getenv("TMPDIR");
  return dir != nullptr && dir[0] != '\0' ? dir : "/tmp";
}

namespace {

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

}  // namespace

bool rename_temp(const char* temp, const char* final_name) {
  hold_signals();
  Swap swap = swap_in(temp, final_name);
  bool renamed = swap == Swap::kDone || (swap == Swap::kNotDone && rename(temp, final_name) == 0);
  if (renamed) forget_temp(temp);
  release_signals();
  return renamed;
}

int lock_dir_of(const char* name) {
  char dir[kPathSize];
  size_t len = dir_part_length(name);
  if (len >= sizeof dir) return -1;
  std::memcpy(dir, name, len);
  std::strcpy(dir + len, len > 0 ? "" : ".");
  // Opened for reading only, and a directory: nothing is ever written
  // through it, whatever its name leads to.
  int handle = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0) return -1;
  int locked;
  do {
    locked = flock(handle, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    close(handle);
    return -1;
  }
  return handle;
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

bool remember_temp(const char* path) {
  size_t n = std::strlen(path);
  if (n >= kListPathSize) return false;
  for (Entry& e : entries) {
    if (e.used) continue;
    std::memcpy(e.path, path, n + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    e.used = 1;
    return true;
  }
  return false;
}

void forget_temp(const char* path) {
  for (Entry& e : entries) {
    if (e.used && std::strcmp(e.path, path) == 0) {
      e.used = 0;
      return;
    }
  }
}

void remove_temps() {
  for (Entry& e : entries) {
    if (!e.used) continue;
    unlink(e.path);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    e.used = 0;
  }
}

void remove_temps_on_signals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = end_by_signal;
  action.sa_mask = cleanup_set();
  for (int sig : kCleanupSignals) {
    struct sigaction old;
    // A signal that the caller chose to ignore (nohup, a background job)
    // stays ignored.
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    sigaction(sig, &action, nullptr);
  }
}

void hold_signals() {
  if (held++ > 0) return;
  sigset_t set = cleanup_set();
  sigprocmask(SIG_BLOCK, &set, nullptr);
}

void release_signals() {
  if (--held > 0) return;
  sigset_t set = cleanup_set();
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}
