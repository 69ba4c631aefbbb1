#include "output/output_set.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "output/paper_size.h"
#include "output/pdf_sink.h"
#include "output/replace.h"
#include "output/text_sink.h"
#include "platform/console.h"
#include "platform/files.h"
#include "settings/settings.h"

namespace {

// Standard output on the command line, and in the closing message.
constexpr char kStdoutArg[] = "-";
constexpr char kStdoutShown[] = "standard output";

void name_files(OutputSet& set, int sided, const char* name) {
  if (sided == 2 && !set.pdf) {
    require_name_fits(std::strlen(name) + kSideExtensionSize, kMaxPath);
    std::snprintf(set.names[0], kOutputNameSize, "%s.EVN", name);
    std::snprintf(set.names[1], kOutputNameSize, "%s.ODD", name);
    set.files = 2;
  } else {
    std::snprintf(set.names[0], kOutputNameSize, "%s", name);
    set.files = 1;
  }
}

PageSink* open_text(OutputSet& set) {
  if (set.to_stdout) {
    set.streams[kEvenSide] = set.streams[kOddSide] = open_standard_output();
  } else if (set.files == 1) {
    set.streams[kEvenSide] = set.streams[kOddSide] = open_output(set.names[0]);
  } else {
    // Both are made before either is begun: the pair goes together.
    const char* const pair[] = {set.names[0], set.names[1]};
    plan_outputs(pair, 2);
    set.streams[kEvenSide] = open_output(set.names[0]);
    set.streams[kOddSide] = open_output(set.names[1]);
  }
  set.sink = new_text_sink(set.streams[kEvenSide], set.streams[kOddSide]);
  return set.sink.get();
}

}  // namespace

void choose_outputs(OutputSet& set, int sided, bool pdf, const char* name) {
  set = OutputSet{};
  set.pdf = pdf;
  if (name == nullptr) {
    // QUIRLO.EVN and QUIRLO.ODD are the two sides of QUIRLO; the single
    // files have names of their own.
    name_files(set, sided, pdf ? kPdfName : sided == 1 ? kOutName : "QUIRLO");
    return;
  }
  set.to_stdout = std::strcmp(name, kStdoutArg) == 0;
  set.named = !set.to_stdout;
  name_files(set, sided, set.to_stdout ? kStdoutShown : name);
}

void require_not_an_output(const OutputSet& set, const char* path) {
  FileStamp input;
  if (!set.named || !stamp_path(path, &input)) return;
  for (int i = 0; i < set.files; ++i) {
    FileStamp output;
    if (stamp_path(set.names[i], &output) && output.device == input.device &&
        output.inode == input.inode) {
      fatal_error("\"%s\" is an input; it can't be an output too.", set.names[i]);
    }
  }
}

PageSink* open_outputs(OutputSet& set, const char* title) {
  if (!set.pdf) return open_text(set);
  // The file is begun first: a failure to find the paper or the font is one
  // after the output stage began, and leaves no earlier document.
  OutStream* out = set.to_stdout ? open_standard_output() : open_output(set.names[0]);
  set.document = open_pdf(out, system_paper(), {title});
  set.sink = new_pdf_sink(set.document);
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
    char shown[kOutputNameSize];
    size_t n = std::strlen(set.names[i]);
    std::memcpy(shown, set.names[i], n);
    mask_controls(shown, n);
    report_text(shown, n);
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
