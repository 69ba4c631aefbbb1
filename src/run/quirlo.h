// The whole run, from the command line to the closing message.

#ifndef QUIRLO_RUN_QUIRLO_H_
#define QUIRLO_RUN_QUIRLO_H_

// Runs QUIRLO once and returns its exit status. Every early end of the run
// comes back here; the process is never ended from inside.
int run_quirlo(int argc, char** argv);

#endif  // QUIRLO_RUN_QUIRLO_H_
