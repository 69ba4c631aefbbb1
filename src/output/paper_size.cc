#include "output/paper_size.h"

#include <cstddef>

#include "base/fatal.h"
#include "platform/paper.h"
#include "settings/settings.h"

namespace {

constexpr size_t kPaperNameSize = 64;

}  // namespace

PaperSize system_paper() {
  char name[kPaperNameSize];
  const char* source = nullptr;
  PaperSource found = system_paper_name(name, sizeof name, &source);
  if (found == kPaperUnreadable) fatal_error("Can't read \"%s\".", source);
  PaperSize paper;
  if (found == kPaperUnset) paper_by_name("a4", &paper);
  if (found == kPaperNamed && !paper_by_name(name, &paper)) {
    fatal_error("Unknown paper size \"%s\" in %s.", name, source);
  }
  return paper;
}

PaperSize run_paper() {
  // The option wins without a look at the system's setting, which then
  // cannot end the run either.
  return Settings.PaperGiven ? Settings.Paper : system_paper();
}
