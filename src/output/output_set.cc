#include "output/output_set.h"

#include <cstdio>
#include <cstring>

#include "base/fatal.h"
#include "input/spool.h"
#include "output/paper_size.h"
#include "output/pdf_sink.h"
#include "output/print_job.h"
#include "output/replace.h"
#include "output/sheet_plan.h"
#include "output/text_sink.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/temp_files.h"
#include "settings/settings.h"
#include "text/columns.h"

namespace {

// Standard output on the command line, and in the closing message; standard
// input in the title of a print job.
constexpr char kStdoutArg[] = "-";
constexpr char kStdoutShown[] = "standard output";
constexpr char kStdinShown[] = "standard input";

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

// A sheet that lies across is read as a book when it is turned on its short
// edge: its top is along one of the paper's long edges.
PrintSides sides_of(const SheetPlan& plan) {
  if (!plan.two_sided) return kOneSided;
  return sheets_lie_across(plan) ? kTwoSidedShortEdge : kTwoSidedLongEdge;
}

PageSink* open_document(OutputSet& set, OutStream* out, const char* title) {
  SheetPlan plan = plan_sheets(run_paper(), Settings.Landscape, Settings.Nup, set.two_sided);
  set.sides = sides_of(plan);
  set.document = open_pdf(out, plan, {title});
  set.sink = new_pdf_sink(set.document);
  return set.sink.get();
}

// The queue is found before the file is made: a run that cannot print
// fails at once, and leaves nothing to clean up.
PageSink* open_printer(OutputSet& set, const char* title) {
  find_printer(set.queue, set.names[0], kOutputNameSize);
  const char* dir = temp_dir();
  set.print_handle = create_unnamed_temp(dir);
  if (set.print_handle < 0) fatal_error("Can't create a temporary file in \"%s\".", dir);
  // The file has no name of its own; a failure to write it is one of its
  // directory.
  return open_document(set, open_output_handle(set.print_handle, dir), title);
}

// Copies to title as much of name as fits room bytes, whole characters only:
// the printing protocol takes UTF-8 without control characters, so a byte
// that begins no character, and a control character, show as "?". Returns
// the length. REQUIRES: title holds room + 1 bytes.
size_t title_part(const char* name, char* title, size_t room) {
  size_t len = 0;
  size_t n = std::strlen(name);
  for (size_t i = 0; i < n;) {
    CharStep c = next_char(name + i, n - i);
    // A real U+FFFD takes three bytes; a broken one, or one cut by the end,
    // less.
    bool broken = c.code == kNotUtf8 && c.len < 3;
    bool control = c.code < 0x20 || c.code == 0x7F;
    size_t used = broken ? 1 : c.len;
    size_t shown = broken || control ? 1 : c.len;
    if (len + shown > room) break;
    std::memcpy(title + len, broken || control ? "?" : name + i, shown);
    len += shown;
    i += used;
  }
  title[len] = '\0';
  return len;
}

// The job's title: the first file laid out, then how many more there were.
void job_title(const OutputSet& set, char* title) {
  char more[32] = "";
  if (set.more_laid_out > 0) std::snprintf(more, sizeof more, " and %d more", set.more_laid_out);
  const char* name =
      std::strcmp(set.first_laid_out, kStdinName) == 0 ? kStdinShown : set.first_laid_out;
  size_t len = title_part(name, title, kJobTitleSize - 1 - std::strlen(more));
  std::strcpy(title + len, more);
}

void print_and_report(OutputSet& set) {
  char title[kJobTitleSize];
  job_title(set, title);
  int job = print_pdf(set.names[0], set.print_handle, temp_dir(), title, set.sides);
  close_file(set.print_handle);
  set.print_handle = -1;
  report_note("\n\nOutput sent to printer %s as job %d.\n\n", set.names[0], job);
}

}  // namespace

void choose_outputs(OutputSet& set, int sided, bool pdf, const char* name, bool print,
                    const char* queue) {
  set = OutputSet{};
  set.pdf = pdf || print;
  set.two_sided = sided == 2;
  if (print) {
    set.print = true;
    set.queue = queue;
    set.files = 1;
    return;
  }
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
  if (set.print) return open_printer(set, title);
  if (!set.pdf) return open_text(set);
  // The file is begun first: a failure to find the paper or the font is one
  // after the output stage began, and leaves no earlier document.
  return open_document(set, set.to_stdout ? open_standard_output() : open_output(set.names[0]),
                       title);
}

void note_laid_out(OutputSet& set, const char* name) {
  if (set.first_laid_out == nullptr) {
    set.first_laid_out = name;
  } else {
    ++set.more_laid_out;
  }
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

void commit_and_report(OutputSet& set) {
  if (set.print) {
    print_and_report(set);
    return;
  }
  commit_outputs();
  if (set.files == 2) {
    report_note("\n\nOutput written to %s and %s.\n\n", set.names[0], set.names[1]);
  } else {
    report_note("\n\nOutput written to %s.\n\n", set.names[0]);
  }
}

void release_outputs(OutputSet& set) {
  set.sink.reset();
  set.streams[kEvenSide] = set.streams[kOddSide] = nullptr;
  set.document = nullptr;
  release_pdf();
  release_output_streams();
  if (set.print_handle >= 0) close_file(set.print_handle);
  set.print_handle = -1;
}
