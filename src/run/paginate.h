// The pagination driver: lays out every file that the file argument names.

#ifndef QUIRLO_RUN_PAGINATE_H_
#define QUIRLO_RUN_PAGINATE_H_

// Writes the pages of each matching file to the open outputs and returns
// whether a file had pages. An argument that matches nothing is
// told on the console. "-" is standard input, read to its end first.
// REQUIRES: arg has at most kMaxPath characters.
bool paginate_file(const char* arg);

#endif  // QUIRLO_RUN_PAGINATE_H_
