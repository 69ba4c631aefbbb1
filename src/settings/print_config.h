// --print-config: the settings of the run written as a configuration file,
// for a user to start a file of their own from; read back, it gives the same
// settings.

#ifndef QUIRLO_SETTINGS_PRINT_CONFIG_H_
#define QUIRLO_SETTINGS_PRINT_CONFIG_H_

// Writes the fifteen entries of the settings to standard output, one a line
// with its number and name in a comment, after a few lines that say how the
// file is read.
// REQUIRES: the settings hold what read_config accepts.
void print_config();

#endif  // QUIRLO_SETTINGS_PRINT_CONFIG_H_
