// The configuration file: fifteen entries by position, "%" comments, looked
// for in the current directory, the program's directory and the system
// configuration directory; found in none, the built-in settings, which are
// the shipped examples/QUIRLO.CFG.

#ifndef QUIRLO_SETTINGS_CONFIG_H_
#define QUIRLO_SETTINGS_CONFIG_H_

// Reads and checks the configuration, then applies the -set values and the
// command-line switches. Ends the run with the configuration's own message
// on any mistake, and when the settings leave fewer than two body lines per
// page.
void read_config();

#endif  // QUIRLO_SETTINGS_CONFIG_H_
