// The program's entry.

#include "platform/console.h"
#include "run/quirlo.h"

int main(int argc, char** argv) {
  ignore_broken_pipes();
  return run_quirlo(argc, argv);
}
