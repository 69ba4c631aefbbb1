// The program's entry.

#include "platform/console.h"
#include "platform/temp_files.h"
#include "run/quirlo.h"

// The three setups come first, so that they cover the whole run.
int main(int argc, char** argv) {
  open_missing_standard_files();
  ignore_broken_pipes();
  remove_temps_on_signals();
  return run_quirlo(argc, argv);
}
