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
    "                  -utf8            (UTF-8 text, widths in columns)\n"
    "                  -q               (quiet: no banner, no progress notes)\n"
    "                  --help           (this text)\n"
    "                  --version        (the version)\n\n"
    "        filename = a text file, or - to read standard input\n\n";

thread_local std::string* kept_report = nullptr;

// The message that format and args make, whole.
void keep_message(std::string* report, const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, format, args);
  report->assign(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) std::vsnprintf(report->data(), report->size() + 1, format, again);
  va_end(again);
}

}  // namespace

void keep_fatal_reports(std::string* report) {
  kept_report = report;
}

void fatal_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (kept_report != nullptr) {
    keep_message(kept_report, format, args);
  } else {
    // Printed straight to standard output, so no buffer can cut off the name
    // a message is about.
    std::fputs("\n!*** ERROR ***! ", stdout);
    std::vprintf(format, args);
    std::fputs("\n\n", stdout);
  }
  va_end(args);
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
