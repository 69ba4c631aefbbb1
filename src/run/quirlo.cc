#include "run/quirlo.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "input/instream.h"
#include "output/route.h"
#include "platform/console.h"
#include "run/paginate.h"
#include "settings/command_line.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

const char kBanner[] = "\nQUIRLO v1.4  plain text to printable pages\n";

ExitStatus report_outcome(bool produced) {
  if (produced) {
    if (Settings.Sided == 1) {
      std::printf("\n\nOutput written to %s.\n\n", kOutName);
    } else {
      std::printf("\n\nOutput written to %s and %s.\n\n", kEvenName, kOddName);
    }
    return kExitOk;
  }
  remove_outputs();
  std::printf("\n\nNo output.\n\n");
  return kExitNoOutput;
}

ExitStatus run_sequence(int argc, char** argv) {
  int file_arg = parse_command_line(argc, argv);
  format_print_time();
  read_config();
  std::fputs(kBanner, stdout);
  open_outputs(Settings.Sided);
  bool produced = false;
  for (int i = file_arg; i < argc; ++i) {
    require_name_fits(std::strlen(argv[i]), kMaxFileArg);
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
      fatal_error("Insufficient memory.");  // a line kept whole by a CR can outgrow memory
    }
  } catch (const EarlyEnd& end) {
    // As after a DOS exit: open files are closed, and what their buffers held
    // is lost.
    release_input_streams();
    release_outputs();
    status = end.status;
  }
  console_flush();
  return status;
}
