#include "bkstart/start_recorder.h"
#include "common/platform.h"

int main() {
  kestrel::platform::beginProgram();
  kestrel::runStartRecorder();
}
