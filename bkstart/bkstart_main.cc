/*
 * Announces the program to the platform, then hands control to the start recorder, which never
 * returns.
 */
#include "bkstart/start_recorder.h"
#include "common/platform.h"

int main() {
  kestrel::platform::beginProgram(
      "The first command of a backup batch file: writes the start time into BATSTART and\n"
      "lists in ERRLIST.TMP every error log that the batch file names with /b=\"path\".\n");
  kestrel::runStartRecorder();
}
