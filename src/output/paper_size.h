// The size of the paper that drawn pages are laid out on.

#ifndef QUIRLO_OUTPUT_PAPER_SIZE_H_
#define QUIRLO_OUTPUT_PAPER_SIZE_H_

#include "settings/paper_names.h"

// The paper that the system names (platform/paper.h), by one of the names
// of settings/paper_names.h, in any case; A4 when it names none. Ends the
// run for a name it does not know, or with "Can't read "%s"." for a paper
// file that cannot be read.
PaperSize system_paper();

// The paper of the run: the one that -paper gives, else system_paper().
PaperSize run_paper();

#endif  // QUIRLO_OUTPUT_PAPER_SIZE_H_
