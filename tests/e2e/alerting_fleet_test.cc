// The alerting rules at work, as an administrator of several machines runs them: three
// work folders stand for three machines, each with its own node exporter; a real
// Prometheus scrapes them every second and evaluates the example rules, and a real
// Alertmanager sends what fires to a webhook of the test's own. The alerts of a bad night
// arrive, and only those; after a good night for all three, every one resolves.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/loopback_service.h"
#include "tests/e2e/node_exporter.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

constexpr char kPrometheus[] = "/usr/bin/prometheus";
constexpr char kAlertmanager[] = "/usr/bin/prometheus-alertmanager";
constexpr auto kPatience = std::chrono::seconds(45);

// What Alertmanager posted: the last status of each alert, by its name and instance.
class WebhookReceiver {
 public:
  ~WebhookReceiver() {
    stopping_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
  }

  bool start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
        listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return false;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
    return true;
  }

  int port() const { return port_; }

  // "firing" or "resolved" for each alert seen, by "name@instance".
  std::map<std::string, std::string> statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (poll(&waiting, 1, 100) <= 0) continue;
      const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      take(readRequest(connection));
      static const char kAnswer[] =
          "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
      (void)!write(connection, kAnswer, sizeof kAnswer - 1);
      close(connection);
    }
  }

  static std::string readRequest(int connection) {
    const timeval limit{5, 0};
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    std::string request;
    char buffer[8192];
    for (ssize_t got; (got = read(connection, buffer, sizeof buffer)) > 0;) {
      request.append(buffer, static_cast<size_t>(got));
      const size_t head = request.find("\r\n\r\n");
      if (head == std::string::npos) continue;
      std::smatch length;
      const std::string headers = request.substr(0, head);
      if (std::regex_search(headers, length, std::regex("[Cc]ontent-[Ll]ength: *(\\d+)")) &&
          request.size() >= head + 4 + std::stoul(length[1])) {
        break;
      }
    }
    const size_t head = request.find("\r\n\r\n");
    return head == std::string::npos ? "" : request.substr(head + 4);
  }

  // Alertmanager's JSON: each alert an object that opens with its status and labels.
  void take(const std::string& body) {
    static const std::regex alert(R"re(\{"status":"(\w+)","labels":\{([^}]*)\})re");
    static const std::regex name(R"re("alertname":"([^"]*)")re");
    static const std::regex instance(R"re("instance":"([^"]*)")re");
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::sregex_iterator at(body.begin(), body.end(), alert), end; at != end; ++at) {
      const std::string labels = (*at)[2];
      std::smatch alertName, alertInstance;
      std::regex_search(labels, alertName, name);
      std::regex_search(labels, alertInstance, instance);
      statuses_[alertName[1].str() + "@" + alertInstance[1].str()] = (*at)[1];
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  std::map<std::string, std::string> statuses_;
};

struct Machine {
  std::string folder;
  std::string metrics;
  NodeExporter exporter;
  std::string instance() const { return "127.0.0.1:" + std::to_string(exporter.port()); }
};

class AlertingFleetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* program : {kPrometheus, kAlertmanager, kNodeExporter}) {
      if (access(program, X_OK) == 0) continue;
      const std::string why = std::string(program) + " is not installed (Debian's prometheus, " +
                              "prometheus-alertmanager and prometheus-node-exporter)";
      if (getenv("CI") != nullptr) FAIL() << why;
      GTEST_SKIP() << why;
    }
    root_ = support::makeTemporaryDirectory("kestrel_fleet");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    prometheus_.stop();
    alertmanager_.stop();
    for (Machine& machine : machines_) machine.exporter.stop();
    if (!root_.empty()) std::filesystem::remove_all(root_);
  }

  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  void runNight(const Machine& machine) {
    const support::RunOutcome outcome =
        support::runCommand({"/bin/sh", "nightly.bat"}, machine.folder,
                            {{"PATH", support::programDirectory() + ":/usr/bin:/bin"},
                             {"KESTREL_METRICS_DIR", machine.metrics}},
                            20);
    EXPECT_TRUE(outcome.exited) << machine.folder;
  }

  std::string startAlertmanager(int webhookPort) {
    const std::string config = root_ + "/alertmanager.yml";
    put(config,
        "route:\n"
        "  receiver: test\n"
        "  group_by: [alertname, instance]\n"
        "  group_wait: 1s\n"
        "  group_interval: 1s\n"
        "  repeat_interval: 1h\n"
        "receivers:\n"
        "  - name: test\n"
        "    webhook_configs:\n"
        "      - url: http://127.0.0.1:" +
            std::to_string(webhookPort) +
            "/\n"
            "        send_resolved: true\n");
    return alertmanager_.start(
        {kAlertmanager, "--config.file=" + config, "--storage.path=" + root_ + "/alertmanager",
         "--web.listen-address=127.0.0.1:{port}", "--cluster.listen-address="},
        root_ + "/alertmanager.log");
  }

  std::string startPrometheus() {
    std::string targets;
    for (const Machine& machine : machines_) {
      targets += std::string(targets.empty() ? "" : ", ") + "'" + machine.instance() + "'";
    }
    const std::string config = root_ + "/prometheus.yml";
    put(config,
        "global:\n"
        "  scrape_interval: 1s\n"
        "  evaluation_interval: 1s\n"
        "rule_files:\n"
        "  - '" KESTREL_SOURCE_DIR
        "/doc/examples/kestrel-alerts.yml'\n"
        "alerting:\n"
        "  alertmanagers:\n"
        "    - static_configs:\n"
        "        - targets: ['127.0.0.1:" +
            std::to_string(alertmanager_.port()) +
            "']\n"
            "scrape_configs:\n"
            "  - job_name: node\n"
            "    static_configs:\n"
            "      - targets: [" +
            targets + "]\n");
    return prometheus_.start(
        {kPrometheus, "--config.file=" + config, "--storage.tsdb.path=" + root_ + "/prometheus",
         "--web.listen-address=127.0.0.1:{port}"},
        root_ + "/prometheus.log");
  }

  // Waits until `done` holds of what the webhook received.
  template <typename Condition>
  bool awaitAlerts(Condition done) {
    const auto giveUp = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < giveUp) {
      if (done(webhook_.statuses())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return false;
  }

  std::string root_;
  Machine machines_[3];
  WebhookReceiver webhook_;
  LoopbackService alertmanager_;
  LoopbackService prometheus_;
};

std::string shown(const std::map<std::string, std::string>& statuses) {
  std::string text;
  for (const auto& [alert, status] : statuses) text += alert + " " + status + "\n";
  return text.empty() ? "nothing\n" : text;
}

TEST_F(AlertingFleetTest, ABadNightsAlertsArriveAndAGoodNightResolvesThem) {
  const char* names[] = {"holds-a-message", "no-verdict", "all-good"};
  for (int i = 0; i < 3; ++i) {
    Machine& machine = machines_[i];
    machine.folder = root_ + "/" + names[i];
    machine.metrics = root_ + "/" + names[i] + "-textfiles";
    std::filesystem::create_directories(machine.folder);
    std::filesystem::create_directories(machine.metrics);
    const std::string why =
        machine.exporter.start(machine.metrics, root_ + "/" + names[i] + "-exporter.log");
    ASSERT_EQ(why, "");
    put(machine.folder + "/NIGHTLY.CLG", i == 0 ? "tape error\n" : "");
    // The machine without a verdict loses its list that night.
    put(machine.folder + "/nightly.bat",
        std::string(i == 1 ? "bkstart\nrm ERRLIST.TMP\n" : "bkstart\n") +
            ": backup /b=\"NIGHTLY.CLG\"\nbkreport\n");
  }
  ASSERT_TRUE(webhook_.start());
  ASSERT_EQ(startAlertmanager(webhook_.port()), "");
  ASSERT_EQ(startPrometheus(), "");

  for (const Machine& machine : machines_) runNight(machine);
  const std::string holds = "KestrelErrorLogHoldsMessage@" + machines_[0].instance();
  const std::string noVerdict = "KestrelNoVerdict@" + machines_[1].instance();
  EXPECT_TRUE(awaitAlerts([&](const std::map<std::string, std::string>& statuses) {
    return statuses.count(holds) != 0 && statuses.count(noVerdict) != 0;
  })) << "reached the webhook:\n"
      << shown(webhook_.statuses());
  std::this_thread::sleep_for(std::chrono::seconds(3));  // for any alert that was not due
  EXPECT_EQ(webhook_.statuses(),
            (std::map<std::string, std::string>{{holds, "firing"}, {noVerdict, "firing"}}));

  put(machines_[0].folder + "/NIGHTLY.CLG", "");
  put(machines_[1].folder + "/nightly.bat", "bkstart\n: backup /b=\"NIGHTLY.CLG\"\nbkreport\n");
  for (const Machine& machine : machines_) runNight(machine);
  EXPECT_TRUE(awaitAlerts([&](const std::map<std::string, std::string>& statuses) {
    return statuses ==
           std::map<std::string, std::string>{{holds, "resolved"}, {noVerdict, "resolved"}};
  })) << "reached the webhook:\n"
      << shown(webhook_.statuses());
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
