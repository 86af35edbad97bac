/*
 * Starts the exporter with its textfile collector alone, and turns scraped text into a map for
 * tests to look samples up in.
 */
#include "tests/e2e/node_exporter.h"

#include <stdlib.h>

#include <sstream>

namespace kestrel {
namespace e2e {

std::string NodeExporter::start(const std::string& textfileDirectory, const std::string& logFile,
                                int port) {
  return service_.start(
      {
          kNodeExporter,
          "--collector.disable-defaults",
          "--collector.textfile",
          "--collector.textfile.directory=" + textfileDirectory,
          "--web.listen-address=127.0.0.1:{port}",
          "--web.disable-exporter-metrics",
      },
      logFile, port);
}

std::map<std::string, double> samplesOf(const std::string& exposition) {
  std::map<std::string, double> samples;
  std::istringstream lines(exposition);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Label values may hold spaces, so the last one splits the line: a{b="c d"} 2 gives the key
    // a{b="c d"} and 2.
    const size_t space = line.rfind(' ');
    if (space == std::string::npos) continue;
    // strtod also reads NaN and +Inf; a repeated key keeps its last value.
    samples[line.substr(0, space)] = strtod(line.c_str() + space + 1, nullptr);
  }
  return samples;
}

}  // namespace e2e
}  // namespace kestrel
