/*
 * Holds the defaults of a sink, notes to the console and no capture, and the one sink that drops
 * all it is given.
 */
#include "output/page_sink.h"

#include "output/page_capture.h"
#include "platform/console.h"

void PageSink::note_page(const char* text, size_t n) {
  console_text(text, n);
}

std::unique_ptr<PageCapture> PageSink::new_capture() {
  return nullptr;
}

namespace {

class DiscardingSink : public PageSink {
 public:
  void begin_page(uint64_t, Side) override {}
  void resume_page(uint64_t, Side, int) override {}
  void end_page() override {}
  void put_line(Span, Span) override {}
  void start_line(Span, Span) override {}
  void add_to_line(Span) override {}
  void end_line() override {}
  void put_blank_lines(int) override {}
  // Overridden as well, since the inherited one would print the note.
  void note_page(const char*, size_t) override {}
};

}  // namespace

PageSink& discarding_sink() {
  static DiscardingSink discarding;
  return discarding;
}
