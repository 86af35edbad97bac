#ifndef KESTREL_TESTS_E2E_NODE_EXPORTER_H_
#define KESTREL_TESTS_E2E_NODE_EXPORTER_H_

// Debian's node exporter, run for one test: its textfile collector alone, on a free port
// of 127.0.0.1 (tests/e2e/loopback_service.h).

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/loopback_service.h"

namespace kestrel {
namespace e2e {

constexpr char kNodeExporter[] = "/usr/bin/prometheus-node-exporter";

class NodeExporter {
 public:
  // Empty when it serves (on `port`, or a free one); else why it does not. Its own output
  // goes to `logFile`.
  std::string start(const std::string& textfileDirectory, const std::string& logFile, int port = 0);

  // The body of GET /metrics; nothing when it does not answer with 200.
  std::optional<std::string> scrape() const { return httpGet(service_.port(), "/metrics"); }

  int port() const { return service_.port(); }
  void stop() { service_.stop(); }

 private:
  LoopbackService service_;
};

// The samples of an exposition, by name and labels as written ("name{a=\"b\"}").
std::map<std::string, double> samplesOf(const std::string& exposition);

}  // namespace e2e
}  // namespace kestrel

#endif  // KESTREL_TESTS_E2E_NODE_EXPORTER_H_
