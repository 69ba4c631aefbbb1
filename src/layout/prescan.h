// The pre-scan: reads a file once before its layout to refuse what is not
// plain text and to count the pages and the digits of the line numbers.

#ifndef QUIRLO_LAYOUT_PRESCAN_H_
#define QUIRLO_LAYOUT_PRESCAN_H_

#include <cstdint>

// Stores the number of pages that the layout will write
// (at least 1) and the digits of the number of body slots that will hold
// text (at least 1). A file that is not plain text gets page count 0 and a
// note on the console, which calls it name. Ends the run for a form feed that
// does not begin a line, and for a line whose TABs take it past 255
// characters.
void prescan_file(const char* path, const char* name, int* digits, uint64_t* pages);

#endif  // QUIRLO_LAYOUT_PRESCAN_H_
