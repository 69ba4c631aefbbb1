// Buffer sizes of the output files.

#ifndef QUIRLO_OUTPUT_SIZES_H_
#define QUIRLO_OUTPUT_SIZES_H_

#include <cstddef>

// A stream hands its buffer to the system in one write each time it fills,
// and the rest at the close. No result shows the size: a run that does not
// succeed leaves no file at all, so it is the size that writes fastest.
inline constexpr size_t kOutBufSize = 128 * 1024;

// The most bytes of page lines that a range laid out by a thread that does not
// write may hold; a range that needs more is laid out by the thread that
// writes, in its turn. A range of ordinary text needs about a tenth of it, one
// of lines of a character or two about half; many form feeds can need more.
inline constexpr size_t kCaptureLimit = 1024 * 1024;

// The document of -print goes to the print server in blocks of this size.
inline constexpr size_t kPrintBlockSize = 64 * 1024;

// A body line's lead (its margin and number field) is copied as one block of
// this size, which costs less than a copy of its exact length.
inline constexpr size_t kBodyLeadSize = 64;

// The drawn pages (output/pdf_pages.h), in points of 1/72 inch: nothing
// comes nearer the paper's edge than the border, where printers cannot print.
inline constexpr double kPdfBorder = 10 / 25.4 * 72;  // 10 mm

// The room between the pages that share a side of a sheet.
inline constexpr double kPdfSlotGap = 5 / 25.4 * 72;  // 5 mm

// Type no larger than a typewriter's pica, so that a page of few or narrow
// lines does not come out as a poster: its lines spread over the sheet, as
// a printer set to that many lines a page spreads them.
inline constexpr double kPdfMaxFontSize = 12;

// A line too long to hold is drawn into PDF form objects of about this many
// bytes of content each, which the page then draws, narrowed as the line's
// whole width needs.
inline constexpr size_t kHeldPieceSize = 256 * 1024;

// White space other than blanks (CR, VT, FF) that may turn out to end such a
// line is kept back, to be left out, up to this many characters; past it, it
// is drawn as it comes.
inline constexpr size_t kHeldWhiteLimit = 64 * 1024;

#endif  // QUIRLO_OUTPUT_SIZES_H_
