// The outputs of a run, chosen once from the switches: which files the pages
// go to and under which names, the sink that writes them, the closing message
// that names them, and the names that the file lookup leaves out. Adding a
// kind of output is adding it here.

#ifndef QUIRLO_OUTPUT_OUTPUT_SET_H_
#define QUIRLO_OUTPUT_OUTPUT_SET_H_

#include <memory>

#include "output/outstream.h"
#include "output/page_sink.h"
#include "output/pdf_pages.h"

inline constexpr char kOutName[] = "QUIRLO.OUT";
inline constexpr char kEvenName[] = "QUIRLO.EVN";
inline constexpr char kOddName[] = "QUIRLO.ODD";
inline constexpr char kPdfName[] = "QUIRLO.PDF";

// The most files of one set.
inline constexpr int kMaxSetFiles = 2;

struct OutputSet {
  bool pdf;
  int files;                        // 1, or 2 for the two sides
  const char* names[kMaxSetFiles];  // in the order they are begun
  // The names that are never an input, whatever the case of their letters
  // and in whatever directory: those of every kind of output. Null-terminated.
  const char* left_out[5];
  // While open: the text files by side (one-sided printing gives both sides
  // the same), or the document; and the sink that writes to them.
  OutStream* streams[2];
  PdfPages* document;
  std::unique_ptr<PageSink> sink;
};

// The outputs of sided printing (1 or 2), or with pdf the document.
OutputSet choose_outputs(int sided, bool pdf);

// Begins the files of set and returns the sink that writes its pages. Ends
// the run as open_output and open_pdf do; the files begun so far go as for
// any failed run.
PageSink* open_outputs(OutputSet& set);

// Closes the files, in the order they were begun; ends the run as
// close_output and close_pdf do.
void close_outputs(OutputSet& set);

// The outputs of a run that succeeded take their names (output/replace.h),
// then the closing message names them.
void commit_and_report(const OutputSet& set);

// For a run that ended early: lets go of the streams and the document
// without writing, and discards the outputs (output/replace.h), so that none
// of the files is left behind.
void release_outputs(OutputSet& set);

#endif  // QUIRLO_OUTPUT_OUTPUT_SET_H_
