/*
 * Starts the report program: the platform layer is given the usage text first, then a single call
 * does all the reporting.
 */
#include "bkreport/backup_report.h"
#include "common/platform.h"

int main() {
  kestrel::platform::beginProgram(
      "The last command of a backup batch file: draws the report box with the time since\n"
      "bkstart ran, and tells whether any error log listed in ERRLIST.TMP holds a message.\n"
      "KESTREL_EXIT_STATUS=1 makes the exit status the verdict: 0 all empty, 1 a log holds\n"
      "a message, 2 no verdict, 3 all empty but the batch file failed (its status handed on\n"
      "in KESTREL_BATCH_STATUS), 4 all empty but the metrics file not written.\n"
      "KESTREL_METRICS_DIR=DIR writes the metrics file DIR/kestrel_<batch>_<hash>.prom for\n"
      "node exporter's textfile collector.\n");
  // No status comes back here: if this call returns, main ends with 0, the "all empty" verdict, so
  // statuses 1 to 4 must be set inside it.
  kestrel::runBackupReport();
}
