#include "run/quirlo.h"

#include <cstdio>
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
// now, when every page is written and every file closed. A file that was not laid out makes a run
// with output incomplete, and says so by its status.
ExitStatus report_outcome(OutputSet& outputs, bool produced, bool missed) {
  if (produced) {
    commit_and_report(outputs);
    return missed ? kExitFileMissing : kExitOk;
  }
  release_outputs(outputs);
  report_text("\n\nNo output.\n\n");
  return kExitNoOutput;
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
  // Pages on standard output leave it to them alone.
  if (outputs.to_stdout) reports_to_console();
  if (!Settings.Quiet) report_text(kBanner);
  open_outputs(outputs);
  bool produced = false;
  bool missed = false;
  for (int i = file_arg; i < argc; ++i) {
    require_name_fits(std::strlen(argv[i]), kMaxPath);
    FileOutcome outcome = paginate_file(argv[i], outputs);
    if (outcome == kFileLaidOut) note_laid_out(outputs, argv[i]);
    produced = produced || outcome == kFileLaidOut;
    missed = missed || outcome == kFileMissing || outcome == kFileNotPlainText;
  }
  close_outputs(outputs);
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
      // A PDF draws a line that a CR keeps whole in one piece, which can
      // outgrow memory.
      fatal_error("Insufficient memory.");
    }
  } catch (const EarlyEnd& end) {
    // A failed run leaves no output, partial or stale, to be taken for its
    // result.
    release_input_streams();
    release_outputs(outputs);
    status = end.status;
  }
  remove_temps();
  // A closing message that nobody could read is no report of success.
  if (!console_flush() && status == kExitOk) status = kExitFatal;
  return status;
}
