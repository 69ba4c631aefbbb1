// The command line: options first, then one or more file arguments.

#ifndef QUIRLO_SETTINGS_COMMAND_LINE_H_
#define QUIRLO_SETTINGS_COMMAND_LINE_H_

// Records ProgramDir, the switches, -tab, -c, -o, -print, -pages, -paper,
// -nup, the -set values and --print-config. Returns the index of the first
// file argument; every argument from there on is one, and "-" is standard
// input. With
// --print-config the files may be left out, and then the index is argc.
// Answers --help and --version and ends the run. Ends the run with the usage
// text, after a console line that names the wrong argument, when the command
// line is wrong.
int parse_command_line(int argc, char** argv);

// Once the configuration has been read: ends the run as a wrong argument does
// when the output that -o names cannot take the pages, as standard output
// cannot take the two files of two-sided text, or when -print is given too;
// and when -paper, -landscape or -nup is given for the text outputs, which
// have no sheets to lay out.
void check_output_option();

#endif  // QUIRLO_SETTINGS_COMMAND_LINE_H_
