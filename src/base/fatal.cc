#include "base/fatal.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console.h"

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

// Room for every message but one that names a long path; that one is
// formatted on the heap, so that no buffer cuts off the name it is about.
// "Insufficient memory." needs none.
constexpr size_t kMessageBufSize = 1024;

// Prints the report of the message that format and args make. No message of
// the system holds a control character of its own: every one comes from a
// name or a value that the user gave, and is masked.
void report_message(const char* format, va_list args) {
  char text[kMessageBufSize];
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(text, sizeof text, format, args);
  std::string long_text;
  char* message = text;
  if (n >= static_cast<int>(sizeof text)) {
    keep_message(&long_text, format, again);
    message = long_text.data();
  }
  va_end(again);
  size_t len = n > 0 ? static_cast<size_t>(n) : 0;
  mask_controls(message, len);
  report_text("\n!*** ERROR ***! ");
  report_text(message, len);
  report_text("\n\n");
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
    mask_controls(kept_report->data(), kept_report->size());
  } else {
    report_message(format, args);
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

void reader_gone() {
  throw EarlyEnd{kExitFatal};
}

void show_version() {
  report_text("quirlo 1.4\n");
  throw EarlyEnd{kExitOk};
}
