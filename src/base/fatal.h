// The one way in which a run ends early: a report (platform/console.h), then the
// end of the run with its exit status. None of these routines returns to its
// caller with a failure; they unwind to the program's entry (run_quirlo), so a
// whole run can also be driven in-process by a test or a fuzzer.

#ifndef QUIRLO_BASE_FATAL_H_
#define QUIRLO_BASE_FATAL_H_

#include <cstddef>
#include <string>

enum ExitStatus {
  kExitOk = 0,
  kExitNoOutput = 1,
  kExitFileMissing = 1,  // some file was not found or not plain text
  kExitFatal = 1,
  kExitUsage = 2
};

// What the routines below throw. Only run_quirlo ends it; code that must not
// let it pass (a library's callback, a worker thread) holds it and throws it
// again where it may go on.
struct EarlyEnd {
  ExitStatus status;
};

// Prints "\n!*** ERROR ***! ", the formatted message whole, however long, and
// "\n\n"; ends the run with kExitFatal.
[[noreturn]] void fatal_error(const char* format, ...) __attribute__((format(printf, 1, 2)));

// From here on, on the calling thread only, fatal_error does not print its
// report: it keeps the message in *report and ends as usual, so that a worker
// thread's failure can be reported by the thread that started it, in its
// turn. A null report makes fatal_error print again.
// REQUIRES: *report outlives its use.
void keep_fatal_reports(std::string* report);

// Ends the run with "Insufficient memory." when p is null.
void require_memory(void* p);

// Ends the run with "File name too long." when a name of length characters
// is longer than limit.
void require_name_fits(size_t length, size_t limit);

// Ends the run with kExitFatal and no report: the reader of the pages, on
// standard output, has gone, and the run has nobody to go on for.
[[noreturn]] void reader_gone();

// Print the one line "quirlo 1.4", as asked for by --version, and end the run
// with kExitOk.
[[noreturn]] void show_version();

#endif  // QUIRLO_BASE_FATAL_H_
