#include "run/quirlo.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/fatal.h"
#include "compose/date_stamps.h"
#include "input/instream.h"
#include "output/outstream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "run/paginate.h"
#include "settings/command_line.h"
#include "settings/config.h"
#include "settings/settings.h"

namespace {

const char kBanner[] = "\nQUIRLO v1.4  plain text to printable pages\n";

const char kOutName[] = "QUIRLO.OUT";
const char kEvenName[] = "QUIRLO.EVN";
const char kOddName[] = "QUIRLO.ODD";

void open_outputs() {
  if (Settings.Sided == 1) {
    Settings.OutAll = open_output(kOutName);
  } else {
    Settings.OutEven = open_output(kEvenName);
    Settings.OutOdd = open_output(kOddName);
  }
}

void close_outputs() {
  OutStream* streams[] = {Settings.OutAll, Settings.OutEven, Settings.OutOdd};
  Settings.OutAll = Settings.OutEven = Settings.OutOdd = nullptr;
  for (OutStream* out : streams) {
    if (out != nullptr) close_output(out);
  }
}

ExitStatus report_outcome() {
  if (Settings.OutputProduced) {
    std::printf(Settings.Sided == 1 ? "\n\nOutput written to QUIRLO.OUT.\n\n"
                                    : "\n\nOutput written to QUIRLO.EVN and QUIRLO.ODD.\n\n");
    return kExitOk;
  }
  if (Settings.Sided == 1) {
    remove_file(kOutName);
  } else {
    remove_file(kEvenName);
    remove_file(kOddName);
  }
  std::printf("\n\nNo output.\n\n");
  return kExitNoOutput;
}

ExitStatus run_sequence(int argc, char** argv) {
  int file_arg = parse_command_line(argc, argv);
  format_print_time();
  read_config();
  std::fputs(kBanner, stdout);
  open_outputs();
  for (int i = file_arg; i < argc; ++i) {
    if (std::strlen(argv[i]) > kMaxFileArg) fatal_error("File name too long.");
    paginate_file(argv[i]);
  }
  close_outputs();
  return report_outcome();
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
    release_output_streams();
    status = end.status;
  }
  console_flush();
  return status;
}
