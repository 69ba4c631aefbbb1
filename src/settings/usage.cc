/*
 * Prints the usage text and ends the run by throwing EarlyEnd, whose status tells a wrong command
 * line from a request for help. Both functions report the same text, and neither returns to its
 * caller.
 */
#include "settings/usage.h"

#include "base/fatal.h"
#include "platform/console.h"

namespace {

// One string, joined from its pieces by the compiler. The range of -tab is spelled out here, so a
// change to kMinTabSize or kMaxTabSize needs a change to this text too.
const char kUsage[] =
    "\nUsage:  quirlo [options] filename...\n\n"
    "        options = -1 or -2         (1 or 2 sided printing)\n"
    "                  -num[+-]         (line numbering on/off)\n"
    "                  -c filename      (configuration file)\n"
    "                  -set NAME=VALUE  (configuration entry NAME, e.g. PageHeight)\n"
    "                  -tab n           (TAB size 1 <= n <= 16)\n"
    "                  -header[+-]      (header on/off)\n"
    "                  -footer[+-]      (footer on/off)\n"
    "                  -headfooter[+-]  (header/footer on/off)\n"
    "                  -pdf             (pages as a PDF file, QUIRLO.PDF)\n"
    "                  -o name          (output file instead, - for standard output)\n"
    "                  -print[=queue]   (print the PDF, on queue or the default)\n"
    "                  -pages list      (only these pages, e.g. 3-7,10,15-)\n"
    "                  -paper name      (PDF paper: a4, letter, ... or WxH in mm)\n"
    "                  -landscape       (PDF sheets with the long side across)\n"
    "                  -nup n           (PDF: 2 or 4 pages on each side of a sheet)\n"
    "                  -utf8[+-]        (UTF-8 text, widths in columns, or bytes)\n"
    "                  -q               (quiet: no banner, no progress notes)\n"
    "                  --print-config   (the settings as a configuration file)\n"
    "                  --help           (this text)\n"
    "                  --version        (the version)\n\n"
    "        filename = a text file, or - to read standard input; each file is\n"
    "                   laid out on pages of its own\n\n";

}  // namespace

void show_usage() {
  report_text(kUsage);
  // Thrown after the text is reported, so the text comes out before the run unwinds to whoever
  // catches EarlyEnd.
  throw EarlyEnd{kExitUsage};
}

void show_help() {
  report_text(kUsage);
  // Asking for help is no error, so the status is the one of a successful run.
  throw EarlyEnd{kExitOk};
}
