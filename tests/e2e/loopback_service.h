#ifndef KESTREL_TESTS_E2E_LOOPBACK_SERVICE_H_
#define KESTREL_TESTS_E2E_LOOPBACK_SERVICE_H_

// A server of Debian's (node exporter, Prometheus, Alertmanager) run for one test on a
// free port of 127.0.0.1, its files in the test's scratch folder. It is ended by its pid
// when the object goes, and with the test process should that be killed.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrel {
namespace e2e {

// A port nothing listens on just now; the server may still lose it to another.
int freeLoopbackPort();

// The body of an HTTP request to 127.0.0.1:`port`, when it answers with 200.
std::optional<std::string> httpGet(int port, const std::string& target);

class LoopbackService {
 public:
  LoopbackService() = default;
  LoopbackService(const LoopbackService&) = delete;
  LoopbackService& operator=(const LoopbackService&) = delete;
  ~LoopbackService();

  // Starts `arguments` (arguments[0] the program), every "{port}" in them made the port
  // it is to listen on (`port`, or a free one); empty when it answers there, else why
  // not. Its own output goes to `logFile`.
  std::string start(std::vector<std::string> arguments, const std::string& logFile, int port = 0);
  void stop();

  int port() const { return port_; }

 private:
  bool answers() const;

  pid_t pid_ = -1;
  int port_ = 0;
};

}  // namespace e2e
}  // namespace kestrel

#endif  // KESTREL_TESTS_E2E_LOOPBACK_SERVICE_H_
