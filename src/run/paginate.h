// The pagination driver: lays out every file that the file argument names.

#ifndef QUIRLO_RUN_PAGINATE_H_
#define QUIRLO_RUN_PAGINATE_H_

#include "output/output_set.h"

// What became of a file argument.
enum FileOutcome {
  kFileLaidOut,
  kFileNoPageListed,  // laid out, but -pages lists none of its pages
  kFileMissing,
  kFileNotPlainText
};

// Writes the pages of the file that arg names to the open outputs: its own
// pages, page count and line numbers, and in two-sided printing the blank
// page that lets the next file begin on an odd page. A name that finds no
// file is told on the console, and so is a file that is no plain text; no
// output of the set is ever an input. "-" is standard input, read to its end
// first.
// REQUIRES: arg has at most kMaxPath characters; outputs are open.
FileOutcome paginate_file(const char* arg, const OutputSet& outputs);

#endif  // QUIRLO_RUN_PAGINATE_H_
