// The size of the paper that drawn pages are laid out on.

#ifndef QUIRLO_OUTPUT_PAPER_SIZE_H_
#define QUIRLO_OUTPUT_PAPER_SIZE_H_

// In points of 1/72 inch.
struct PaperSize {
  double width;
  double height;
};

// The paper that the system names (platform/paper.h): a4, letter, legal, a3
// or a5, in any case; A4 when it names none. Ends the run for a name it does
// not know, or with "Can't read "%s"." for a paper file that cannot be read.
PaperSize system_paper();

#endif  // QUIRLO_OUTPUT_PAPER_SIZE_H_
