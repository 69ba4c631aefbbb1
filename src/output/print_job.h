// The printer of -print: a queue of the CUPS print server that CUPS_SERVER or
// the client configuration names (else the local one), found before any page
// is laid out, that takes the finished PDF as one job. Every failure ends the
// run with a report that names the queue and the server's reason.

#ifndef QUIRLO_OUTPUT_PRINT_JOB_H_
#define QUIRLO_OUTPUT_PRINT_JOB_H_

#include <cstddef>

// The longest title a job keeps: a name of the printing protocol, at most
// 255 bytes of UTF-8 without control characters. A longer or broken one is
// dropped by the server, so the caller makes it fit (a title of that size).
inline constexpr size_t kJobTitleSize = 256;

// Finds queue on the print server, or, for a null queue, the destination
// that the user's or the server's settings make the default, and copies its
// name into name, cut to size bytes. Ends the run with "Can't print: %s."
// when the CUPS library cannot be loaded, when no print server answers
// ("no print server answers at "%s"") or when there is no default queue,
// and with "Can't print to "%s": %s." when the server has no such queue or
// the queue is not accepting jobs.
void find_printer(const char* queue, char* name, size_t size);

// How the sheets of a job are printed: on one side, or on both, turned on
// their long edge or on their short one.
enum PrintSides { kOneSided, kTwoSidedLongEdge, kTwoSidedShortEdge };

// Sends the PDF in the file at handle, read from its start, to queue as one
// job titled title, printed on the sides of the sheets that sides says, and
// returns the job's number. Ends the run as
// find_printer does, or with "Can't print to "%s": %s." when the server
// refuses the job, and with "Can't read "%s"." and shown when the file
// cannot be read; a job that was created but did not get its document is
// cancelled first.
// REQUIRES: title is valid UTF-8 of fewer than kJobTitleSize bytes, without
// control characters.
int print_pdf(const char* queue, int handle, const char* shown, const char* title,
              PrintSides sides);

#endif  // QUIRLO_OUTPUT_PRINT_JOB_H_
