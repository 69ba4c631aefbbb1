// The configuration reader on arbitrary bytes: it either ends the run with a
// report or leaves settings that the layout can use.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/fatal.h"
#include "fuzz_support.h"
#include "input/instream.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

// Turns each fuzz input into a QUIRLO.CFG, reads it over freshly reset settings, and checks the
// global Settings only when the reader returns normally. A reader that throws EarlyEnd must carry
// kExitFatal instead.
void check_settings() {
  const SettingsRecord& s = Settings;
  fuzz::require(s.PageHeight >= 30 && s.PageHeight <= 80, "PageHeight in range");
  fuzz::require(s.PageWidth >= 30 && s.PageWidth <= 90, "PageWidth in range");
  fuzz::require(s.Sided == 1 || s.Sided == 2, "Sided is 1 or 2");
  fuzz::require(s.TopMargin >= 0 && s.TopMargin <= 30, "TopMargin in range");
  fuzz::require(s.BottomMargin >= 0 && s.BottomMargin <= 30, "BottomMargin in range");
  fuzz::require(s.EvenMargin >= 0 && s.EvenMargin <= 40, "EvenMargin in range");
  fuzz::require(s.OddMargin >= 0 && s.OddMargin <= 40, "OddMargin in range");
  fuzz::require(s.TabSize >= 1 && s.TabSize <= 16, "TabSize in range");
  fuzz::require(s.Numbered == 0 || s.Numbered == 1, "Numbered is a flag");
  fuzz::require(s.UseHeader == 0 || s.UseHeader == 1, "UseHeader is a flag");
  fuzz::require(s.UseFooter == 0 || s.UseFooter == 1, "UseFooter is a flag");
  // The ranges above don't ensure this: height 30 with both margins at 30 passes each of them, yet
  // leaves no room for text.
  fuzz::require(body_lines() >= 2, "at least two body lines");
  for (const char* t : {s.EvenHeader, s.OddHeader, s.EvenFooter, s.OddFooter}) {
    // The search stops at kTemplateSize, so a missing terminator is reported, not run past.
    fuzz::require(std::memchr(t, '\0', kTemplateSize) != nullptr, "template terminated");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::set_up(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Must precede write_file, whose relative name lands in the current directory.
  fuzz::InPrivateDir here;
  fuzz::write_file("QUIRLO.CFG", data, size);
  bool read = false;
  {
    fuzz::Quiet quiet;
    // Settings outlives one input, so values from the previous one must not carry over.
    reset_settings();
    try {
      read_config();
      read = true;
    } catch (const EarlyEnd& end) {
      fuzz::require(end.status == kExitFatal, "a configuration fault is fatal");
    }
    // Reached after a normal return and after EarlyEnd alike.
    release_input_streams();
  }
  if (read) check_settings();
  return 0;
}
