// The console channel: progress notes, apart from standard output. The texts
// carry their own line ends. On a terminal each note is written at once, in
// one piece; elsewhere (a file, a pipe) notes are gathered and written in
// blocks, which saves a system call per page and leaves the bytes, and their
// order with standard output, as they were.

#ifndef QUIRLO_PLATFORM_CONSOLE_H_
#define QUIRLO_PLATFORM_CONSOLE_H_

#include <cstddef>

// Formats a note and writes it in one piece to standard error, after what
// standard output holds so far, so the two channels keep their order on a
// shared terminal, file or pipe. What the arguments put in the note shows its
// control characters as mask_controls does; the CR and LF that begin or end
// format stay.
void console_note(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Writes n bytes of text in one piece, as console_note writes its note.
void console_text(const char* text, size_t n);

// The report channel: the banner, the usage text, error reports and the
// closing message. They go to standard output, or, once reports_to_console has
// been called (the pages themselves go to standard output), to the console
// channel, in their order with its notes.
void report_text(const char* text);
void report_text(const char* text, size_t n);
void reports_to_console();

// Formats a report and writes it to the report channel in one piece, what the
// arguments put in it masked as console_note masks them.
void report_note(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Replaces every control character of the n bytes of text (below 32, and 127)
// with "?", in place: a name or a value that the user gave is shown, never
// obeyed by the terminal.
void mask_controls(char* text, size_t n);

// Writes the gathered notes, then what the report channel holds. Called where
// the run ends, normally or early, so that nothing is left behind. Returns
// false when the reports could not all be written.
bool console_flush();

// From here on a write to standard output or the console that nobody reads
// any more fails, which the run passes over, instead of ending the process
// with the pages half written. Called once, at the program's entry.
void ignore_broken_pipes();

// Opens /dev/null on each of standard input, output and error that is closed,
// so that no file the run opens later takes its number and receives messages
// meant for the user. Called first, at the program's entry.
void open_missing_standard_files();

#endif  // QUIRLO_PLATFORM_CONSOLE_H_
