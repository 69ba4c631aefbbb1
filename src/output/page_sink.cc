#include "output/page_sink.h"

#include "platform/console.h"

void PageSink::note_page(const char* text, size_t n) {
  console_text(text, n);
}
