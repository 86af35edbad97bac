// display_probe: runs the console as a program does, from a script on its command line,
// so that tests can watch what reaches a real terminal, a file or standard output.
//
//   display_probe STEP...   with the steps
//     move ROW COL | colors FG BG | write TEXT | line | beep
//
// TEXT is as bkscreen takes it: UTF-8 shown in code page 437, \xHH the code itself.
// The console is taken over at the first step that needs it.

#include <stdio.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/console.h"
#include "common/platform.h"
#include "tools/cell_text.h"

namespace kestrel {
namespace {

constexpr int kBadArguments = 2;

using Arguments = std::vector<std::string_view>;

void endNothing(void* /*context*/) {}

class Probe {
 public:
  Console& console() {
    if (!console_) console_ = takeOverConsole(ProgramEnd{endNothing, nullptr});
    return *console_;
  }

 private:
  std::optional<Console> console_;
};

int16_t numberOf(std::string_view text) {
  return static_cast<int16_t>(atoi(std::string(text).c_str()));
}

// How many values a step takes; -1 for no step of that name.
int valuesOf(std::string_view step) {
  if (step == "move" || step == "colors") return 2;
  if (step == "write") return 1;
  if (step == "line" || step == "beep") return 0;
  return -1;
}

void reportFailure(std::string_view step, FileError error) {
  if (error == FileError::kNone) return;
  fprintf(stderr, "display_probe: %s failed with code %u\n", std::string(step).c_str(),
          static_cast<unsigned>(error));
}

void runStep(std::string_view step, const std::string_view* values, Probe* probe) {
  if (step == "move") {
    reportFailure(step, moveTo(probe->console(), numberOf(values[0]), numberOf(values[1])));
  } else if (step == "colors") {
    reportFailure(step, setColors(probe->console(), numberOf(values[0]), numberOf(values[1])));
  } else if (step == "write") {
    const std::vector<uint8_t> cells = cellsOfArgument(values[0]);
    writeText(probe->console(), TextView(reinterpret_cast<const char*>(cells.data()),
                                         static_cast<uint16_t>(cells.size())));
  } else if (step == "line") {
    endLine(probe->console());
  } else if (step == "beep") {
    reportFailure(step, beep(probe->console()));
  }
}

int run(const Arguments& arguments) {
  for (size_t i = 0; i < arguments.size();) {
    const int values = valuesOf(arguments[i]);
    if (values < 0 || i + values >= arguments.size()) {
      fprintf(stderr, "display_probe: bad step at %s\n", std::string(arguments[i]).c_str());
      return kBadArguments;
    }
    i += 1 + values;
  }
  platform::beginProgram("Runs the console from the steps on its command line.\n");
  Probe probe;
  for (size_t i = 0; i < arguments.size(); i += 1 + valuesOf(arguments[i])) {
    runStep(arguments[i], arguments.data() + i + 1, &probe);
  }
  platform::endProgram();
}

}  // namespace
}  // namespace kestrel

int main(int argc, char** argv) { return kestrel::run(kestrel::Arguments(argv + 1, argv + argc)); }
