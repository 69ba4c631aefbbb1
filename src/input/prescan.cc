/*
 * Works out a file's page count and the digits of its text slot count. A first pass over the raw
 * bytes turns away a file with an early NUL; a second opens it again and runs the layout, whose
 * final state gives both totals.
 */
#include "input/prescan.h"

#include "input/instream.h"
#include "input/sizes.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/fatal.h"
#include "run/layout.h"
#include "settings/settings.h"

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

// Divides by ten until one digit is left: 1000 goes to 100, 10, 1 and gives 4, while 0 gives 1.
int digit_count(int64_t n) {
  int digits = 1;
  while (n >= 10) {
    n /= 10;
    ++digits;
  }
  return digits;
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

void prescan_file(const char* path, int* digits, uint64_t* pages) {
  int plain = is_plain_text(path);
  // A file that cannot be opened is no file with a NUL in it: say what it is.
  if (plain == kCantOpen) fatal_error("Can't open \"%s\".", path);
  if (plain == kNotPlainText) {
    console_note("NULL character encountered.  \"%s\" is non-ASCII.", path);
    *pages = 0;
    return;
  }

  InStream* in = open_input(path);
  // Must be set before the layout runs, which fills pages at a form feed by it.
  Settings.BodyLines = body_lines();
  Layout lay = start_layout(path, true, 0, 0);
  lay_out_lines(in, lay);
  close_input(in);
  if (lay.TabOverflow) fatal_error("TAB expansion yielded too long line.");
  if (lay.TextSlots == 0) console_note("** EMPTY file ** ");

  // BodyLineNo is the next free slot, counted from 1. The division rounds up: 61 slots at 60 a
  // page give (61 + 59) / 60 = 2.
  int64_t slots = lay.BodyLineNo - 1;
  *pages =
      slots == 0 ? 1 : static_cast<uint64_t>((slots + Settings.BodyLines - 1) / Settings.BodyLines);
  *digits = digit_count(lay.TextSlots);
}
