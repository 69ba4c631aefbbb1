// The usage text of the command line, beside the reader that it describes.

#ifndef QUIRLO_SETTINGS_USAGE_H_
#define QUIRLO_SETTINGS_USAGE_H_

// Print the usage text on the report channel and end the run: with kExitUsage
// after a wrong command line, with kExitOk when --help asked for it.
[[noreturn]] void show_usage();
[[noreturn]] void show_help();

#endif  // QUIRLO_SETTINGS_USAGE_H_
