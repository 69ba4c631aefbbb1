#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>

namespace {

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

void reject_multiple_files() {
  std::fputs("\nQUIRLO version 1.4 doesn't accept multiple input files.\n\n", stdout);
  throw EarlyEnd{kExitUsage};
}

void show_version() {
  std::fputs("quirlo 1.4\n", stdout);
  throw EarlyEnd{kExitOk};
}
