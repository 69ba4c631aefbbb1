#include "output/paper_size.h"

#include <cstddef>

#include "base/fatal.h"
#include "platform/paper.h"
#include "text/strings.h"

namespace {

constexpr double kMm = 72 / 25.4;

struct NamedPaper {
  const char* name;
  PaperSize size;
};
const NamedPaper kPapers[] = {
    {"a4", {210 * kMm, 297 * kMm}}, {"letter", {612, 792}},         {"legal", {612, 1008}},
    {"a3", {297 * kMm, 420 * kMm}}, {"a5", {148 * kMm, 210 * kMm}},
};

constexpr size_t kPaperNameSize = 64;

}  // namespace

PaperSize system_paper() {
  char name[kPaperNameSize];
  const char* source = nullptr;
  PaperSource found = system_paper_name(name, sizeof name, &source);
  if (found == kPaperUnreadable) fatal_error("Can't read \"%s\".", source);
  if (found == kPaperUnset) return kPapers[0].size;
  for (const NamedPaper& paper : kPapers) {
    if (equals_ignoring_case(name, paper.name)) return paper.size;
  }
  fatal_error("Unknown paper size \"%s\" in %s.", name, source);
}
