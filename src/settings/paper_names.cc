/*
 * Turns the name of a paper, or a WxH in millimetres, into a size in points. parse_paper tries the
 * names first and then has read_length read each side; both ways the caller's size is set only on
 * success.
 */
#include "settings/paper_names.h"

#include <charconv>
#include <cstring>

#include "settings/sizes.h"
#include "text/strings.h"

namespace {

// Points in a millimetre, about 2.835: the 210 mm of a4 become about 595.3 points.
constexpr double kMm = 72 / 25.4;

struct NamedPaper {
  const char* name;
  PaperSize size;
};
const NamedPaper kPapers[] = {
    {"a4", {210 * kMm, 297 * kMm}}, {"a3", {297 * kMm, 420 * kMm}}, {"a5", {148 * kMm, 210 * kMm}},
    {"b5", {176 * kMm, 250 * kMm}}, {"letter", {612, 792}},         {"legal", {612, 1008}},
    {"executive", {522, 756}},      {"ledger", {792, 1224}},        {"tabloid", {792, 1224}},
};

// A length in millimetres from text to end, digits with an optional
// fraction, within the limits.
bool read_length(const char* text, const char* end, double* points) {
  // from_chars alone would also take a minus sign, "inf" or "nan"; asking for a digit first rules
  // them out.
  if (text == end || !is_digit(*text)) return false;
  double mm = 0;
  auto [next, error] = std::from_chars(text, end, mm, std::chars_format::fixed);
  // The number must reach end, so "1e3" is refused: the fixed format stops at the "e". The limits
  // are compared before the conversion, since they are in millimetres.
  if (error != std::errc() || next != end || mm < kMinPaperMm || mm > kMaxPaperMm) return false;
  *points = mm * kMm;
  return true;
}

}  // namespace

bool paper_by_name(const char* name, PaperSize* size) {
  for (const NamedPaper& paper : kPapers) {
    if (equals_ignoring_case(name, paper.name)) {
      *size = paper.size;
      return true;
    }
  }
  return false;
}

bool parse_paper(const char* text, PaperSize* size) {
  // Names go first because "executive" has an "x" of its own.
  if (paper_by_name(text, size)) return true;
  const char* cross = std::strpbrk(text, "xX");
  if (cross == nullptr) return false;
  PaperSize given;
  if (!read_length(text, cross, &given.width)) return false;
  if (!read_length(cross + 1, cross + std::strlen(cross), &given.height)) return false;
  *size = given;
  return true;
}
