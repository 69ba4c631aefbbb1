#include "settings/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/fatal.h"
#include "platform/console.h"
#include "platform/files.h"
#include "settings/entries.h"
#include "settings/paper_names.h"
#include "settings/settings.h"
#include "settings/usage.h"
#include "text/strings.h"

namespace {

// The usage text, after a console line that says which argument is wrong and
// how: a user who mistyped one option should not have to hunt for it.
[[noreturn]] void reject_argument(const char* format, const char* arg) {
  console_note(format, arg);
  show_usage();
}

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
    reject_argument("Unknown option \"%s\".\r\n", arg);
  }
  return true;
}

// --print-config needs no file: it lays nothing out.
bool may_leave_out_file(const char* arg) {
  return Settings.PrintConfig || equals_ignoring_case(arg, "--print-config");
}

// The value of an option that takes one: the next argument, whatever it looks like,
// as long as the file argument still follows it (unless --print-config,
// given before, needs none).
const char* option_value(int argc, char** argv, int i) {
  if (Settings.PrintConfig) {
    if (i + 1 >= argc) reject_argument("Option \"%s\" needs a value.\r\n", argv[i]);
  } else if (i + 1 >= argc - 1) {
    reject_argument("Option \"%s\" needs a value, then the file name.\r\n", argv[i]);
  }
  return argv[i + 1];
}

// --help and --version answer at once, wherever they stand, unless an
// argument before them was wrong.
void answer_question(const char* arg) {
  if (equals_ignoring_case(arg, "--help") || equals_ignoring_case(arg, "-h")) show_help();
  if (equals_ignoring_case(arg, "--version") || equals_ignoring_case(arg, "-V")) show_version();
}

void take_tab_size(const char* value) {
  int32_t size = str2num(value);
  if (size < kMinTabSize || size > kMaxTabSize) {
    console_note("Bad TAB size \"%s\" (%d..%d).\r\n", value, kMinTabSize, kMaxTabSize);
    show_usage();
  }
  Settings.TabSize = size;
  Settings.TabSwitch = true;
}

void take_config_name(const char* name) {
  require_name_fits(std::strlen(name), kMaxPath);
  std::strcpy(Settings.ConfigFileName, name);
  Settings.ConfigSwitch = true;
}

// The names of the entries, a few to a line, for the refusal of a name
// that is none of them. REQUIRES: list holds kEntryListSize bytes.
constexpr size_t kEntryListSize = 512;
constexpr size_t kEntryListWidth = 72;
void list_entries(char* list) {
  size_t len = 0;
  size_t line = 0;  // where the last line begins
  for (int entry = 1; entry <= kEntryCount; ++entry) {
    const char* name = entry_info(entry).name;
    if (len > line && len - line + std::strlen(name) + 2 > kEntryListWidth) {
      len += std::snprintf(list + len, kEntryListSize - len, "\r\n");
      line = len;
    }
    len += std::snprintf(list + len, kEntryListSize - len, "%s%s%s", len == line ? "  " : " ", name,
                         entry == kEntryCount ? "." : ",");
  }
}

// -set NAME=VALUE keeps the value for read_config, which applies it after
// the file; a later -set of the same entry replaces it.
void take_set_value(const char* arg) {
  const char* equals = std::strchr(arg, '=');
  if (equals == nullptr) reject_argument("Option \"-set\" needs NAME=VALUE, not \"%s\".\r\n", arg);
  int entry = find_entry(arg, equals - arg);
  if (entry == 0) {
    // The list is the program's own text: only what the user typed is
    // masked, so the note is made here and written in one piece.
    std::string shown(arg);
    mask_controls(shown.data(), shown.size());
    char list[kEntryListSize];
    list_entries(list);
    std::string note = "Unknown entry \"" + shown.substr(0, equals - arg) + "\" in \"-set " +
                       shown + "\"; the entries are\r\n" + list + "\r\n";
    console_text(note.data(), note.size());
    show_usage();
  }
  Settings.SetValues[entry] = equals + 1;
}

void take_page_list(const char* text) {
  if (!parse_page_list(text, &Settings.Pages)) {
    reject_argument("Bad page list \"%s\" (such as 3-7,10,15-).\r\n", text);
  }
}

// The note after a -paper that names no paper lists the papers there are,
// on lines of its own: only what the user typed is masked, as for -set.
void take_paper(const char* text) {
  if (!parse_paper(text, &Settings.Paper)) {
    std::string shown(text);
    mask_controls(shown.data(), shown.size());
    char sizes[128];
    std::snprintf(sizes, sizeof sizes, "each from %g to %g (such as 210x148).\r\n", kMinPaperMm,
                  kMaxPaperMm);
    std::string note = "Unknown paper \"" + shown +
                       "\"; the papers are\r\n"
                       "  a4, a3, a5, b5, letter, legal, executive, ledger, tabloid,\r\n"
                       "  or WxH in millimetres, " +
                       sizes;
    console_text(note.data(), note.size());
    show_usage();
  }
  Settings.PaperGiven = true;
}

void take_nup(const char* text) {
  int32_t n = str2num(text);
  if (n != 1 && n != 2 && n != 4) {
    reject_argument("Bad number of pages a sheet \"%s\" (1, 2 or 4).\r\n", text);
  }
  Settings.Nup = n;
}

