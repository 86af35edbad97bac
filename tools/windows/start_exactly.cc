// start_exactly COMMAND_LINE: runs COMMAND_LINE as Windows is given it, quotes and all,
// as Task Scheduler and Explorer start cmd.exe (a shell or Wine would quote it anew),
// and exits with its status.

#include <stdio.h>

#include "tools/windows/child_process.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: start_exactly COMMAND_LINE\n");
    return 2;
  }
  return runAndWait(argv[1], "start_exactly");
}
