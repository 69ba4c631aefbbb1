// The pre-scan's short way through the lines that make up most text. A line
// that comes whole in one chunk and holds no control character but TABs (and
// a CR right before its LF) takes max(1, ceil(columns / TextWidth)) slots, as
// the layout would place it; it is counted where the stream holds it, without
// building the line. With -utf8 so does an ASCII line. Every other line takes
// the layout's own way.

#ifndef QUIRLO_LAYOUT_PLAIN_LINES_H_
#define QUIRLO_LAYOUT_PLAIN_LINES_H_

#include <cstddef>

#include "input/instream.h"
#include "layout/layout.h"

// Counts the lines from the stream's next byte on into lay's slot counters
// while they take the short way; stops before the first that does not, and at
// the end of the file. REQUIRES: the next byte begins a line.
void count_plain_lines(InStream* in, Layout& lay, size_t width);

#endif  // QUIRLO_LAYOUT_PLAIN_LINES_H_
