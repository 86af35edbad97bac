#include "bkreport/backup_report.h"
#include "common/platform.h"

int main() {
  kestrel::platform::beginProgram();
  kestrel::runBackupReport();
}
