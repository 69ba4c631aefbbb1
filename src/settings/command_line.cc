#include "settings/command_line.h"

#include <cstring>

#include "base/fatal.h"
#include "platform/files.h"
#include "settings/settings.h"
#include "text/strings.h"

namespace {

// A switch option: "-" and word, then nothing, "+" (on) or "-" (off). Any
// other character after the word is a usage error.
bool match_switch(const char* arg, const char* word, int* value) {
  if (!starts_with_ignoring_case(arg + 1, word)) return false;
  char sign = arg[1 + std::strlen(word)];
  if (sign == '\0' || sign == '+') {
    *value = 1;
  } else if (sign == '-') {
    *value = -1;
  } else {
    show_usage();
  }
  return true;
}

// The value of -tab or -c: the next argument, whatever it looks like, as long
// as the file argument still follows it.
const char* option_value(int argc, char** argv, int i) {
  if (i + 1 >= argc - 1) show_usage();
  return argv[i + 1];
}

// Takes the option argv[i]; returns the index of the last argument it used.
int take_option(int argc, char** argv, int i) {
  const char* arg = argv[i];
  int sign;
  if (match_switch(arg, "num", &sign)) {
    Settings.NumSwitch = sign;
  } else if (equals_ignoring_case(arg + 1, "tab")) {
    int32_t size = str2num(option_value(argc, argv, i));
    if (size < kMinTabSize || size > kMaxTabSize) show_usage();
    Settings.TabSize = size;
    Settings.TabSwitch = true;
    return i + 1;
  } else if (match_switch(arg, "header", &sign)) {
    Settings.HeaderSwitch = sign;
  } else if (match_switch(arg, "footer", &sign)) {
    Settings.FooterSwitch = sign;
  } else if (match_switch(arg, "headfooter", &sign)) {
    Settings.HeaderSwitch = sign;
    Settings.FooterSwitch = sign;
  } else if (std::strcmp(arg, "-1") == 0) {
    Settings.SidedSwitch = 1;
  } else if (std::strcmp(arg, "-2") == 0) {
    Settings.SidedSwitch = 2;
  } else if (equals_ignoring_case(arg, "-c")) {
    const char* name = option_value(argc, argv, i);
    require_name_fits(std::strlen(name), kMaxPath);
    std::strcpy(Settings.ConfigFileName, name);
    return i + 1;
  } else {
    show_usage();
  }
  return i;
}

// argv[0] up to its last "/"; without one (a program found on PATH), the
// directory of the running executable.
void set_program_dir(const char* argv0) {
  const char* slash = argv0 != nullptr ? std::strrchr(argv0, '/') : nullptr;
  size_t len = slash != nullptr ? slash - argv0 + 1 : 0;
  if (len > 0 && len <= kMaxPath) {
    std::memcpy(Settings.ProgramDir, argv0, len);
    Settings.ProgramDir[len] = '\0';
  } else {
    executable_dir(Settings.ProgramDir, kPathSize);
  }
}

}  // namespace

int parse_command_line(int argc, char** argv) {
  set_program_dir(argc > 0 ? argv[0] : nullptr);
  if (argc < 2) show_usage();

  int file_arg = 0;
  for (int i = 1; i < argc; ++i) {
    if (argv[i][0] == '-') {
      if (file_arg != 0 || i == argc - 1) show_usage();
      i = take_option(argc, argv, i);
    } else if (file_arg == 0) {
      file_arg = i;
    }
  }
  if (file_arg != argc - 1) reject_multiple_files();
  if (std::strpbrk(argv[file_arg], "*?") != nullptr) reject_multiple_files();

  return file_arg;
}
