// What unit tests share: the settings, set by hand in place of a
// configuration file, and the output files of the current directory,
// opened and closed as a run does.

#ifndef QUIRLO_TESTS_UNIT_SUPPORT_H_
#define QUIRLO_TESTS_UNIT_SUPPORT_H_

#include "output/output_set.h"

// A page of PageHeight body lines (no margins, header or footer) unless the
// test sets more itself.
struct HandSettings {
  int PageHeight = 66;
  int PageWidth = 80;
  int Sided = 1;
  int TabSize = 8;
  int Numbered = 0;
};

// Resets the settings of the run, then sets these; BodyLines follows from
// them.
void use_settings(const HandSettings& s);

// The text outputs of sided printing in the current directory, as a run
// makes them; what is left open at the end is discarded.
class TestOutputs {
 public:
  ~TestOutputs() { release_outputs(set_); }
  PageSink& open(int sided);
  // Closes the files and puts them in place, or takes them away as after a
  // run that wrote nothing.
  void close();
  void discard();

 private:
  OutputSet set_{};
};

#endif  // QUIRLO_TESTS_UNIT_SUPPORT_H_
