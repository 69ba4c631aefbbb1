// The program's entry.

#include "run/quirlo.h"

int main(int argc, char** argv) { return run_quirlo(argc, argv); }
