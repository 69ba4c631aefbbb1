/*
 * Resets the shared Settings, then copies a test's values into them.
 */
#include "hand_settings.h"

#include "settings/settings.h"

void use_settings(const HandSettings& s) {
  reset_settings();
  Settings.PageHeight = s.PageHeight;
  Settings.PageWidth = s.PageWidth;
  Settings.Sided = s.Sided;
  Settings.TabSize = s.TabSize;
  Settings.Numbered = s.Numbered;
  // Comes last, as it follows from the values above.
  Settings.BodyLines = body_lines();
}
