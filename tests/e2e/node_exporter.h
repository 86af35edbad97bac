#ifndef KESTREL_TESTS_E2E_NODE_EXPORTER_H_
#define KESTREL_TESTS_E2E_NODE_EXPORTER_H_

// Debian's node exporter, run for one test: its textfile collector alone, listening on
// a free port of 127.0.0.1. It goes when the object goes, and with the test process
// should that be killed.

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>

namespace kestrel {
namespace e2e {

constexpr char kNodeExporter[] = "/usr/bin/prometheus-node-exporter";

class NodeExporter {
 public:
  NodeExporter() = default;
  NodeExporter(const NodeExporter&) = delete;
  NodeExporter& operator=(const NodeExporter&) = delete;
  ~NodeExporter();

  // Empty when it serves; else why it does not. Its own output goes to `logFile`.
  std::string start(const std::string& textfileDirectory, const std::string& logFile);

  // The body of GET /metrics; nothing when it does not answer with 200.
  std::optional<std::string> scrape() const;

 private:
  bool answers() const;
  void stop();

  pid_t pid_ = -1;
  int port_ = 0;
};

// The samples of an exposition, by name and labels as written ("name{a=\"b\"}").
std::map<std::string, double> samplesOf(const std::string& exposition);

}  // namespace e2e
}  // namespace kestrel

#endif  // KESTREL_TESTS_E2E_NODE_EXPORTER_H_
