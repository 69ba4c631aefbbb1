// The plain-text check: whether a file holds a NUL where DOS text mode would
// have delivered it, which marks it as no text to lay out.

#ifndef QUIRLO_INPUT_PLAIN_TEXT_H_
#define QUIRLO_INPUT_PLAIN_TEXT_H_

enum PlainText { kNotPlainText = 0, kPlainText = 1, kCantOpen = 255 };

// Looks for a NUL in the first 1024 characters as DOS text mode delivers them:
// CR bytes dropped, Ctrl-Z ending the data. Returns a PlainText value. Ends the
// run with "Can't read "%s"." when a read fails.
int is_plain_text(const char* path);

#endif  // QUIRLO_INPUT_PLAIN_TEXT_H_
