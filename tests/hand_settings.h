// The settings of a unit test, set by hand in place of a configuration file:
// a page of PageHeight body lines (no margins, header or footer) unless the
// test sets more itself.

#ifndef QUIRLO_TESTS_HAND_SETTINGS_H_
#define QUIRLO_TESTS_HAND_SETTINGS_H_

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

#endif  // QUIRLO_TESTS_HAND_SETTINGS_H_
