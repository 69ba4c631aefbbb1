// The command line: options first, then exactly one file argument.

#ifndef QUIRLO_SETTINGS_COMMAND_LINE_H_
#define QUIRLO_SETTINGS_COMMAND_LINE_H_

// Records ProgramDir, the switches, -tab, -c, the -set values and
// --print-config. Returns the index of the file argument, which is always
// argc - 1; "-" is a file argument (standard input). With --print-config the
// file may be left out, and then the index is argc. Answers --help and
// --version and ends the run. Ends the run with the usage text, after a
// console line that names the wrong argument, or with the multiple-files
// refusal when the command line is wrong.
int parse_command_line(int argc, char** argv);

#endif  // QUIRLO_SETTINGS_COMMAND_LINE_H_
