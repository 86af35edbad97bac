// The main() of the tools that run as the programs do, with the handlers of
// platform/dos in place.

#include "common/platform.h"
#include "tools/dos/tool_support.h"

int main() {
  kestrel::platform::beginProgram("");
  kestrel::tools::runTool();
}
