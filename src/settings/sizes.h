// The limits of the settings: the range of every numeric configuration entry,
// and the sizes of the text the settings hold. The buffers of the layers above
// are sized from these, so that widening a range widens them too.

#ifndef QUIRLO_SETTINGS_SIZES_H_
#define QUIRLO_SETTINGS_SIZES_H_

#include <cstddef>

#include "platform/sizes.h"

// The page, in lines and in columns.
inline constexpr int kMinPageHeight = 30;
inline constexpr int kMaxPageHeight = 80;
inline constexpr int kMinPageWidth = 30;
inline constexpr int kMaxPageWidth = 90;

// TopMargin and BottomMargin, in lines; EvenMargin and OddMargin, in columns.
inline constexpr int kMaxVerticalMargin = 30;
inline constexpr int kMaxMargin = 40;

// The range of TabSize, for the -tab option and the configuration alike.
inline constexpr int kMinTabSize = 1;
inline constexpr int kMaxTabSize = 16;

// A configuration holds fifteen entries, one a line.
inline constexpr int kEntryCount = 15;

// A configuration line: 80 characters and a CR LF. What the program puts on
// a line itself (a -set template, a line that --print-config writes) keeps to
// the 80 characters, so that it passes with either line end.
inline constexpr int kMaxConfigLine = 82;
inline constexpr int kMaxConfigText = kMaxConfigLine - 2;

// A template is what is left of a configuration line, so it never has more
// than kMaxConfigLine characters.
inline constexpr size_t kTemplateSize = 91;
static_assert(kTemplateSize > kMaxConfigLine, "a template holds any configuration line");

// The header block is the header line and two blank lines below it; the
// footer block, two blank lines and the footer line.
inline constexpr int kHeaderBlockLines = 3;
inline constexpr int kHeaderGapLines = kHeaderBlockLines - 1;

// A numbered line's number field: the digits, then this many blanks.
inline constexpr int kNumberGap = 2;

// The columns that line numbers take off the text of a body line.
inline constexpr int kNumberAllowance = 5;

// The sides of a sheet that -paper WxH may give, in millimetres: from about
// a playing card, which leaves room inside the border of a drawn page, to
// about the largest page that a PDF may have.
inline constexpr double kMinPaperMm = 50;
inline constexpr double kMaxPaperMm = 5000;

#endif  // QUIRLO_SETTINGS_SIZES_H_
