/*
 * Fills the global settings for a test and takes its output set from opening to commit or discard.
 */
#include "unit_support.h"

#include "output/replace.h"
#include "settings/settings.h"

void use_settings(const HandSettings& s) {
  reset_settings();
  Settings.PageHeight = s.PageHeight;
  Settings.PageWidth = s.PageWidth;
  Settings.Sided = s.Sided;
  Settings.TabSize = s.TabSize;
  Settings.Numbered = s.Numbered;
  // Set last, because body_lines() takes no arguments and works from the settings above.
  Settings.BodyLines = body_lines();
}

PageSink& TestOutputs::open(int sided) {
  choose_outputs(set_, sided, false);
  return *open_outputs(set_);
}

void TestOutputs::close() {
  close_outputs(set_);
  commit_outputs();
}

void TestOutputs::discard() {
  close_outputs(set_);
  // Only this step differs from close().
  discard_outputs();
}
