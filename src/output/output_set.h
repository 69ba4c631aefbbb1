// The outputs of a run, chosen once from the switches: which files the pages
// go to and under which names, the sink that writes them, the closing message
// that names them, and the files that the lookup leaves out. Adding a kind of
// output is adding it here.

#ifndef QUIRLO_OUTPUT_OUTPUT_SET_H_
#define QUIRLO_OUTPUT_OUTPUT_SET_H_

#include <cstddef>
#include <memory>

#include "output/outstream.h"
#include "output/page_sink.h"
#include "output/pdf_pages.h"
#include "output/print_job.h"
#include "platform/sizes.h"

inline constexpr char kOutName[] = "QUIRLO.OUT";
inline constexpr char kEvenName[] = "QUIRLO.EVN";
inline constexpr char kOddName[] = "QUIRLO.ODD";
inline constexpr char kPdfName[] = "QUIRLO.PDF";

// The names that are never an input, whatever the case of their letters and
// in whatever directory: the fixed names of every kind of output.
// Null-terminated.
inline constexpr const char* kFixedOutputNames[] = {kOutName, kEvenName, kOddName, kPdfName,
                                                    nullptr};

// The most files of one set.
inline constexpr int kMaxSetFiles = 2;

// A name given for the outputs, and the extension of each side's file in
// two-sided printing (".EVN", ".ODD").
inline constexpr size_t kSideExtensionSize = 4;
inline constexpr size_t kOutputNameSize = kPathSize + kSideExtensionSize;

struct OutputSet {
  bool pdf;
  bool to_stdout;  // the pages go to standard output, the reports elsewhere
  int files;       // 1, or 2 for the two sides
  // In the order they are begun; for standard output, how the closing
  // message names it; for the printer, its queue.
  char names[kMaxSetFiles][kOutputNameSize];
  bool named;      // the names were given: an existing file of one may be an input
  bool two_sided;  // the layout is for both sides of the sheets
  // While open: the text files by side (one-sided printing gives both sides
  // the same), or the document; and the sink that writes to them.
  OutStream* streams[2];
  PdfPages* document;
  std::unique_ptr<PageSink> sink;

  // -print: the document goes to a printer's queue (output/print_job.h) as
  // one job, kept until then in a file without a name.
  bool print;
  const char* queue;  // as given; null: the default destination
  PrintSides sides;   // once the document is begun, as its sheets lie
  int print_handle = -1;
  // The files laid out, for the job's title: the first one's name, and how
  // many came after it.
  const char* first_laid_out;
  int more_laid_out;
};

// Sets set to the outputs of sided printing (1 or 2), or with pdf to the
// document: under the fixed names, or, when a name is given, under that name
// (two-sided text: name.EVN and name.ODD), or on standard output for the
// name "-"; with print, the document goes to queue (null: the default
// destination) instead of any file. Ends the run with "File name too long."
// for a name that leaves no room for the extension.
// REQUIRES: not two-sided text on standard output, no name with print
// (check_output_option).
void choose_outputs(OutputSet& set, int sided, bool pdf, const char* name = nullptr,
                    bool print = false, const char* queue = nullptr);

// Ends the run with ""%s" is an input; it can't be an output too." when the
// file at path is the very file of one of the names given, before any output
// is begun: an input is never replaced, and never removed as the output of
// a run that wrote nothing.
void require_not_an_output(const OutputSet& set, const char* path);

// Begins the files of set and returns the sink that writes its pages; title
// is the name of the first input, for a document that names itself. Ends
// the run as open_output and open_pdf do; the files begun so far go as for
// any failed run. A printer's queue is found first (find_printer), so that
// a run that cannot print ends before it lays out a page; its document's
// file is one without a name in the directory of temporary files, and a
// failure to make it ends the run with "Can't create a temporary file in
// "%s".".
PageSink* open_outputs(OutputSet& set, const char* title = nullptr);

// The pages of the file name were laid out: the title of a print job names
// the first such file, and counts the others.
// REQUIRES: name outlives the run.
void note_laid_out(OutputSet& set, const char* name);

// Closes the files, in the order they were begun; ends the run as
// close_output and close_pdf do.
void close_outputs(OutputSet& set);

// The outputs of a run that succeeded take their names (output/replace.h),
// or the document goes to the printer (print_pdf, which ends the run when
// it fails), then the closing message names them, or the queue and the job.
void commit_and_report(OutputSet& set);

// For a run that ended early or wrote nothing: lets go of the streams and
// the document without writing, and discards the outputs (output/replace.h),
// so that none of the files is left behind and nothing is printed.
void release_outputs(OutputSet& set);

#endif  // QUIRLO_OUTPUT_OUTPUT_SET_H_
