#include "run/quirlo.h"

#include <cstring>
#include <new>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "input/instream.h"
#include "output/output_set.h"
#include "platform/console.h"
#include "platform/temp_files.h"
#include "run/paginate.h"
#include "settings/command_line.h"
#include "settings/config.h"
#include "settings/print_config.h"
#include "settings/settings.h"

namespace {

const char kBanner[] = "\nQUIRLO v1.4  plain text to printable pages\n";

// The outputs take their names, or the document goes to its printer, only
// now, when every page is written and every file closed. A file that was not
// laid out makes a run with output incomplete, and says so by its status.
ExitStatus report_outcome(OutputSet& outputs, bool produced, bool missed) {
  if (!produced) {
    // Nothing is kept, not even a document of no page, which on standard
    // output could not be taken back.
    release_outputs(outputs);
    report_text("\n\nNo output.\n\n");
    return kExitNoOutput;
  }
  close_outputs(outputs);
  // A run that has begun to put its outputs into place finishes as the run
  // that succeeded: a signal that comes from here on is dropped.
  hold_signals_to_end();
  commit_and_report(outputs);
  return missed ? kExitFileMissing : kExitOk;
}

ExitStatus run_sequence(int argc, char** argv, OutputSet& outputs) {
  int file_arg = parse_command_line(argc, argv);
  format_print_time();
  read_config();
  if (Settings.PrintConfig) {
    print_config();
    return kExitOk;
  }
  check_output_option();
  choose_outputs(outputs, Settings.Sided, Settings.Pdf,
                 Settings.OutputNamed ? Settings.OutputName : nullptr, Settings.Print,
                 Settings.PrintQueue);
  for (int i = file_arg; i < argc; ++i)
    require_not_an_output(outputs, argv[i]);
  if (!Settings.Quiet) report_text(kBanner);
  open_outputs(outputs, file_arg < argc ? argv[file_arg] : nullptr);
  bool produced = false;
  bool missed = false;
  for (int i = file_arg; i < argc; ++i) {
    require_name_fits(std::strlen(argv[i]), kMaxPath);
    FileOutcome outcome = paginate_file(argv[i], outputs);
    if (outcome == kFileLaidOut) note_laid_out(outputs, argv[i]);
    produced = produced || outcome == kFileLaidOut;
    missed = missed || outcome == kFileMissing || outcome == kFileNotPlainText;
  }
  return report_outcome(outputs, produced, missed);
}

}  // namespace

int run_quirlo(int argc, char** argv) {
  reset_settings();
  OutputSet outputs{};
  ExitStatus status;
  try {
    try {
      status = run_sequence(argc, argv, outputs);
    } catch (const std::bad_alloc&) {
      // Memory that the system refuses anywhere ends the run with its
      // report, as require_memory does.
      fatal_error("Insufficient memory.");
    }
  } catch (const EarlyEnd& end) {
    // A failed run leaves no output, partial or stale, to be taken for its
    // result.
    release_input_streams();
    status = end.status;
    try {
      release_outputs(outputs);
    } catch (const EarlyEnd&) {
      // The directory could not be had to remove them; the report says so.
    }
  }
  remove_temps();
  // A closing message that nobody could read is no report of success.
  if (!console_flush() && status == kExitOk) status = kExitFatal;
  drop_held_signals();
  return status;
}
