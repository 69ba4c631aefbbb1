#include "input/plain_text.h"

#include <cstddef>

#include "base/fatal.h"
#include "input/sizes.h"
#include "platform/files.h"

namespace {

constexpr char kCtrlZ = 26;

// Returns whether the probe is complete: Ctrl-Z, or kPlainTextProbe characters.
bool probe_block(const char* block, long n, size_t* seen, bool* nul) {
  for (long i = 0; i < n; ++i) {
    char c = block[i];
    if (c == '\r') continue;
    if (c == kCtrlZ) return true;
    if (c == '\0') *nul = true;
    if (++*seen == kPlainTextProbe) return true;
  }
  return false;
}

}  // namespace

int is_plain_text(const char* path) {
  int handle = open_read(path);
  if (handle < 0) return kCantOpen;
  char block[kProbeBlockSize];
  size_t seen = 0;
  bool nul = false;
  for (;;) {
    long n = read_file(handle, block, sizeof block);
    if (n < 0) {
      close_file(handle);
      fatal_error("Can't read \"%s\".", path);
    }
    if (n == 0 || probe_block(block, n, &seen, &nul)) break;
  }
  close_file(handle);
  return nul ? kNotPlainText : kPlainText;
}
