/*
 * Judges the start of an already open file, block by block. Both probes keep their own offset and
 * begin at 0, so neither depends on the other having run.
 */
#include "input/plain_text.h"

#include <cstddef>
#include <cstdint>

#include "base/fatal.h"
#include "input/sizes.h"
#include "platform/files.h"
#include "text/columns.h"

namespace {

constexpr char kCtrlZ = 26;

// Returns whether the probe is complete: Ctrl-Z, or kPlainTextProbe characters.
bool probe_block(const char* block, long n, size_t* seen, bool* nul) {
  for (long i = 0; i < n; ++i) {
    char c = block[i];
    if (c == '\r') continue;
    if (c == kCtrlZ) return true;
    // The NUL is noted before the count is checked, so one that is character 1024 still marks the
    // file.
    if (c == '\0') *nul = true;
    if (++*seen == kPlainTextProbe) return true;
  }
  return false;
}

}  // namespace

bool is_plain_text(const InputFile* file) {
  char block[kProbeBlockSize];
  size_t seen = 0;
  bool nul = false;
  for (int64_t at = 0;;) {
    long n = read_file_at(file->handle, block, sizeof block, at);
    if (n < 0) fatal_error("Can't read \"%s\".", file->name);
    if (n == 0 || probe_block(block, n, &seen, &nul)) break;
    at += n;
  }
  return !nul;
}

Utf8Check probe_utf8(const InputFile* file) {
  char block[kProbeBlockSize];
  Utf8Check check{};
  // One invalid result settles the answer, so the loop stops there without reading the rest.
  for (int64_t at = 0; at < static_cast<int64_t>(kUtf8Probe) && !check.invalid;) {
    long n = read_file_at(file->handle, block, sizeof block, at);
    if (n < 0) fatal_error("Can't read \"%s\".", file->name);
    if (n == 0) break;
    check_utf8(check, block, static_cast<size_t>(n));
    at += n;
  }
  return check;
}