// -print or -print=QUEUE: the word in any case, the queue as given.
bool match_print(const char* arg) {
  constexpr char kWord[] = "print";
  if (!starts_with_ignoring_case(arg + 1, kWord)) return false;
  const char* rest = arg + sizeof kWord;
  if (*rest != '\0' && *rest != '=') return false;
  if (*rest == '=' && rest[1] == '\0') {
    reject_argument("Option \"%s\" needs a queue after \"=\".\r\n", arg);
  }
  Settings.Print = true;
  Settings.PrintQueue = *rest == '=' ? rest + 1 : nullptr;
  return true;
}

void take_output_name(const char* name) {
  require_name_fits(std::strlen(name), kMaxPath);
  std::strcpy(Settings.OutputName, name);
  Settings.OutputNamed = true;
}

// Takes the option argv[i]; returns the index of the last argument it used.
int take_option(int argc, char** argv, int i) {
  const char* arg = argv[i];
  int sign;
  if (match_switch(arg, "num", &sign)) {
    Settings.NumSwitch = sign;
  } else if (equals_ignoring_case(arg + 1, "tab")) {
    take_tab_size(option_value(argc, argv, i));
    return i + 1;
  } else if (match_switch(arg, "header", &sign)) {
    Settings.HeaderSwitch = sign;
  } else if (match_switch(arg, "footer", &sign)) {
    Settings.FooterSwitch = sign;
  } else if (match_switch(arg, "headfooter", &sign)) {
    Settings.HeaderSwitch = sign;
    Settings.FooterSwitch = sign;
  } else if (match_switch(arg, "utf8", &sign)) {
    Settings.Utf8Switch = sign;
  } else if (std::strcmp(arg, "-1") == 0) {
    Settings.SidedSwitch = 1;
  } else if (std::strcmp(arg, "-2") == 0) {
    Settings.SidedSwitch = 2;
  } else if (equals_ignoring_case(arg, "-q")) {
    Settings.Quiet = true;
  } else if (equals_ignoring_case(arg, "-pdf")) {
    Settings.Pdf = true;
  } else if (equals_ignoring_case(arg, "-c")) {
    take_config_name(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "-pages")) {
    take_page_list(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "-paper")) {
    take_paper(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "-nup")) {
    take_nup(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "-landscape")) {
    Settings.Landscape = true;
  } else if (equals_ignoring_case(arg, "-o")) {
    take_output_name(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "-set")) {
    take_set_value(option_value(argc, argv, i));
    return i + 1;
  } else if (equals_ignoring_case(arg, "--print-config")) {
    Settings.PrintConfig = true;
  } else if (!match_print(arg)) {
    reject_argument("Unknown option \"%s\".\r\n", arg);
  }
  return i;
}

// argv[0] up to its last "/"; without one (a program found on PATH), the
// directory of the running executable.
void set_program_dir(const char* argv0) {
  size_t len = argv0 != nullptr ? dir_part_length(argv0) : 0;
  if (len > 0 && len <= kMaxPath) {
    std::memcpy(Settings.ProgramDir, argv0, len);
    Settings.ProgramDir[len] = '\0';
  } else {
    executable_dir(Settings.ProgramDir, kPathSize);
  }
}

// The option, if any, that says how the sheets of a PDF lie, when there is no
// PDF: the text outputs have no sheets, and a user who gave one has most
// likely left out -pdf.
const char* sheet_option_without_pdf() {
  if (Settings.Pdf || Settings.Print) return nullptr;
  if (Settings.Nup != 0) return "-nup";
  if (Settings.PaperGiven) return "-paper";
  if (Settings.Landscape) return "-landscape";
  return nullptr;
}

// Pages on standard output leave it to them alone, from the first report on:
// the usage text or a configuration error of a run piped to a printer is no
// page. So "-o -" is looked for before any option is taken; where it stands
// wrongly, the report of that goes to standard error too.
bool pages_to_stdout(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (equals_ignoring_case(argv[i], "-o") && std::strcmp(argv[i + 1], "-") == 0) return true;
  }
  return false;
}

}  // namespace

void check_output_option() {
  if (const char* option = sheet_option_without_pdf()) {
    reject_argument("Option \"%s\" lays out the sheets of a PDF: add -pdf or -print.\r\n", option);
  }
  if (Settings.Print && Settings.OutputNamed) {
    reject_argument("\"-print\" and \"-o\" both say where the pages go: give one of them.\r\n", "");
  }
  if (Settings.OutputNamed && std::strcmp(Settings.OutputName, "-") == 0 && Settings.Sided == 2 &&
      !Settings.Pdf) {
    reject_argument("Two-sided text needs two files, and \"-o -\" is one: add -pdf, or -1.\r\n",
                    "");
  }
}

int parse_command_line(int argc, char** argv) {
  set_program_dir(argc > 0 ? argv[0] : nullptr);
  if (argc < 2) show_usage();
  if (pages_to_stdout(argc, argv)) reports_to_console();

  int file_arg = 0;
  for (int i = 1; i < argc; ++i) {
    // "-" alone names standard input, a file argument as any other.
    if (argv[i][0] == '-' && argv[i][1] != '\0') {
      answer_question(argv[i]);
      if (file_arg != 0)
        reject_argument("Option \"%s\" after the file name; options come first.\r\n", argv[i]);
      if (i == argc - 1 && !may_leave_out_file(argv[i])) {
        reject_argument("No file name after \"%s\".\r\n", argv[i]);
      }
      i = take_option(argc, argv, i);
    } else if (file_arg == 0) {
      file_arg = i;
    }
  }
  if (file_arg == 0) return argc;  // --print-config without a file
  return file_arg;
}
