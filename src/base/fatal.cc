#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>

namespace {

const char kUsage[] =
    "\nUsage:  quirlo [options] filename\n\n"
    "        options = -1 or -2         (1 or 2 sided printing)\n"
    "                  -num[+-]         (line numbering on/off)\n"
    "                  -c filename      (configuration file)\n"
    "                  -tab n           (TAB size 1 <= n <= 16)\n"
    "                  -header[+-]      (header on/off)\n"
    "                  -footer[+-]      (footer on/off)\n"
    "                  -headfooter[+-]  (header/footer on/off)\n"
    "                  -pdf             (pages as a PDF file, QUIRLO.PDF)\n"
    "                  -q               (quiet: no banner, no progress notes)\n"
    "                  --help           (this text)\n"
    "                  --version        (the version)\n\n";

}  // namespace

void fatal_error(const char* format, ...) {
  // Printed straight to standard output, so no buffer can cut off the name a
  // message is about.
  std::fputs("\n!*** ERROR ***! ", stdout);
  va_list args;
  va_start(args, format);
  std::vprintf(format, args);
  va_end(args);
  std::fputs("\n\n", stdout);
  throw EarlyEnd{kExitFatal};
}

void require_memory(void* p) {
  if (p == nullptr) fatal_error("Insufficient memory.");
}

void require_name_fits(size_t length, size_t limit) {
  if (length > limit) fatal_error("File name too long.");
}

void show_usage() {
  std::fputs(kUsage, stdout);
  throw EarlyEnd{kExitUsage};
}

void reject_multiple_files() {
  std::fputs("\nQUIRLO version 1.4 doesn't accept multiple input files.\n\n", stdout);
  throw EarlyEnd{kExitUsage};
}

void show_help() {
  std::fputs(kUsage, stdout);
  throw EarlyEnd{kExitOk};
}

void show_version() {
  std::fputs("quirlo 1.4\n", stdout);
  throw EarlyEnd{kExitOk};
}
