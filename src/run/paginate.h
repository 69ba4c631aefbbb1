// The pagination driver: lays out every file that the file argument names.

#ifndef QUIRLO_RUN_PAGINATE_H_
#define QUIRLO_RUN_PAGINATE_H_

#include "output/output_set.h"

// Writes the pages of each matching file to the open outputs and returns
// whether a file had pages. An argument that matches nothing is told on the
// console; no output of the set is ever an input. "-" is standard input,
// read to its end first.
// REQUIRES: arg has at most kMaxPath characters; outputs are open.
bool paginate_file(const char* arg, const OutputSet& outputs);

#endif  // QUIRLO_RUN_PAGINATE_H_
