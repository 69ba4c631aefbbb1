#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>

namespace {

constexpr int kMessageBufSize = 400;
constexpr int kMessageLimit = 80;

const char kUsage[] =
    "\nUsage:  quirlo [options] filename\n\n"
    "        options = -1 or -2         (1 or 2 sided printing)\n"
    "                  -num[+-]         (line numbering on/off)\n"
    "                  -c filename      (configuration file)\n"
    "                  -tab n           (TAB size 1 <= n <= 16)\n"
    "                  -header[+-]      (header on/off)\n"
    "                  -footer[+-]      (footer on/off)\n"
    "                  -headfooter[+-]  (header/footer on/off)\n\n";

}  // namespace

void fatal_error(const char* format, ...) {
  char message[kMessageBufSize];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  std::printf("\n!*** ERROR ***! %.*s\n\n", kMessageLimit, message);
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
