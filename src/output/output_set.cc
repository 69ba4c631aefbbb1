#include "output/output_set.h"

#include "output/paper_size.h"
#include "output/pdf_sink.h"
#include "output/replace.h"
#include "output/text_sink.h"
#include "platform/console.h"

OutputSet choose_outputs(int sided, bool pdf) {
  OutputSet set{};
  set.pdf = pdf;
  if (pdf) {
    set.files = 1;
    set.names[0] = kPdfName;
  } else if (sided == 1) {
    set.files = 1;
    set.names[0] = kOutName;
  } else {
    set.files = 2;
    set.names[0] = kEvenName;
    set.names[1] = kOddName;
  }
  const char* const fixed[] = {kOutName, kEvenName, kOddName, kPdfName, nullptr};
  for (size_t i = 0; i < sizeof fixed / sizeof fixed[0]; ++i)
    set.left_out[i] = fixed[i];
  return set;
}

PageSink* open_outputs(OutputSet& set) {
  if (set.pdf) {
    // The file is begun first: a failure to find the paper or the font is
    // one after the output stage began, and leaves no earlier document.
    OutStream* out = open_output(set.names[0]);
    set.document = open_pdf(out, system_paper());
    set.sink = new_pdf_sink(set.document);
  } else if (set.files == 1) {
    set.streams[kEvenSide] = set.streams[kOddSide] = open_output(set.names[0]);
    set.sink = new_text_sink(set.streams[kEvenSide], set.streams[kOddSide]);
  } else {
    set.streams[kEvenSide] = open_output(set.names[0]);
    set.streams[kOddSide] = open_output(set.names[1]);
    set.sink = new_text_sink(set.streams[kEvenSide], set.streams[kOddSide]);
  }
  return set.sink.get();
}

void close_outputs(OutputSet& set) {
  set.sink.reset();
  if (set.document != nullptr) {
    PdfPages* pdf = set.document;
    set.document = nullptr;
    close_pdf(pdf);
  }
  OutStream* even = set.streams[kEvenSide];
  OutStream* odd = set.streams[kOddSide];
  set.streams[kEvenSide] = set.streams[kOddSide] = nullptr;
  if (even != nullptr) close_output(even);
  if (odd != nullptr && odd != even) close_output(odd);
}

void commit_and_report(const OutputSet& set) {
  commit_outputs();
  report_text("\n\nOutput written to ");
  for (int i = 0; i < set.files; ++i) {
    if (i > 0) report_text(" and ");
    report_text(set.names[i]);
  }
  report_text(".\n\n");
}

void release_outputs(OutputSet& set) {
  set.sink.reset();
  set.streams[kEvenSide] = set.streams[kOddSide] = nullptr;
  set.document = nullptr;
  release_pdf();
  release_output_streams();
}
