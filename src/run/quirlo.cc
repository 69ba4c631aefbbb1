#include "run/quirlo.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "input/instream.h"
#include "output/replace.h"
#include "output/route.h"
#include "platform/console.h"
#include "platform/temp_files.h"
#include "run/paginate.h"
#include "settings/command_line.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

const char kBanner[] = "\nQUIRLO v1.4  plain text to printable pages\n";

// The outputs take their names only now, when every page is written and
// every file closed.
ExitStatus report_outcome(bool produced) {
  if (produced) {
    commit_outputs();
    if (Settings.Pdf) {
      std::printf("\n\nOutput written to %s.\n\n", kPdfName);
    } else if (Settings.Sided == 1) {
      std::printf("\n\nOutput written to %s.\n\n", kOutName);
    } else {
      std::printf("\n\nOutput written to %s and %s.\n\n", kEvenName, kOddName);
    }
    return kExitOk;
  }
  discard_outputs();
  std::printf("\n\nNo output.\n\n");
  return kExitNoOutput;
}

ExitStatus run_sequence(int argc, char** argv) {
  int file_arg = parse_command_line(argc, argv);
  format_print_time();
  read_config();
  if (!Settings.Quiet) std::fputs(kBanner, stdout);
  open_outputs(Settings.Sided, Settings.Pdf, file_arg < argc ? argv[file_arg] : nullptr);
  bool produced = false;
  for (int i = file_arg; i < argc; ++i) {
    require_name_fits(std::strlen(argv[i]), kMaxPath);
    produced = paginate_file(argv[i]) || produced;
  }
  close_outputs();
  return report_outcome(produced);
}

}  // namespace

int run_quirlo(int argc, char** argv) {
  reset_settings();
  ExitStatus status;
  try {
    try {
      status = run_sequence(argc, argv);
    } catch (const std::bad_alloc&) {
      // Memory that the system refuses anywhere ends the run with its
      // report, as require_memory does.
      fatal_error("Insufficient memory.");
    }
  } catch (const EarlyEnd& end) {
    // A failed run leaves no output, partial or stale, to be taken for its
    // result.
    release_input_streams();
    release_outputs();
    status = end.status;
  }
  remove_temps();
  console_flush();
  return status;
}
