// The alerting rules at work, as an administrator of many machines runs them: work
// folders stand for machines, each with its own node exporter; a real Prometheus scrapes
// them every second and evaluates the example rules, and a real Alertmanager sends what
// fires to a webhook of the test's own. Each way a night can go wrong is one machine's
// night; the alerts of those nights arrive, and only those, and after a good night for
// all every one resolves. Whether an alert is coming is asked of Prometheus itself, once
// it has evaluated its rules on the night's series: an alert that cannot come fails the
// test then, not at a timeout.

// In this file:
//   The webhook: what Alertmanager posted, and when.
//   The fleet: machines, their nights, Prometheus and Alertmanager.
//   Prometheus's own view: its evaluations and the alerts it holds.
//   The nights.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/e2e/loopback_service.h"
#include "tests/e2e/node_exporter.h"
#include "tests/support/program_run.h"
#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace e2e {
namespace {

constexpr char kPrometheus[] = "/usr/bin/prometheus";
constexpr char kAlertmanager[] = "/usr/bin/prometheus-alertmanager";
constexpr char kUnshare[] = "/usr/bin/unshare";
// For what Prometheus has decided and Alertmanager has still to deliver.
constexpr auto kPatience = std::chrono::seconds(45);
// The test's copy of the rules: a run unreported for 10 s, not 12 h, never reported; an
// exporter down for 2 s, not 5 min, is down.
constexpr int kNeverReportedSeconds = 10;

using Clock = std::chrono::steady_clock;
// An alert, by its name, instance and folder ("" for an alert of no folder).
using AlertKey = std::string;
using Statuses = std::map<AlertKey, std::string>;

double wallClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string shown(const Statuses& statuses) {
  std::string text;
  for (const auto& [alert, status] : statuses) text += "  " + alert + " " + status + "\n";
  return text.empty() ? "  nothing\n" : text;
}

// Alertmanager's and Prometheus's JSON: an alert's labels, as one object without nesting.
AlertKey keyOfLabels(const std::string& labels) {
  static const std::regex name(R"re("alertname":"([^"]*)")re");
  static const std::regex instance(R"re("instance":"([^"]*)")re");
  static const std::regex folder(R"re("folder":"((?:[^"\\]|\\.)*)")re");
  std::smatch alertName, alertInstance, alertFolder;
  std::regex_search(labels, alertName, name);
  std::regex_search(labels, alertInstance, instance);
  std::regex_search(labels, alertFolder, folder);
  return alertName[1].str() + "@" + alertInstance[1].str() + "@" + alertFolder[1].str();
}

// ---- The webhook ----------------------------------------------------------------

// What Alertmanager posted: the last status of each alert, and when each status came
// first.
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

  Statuses statuses() {
    std::lock_guard<std::mutex> lock(mutex_);
    return statuses_;
  }

  // When `status` first came for `alert`; nothing when it has not.
  std::optional<double> arrival(const AlertKey& alert, const std::string& status) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = arrivals_.find(alert + " " + status);
    if (found == arrivals_.end()) return std::nullopt;
    return found->second;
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

  // Each alert an object that opens with its status and labels.
  void take(const std::string& body) {
    static const std::regex alert(R"re(\{"status":"(\w+)","labels":\{([^}]*)\})re");
    const double now = wallClock();
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::sregex_iterator at(body.begin(), body.end(), alert), end; at != end; ++at) {
      const AlertKey key = keyOfLabels((*at)[2]);
      const std::string status = (*at)[1];
      statuses_[key] = status;
      arrivals_.emplace(key + " " + status, now);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::mutex mutex_;
  Statuses statuses_;
  std::map<std::string, double> arrivals_;
};

// ---- The fleet ------------------------------------------------------------------

struct Machine {
  std::string name;
  std::vector<std::string> folders;  // its work folders, the first its own
  std::string metrics;
  NodeExporter exporter;
  std::string instance() const { return "127.0.0.1:" + std::to_string(exporter.port()); }
};

// What was measured of one night, for the table the test prints at its end.
struct Measured {
  std::string night;
  int status = -1;  // -1: killed
  std::string lastLine;
  std::vector<AlertKey> alerts;
  double ended = 0;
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
    if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
    root_ = support::makeTemporaryDirectory("kestrel_fleet");
    ASSERT_FALSE(root_.empty());
  }
  void TearDown() override {
    prometheus_.stop();
    alertmanager_.stop();
    for (Machine& machine : machines_) machine.exporter.stop();
    if (!root_.empty()) {
      for (Machine& machine : machines_) chmod(machine.metrics.c_str(), 0755);
      std::filesystem::remove_all(root_);
    }
  }

  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }

  Machine& addMachine(const std::string& name, std::vector<std::string> folders = {""}) {
    Machine& machine = machines_.emplace_back();
    machine.name = name;
    for (const std::string& folder : folders) {
      machine.folders.push_back(root_ + "/" + name + (folder.empty() ? "" : "/" + folder));
      std::filesystem::create_directories(machine.folders.back());
    }
    machine.metrics = root_ + "/" + name + "-textfiles";
    std::filesystem::create_directories(machine.metrics);
    return machine;
  }

  std::string startExporter(Machine& machine, int port = 0) {
    return machine.exporter.start(machine.metrics, root_ + "/" + machine.name + "-exporter.log",
                                  port);
  }

  support::Variables nightVariables(const Machine& machine) const {
    return {{"PATH", support::programDirectory() + ":/usr/bin:/bin"},
            {"KESTREL_METRICS_DIR", machine.metrics},
            {"KESTREL_EXIT_STATUS", "1"}};
  }

  Measured measured(const std::string& night, const support::RunOutcome& outcome) {
    Measured m;
    m.night = night;
    m.status = outcome.exited ? outcome.exitStatus : -1;
    std::string all = outcome.output + outcome.errors;
    while (!all.empty() && all.back() == '\n') all.pop_back();
    m.lastLine = all.substr(all.rfind('\n') + 1);
    m.ended = wallClock();
    return m;
  }

  // The batch file as cron runs it, in the machine's folder `folder`.
  Measured runNight(const Machine& machine, const std::string& night, size_t folder = 0,
                    std::vector<std::string> command = {"/bin/sh", "nightly.bat"}) {
    return measured(
        night, support::runCommand(command, machine.folders[folder], nightVariables(machine), 20));
  }

  void writeNight(const Machine& machine, const std::string& batch, const std::string& log,
                  size_t folder = 0) {
    put(machine.folders[folder] + "/nightly.bat", batch);
    put(machine.folders[folder] + "/NIGHTLY.CLG", log);
  }

  std::string startAlertmanager() {
    const std::string config = root_ + "/alertmanager.yml";
    put(config,
        "route:\n"
        "  receiver: test\n"
        "  group_by: [alertname, instance, folder]\n"
        "  group_wait: 1s\n"
        "  group_interval: 1s\n"
        "  repeat_interval: 1h\n"
        "receivers:\n"
        "  - name: test\n"
        "    webhook_configs:\n"
        "      - url: http://127.0.0.1:" +
            std::to_string(webhook_.port()) +
            "/\n"
            "        send_resolved: true\n");
    return alertmanager_.start(
        {kAlertmanager, "--config.file=" + config, "--storage.path=" + root_ + "/alertmanager",
         "--web.listen-address=127.0.0.1:{port}", "--cluster.listen-address="},
        root_ + "/alertmanager.log");
  }

  // The shipped rules with the two limits shortened, and a last rule of the group that
  // records when the group was evaluated.
  std::string testRules() {
    std::ifstream in(KESTREL_SOURCE_DIR "/doc/examples/kestrel-alerts.yml");
    std::stringstream all;
    all << in.rdbuf();
    std::string rules = all.str();
    const std::pair<std::string, std::string> shortened[] = {
        {"> 12 * 3600", "> " + std::to_string(kNeverReportedSeconds)}, {"for: 5m", "for: 2s"}};
    for (const auto& [from, to] : shortened) {
      const size_t at = rules.find(from);
      if (at == std::string::npos) return "";
      rules.replace(at, from.size(), to);
    }
    rules += "      - record: fleet_test:evaluated_at\n        expr: time()\n";
    const std::string path = root_ + "/kestrel-alerts.yml";
    put(path, rules);
    return path;
  }

  std::string startPrometheus() {
    const std::string rules = testRules();
    if (rules.empty()) return "the shipped rules no longer hold the limits the test shortens";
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
        "  - '" +
            rules +
            "'\n"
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

  // ---- Prometheus's own view ----------------------------------------------------

  // The first value of an instant query's result; nothing when it has none.
  std::optional<double> queried(const std::string& query) {
    std::string target = "/api/v1/query?query=";
    for (const unsigned char byte : query) {
      char escaped[4];
      snprintf(escaped, sizeof escaped, "%%%02X", byte);
      target += isalnum(byte) ? std::string(1, static_cast<char>(byte)) : std::string(escaped);
    }
    const std::optional<std::string> body = httpGet(prometheus_.port(), target);
    static const std::regex value(R"re("value":\[[0-9.e+]+,"([^"]+)"\])re");
    std::smatch found;
    if (!body || !std::regex_search(*body, found, value)) return std::nullopt;
    return strtod(found[1].str().c_str(), nullptr);
  }

  // Waits until Prometheus has scraped every machine at `since` or later and evaluated
  // its rules after that; false when it does not within the patience.
  bool awaitEvaluationAfter(double since) {
    const auto giveUp = Clock::now() + kPatience;
    double scraped = 0;
    while (Clock::now() < giveUp) {
      const std::optional<double> oldest = queried("min(timestamp(up))");
      if (scraped == 0 && oldest && *oldest >= since) scraped = wallClock();
      const std::optional<double> evaluated = queried("fleet_test:evaluated_at");
      if (scraped != 0 && evaluated && *evaluated > scraped) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  // The alerts Prometheus holds now, firing or pending.
  Statuses activeAlerts() {
    const std::optional<std::string> body = httpGet(prometheus_.port(), "/api/v1/alerts");
    static const std::regex alert(
        R"re(\{"labels":\{([^}]*)\},"annotations":\{[^}]*\},"state":"(\w+)")re");
    Statuses active;
    if (!body) return active;
    for (std::sregex_iterator at(body->begin(), body->end(), alert), end; at != end; ++at) {
      active[keyOfLabels((*at)[1])] = (*at)[2];
    }
    return active;
  }

  // Fails at once when Prometheus, having evaluated its rules on what the machines
  // served at `since` (and not before `due`), holds an alert not in `expected` or lacks
  // one; returns once every expected one fires. A pending one may still fire.
  void expectPrometheusFires(const std::set<AlertKey>& expected, double since, double due) {
    while (wallClock() < due) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(awaitEvaluationAfter(std::max(since, due))) << "Prometheus evaluated nothing";
    const auto giveUp = Clock::now() + kPatience;
    for (;;) {
      const Statuses active = activeAlerts();
      std::set<AlertKey> held;
      bool allFiring = true;
      for (const auto& [alert, state] : active) {
        held.insert(alert);
        if (state != "firing") allFiring = false;
      }
      ASSERT_EQ(held, expected) << "Prometheus holds:\n" << shown(active);
      if (allFiring) return;
      ASSERT_LT(Clock::now(), giveUp) << "still pending:\n" << shown(active);
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
  }

  // Waits until the webhook holds `expected`; Prometheus has decided them already.
  void expectWebhookHolds(const Statuses& expected) {
    const auto giveUp = Clock::now() + kPatience;
    while (webhook_.statuses() != expected && Clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(webhook_.statuses(), expected) << "reached the webhook:\n"
                                             << shown(webhook_.statuses());
  }

  AlertKey alertOf(const std::string& name, const Machine& machine, size_t folder = 0) const {
    return name + "@" + machine.instance() + "@" + labelledFolder(machine.folders[folder]);
  }
  static std::string labelledFolder(const std::string& folder) {
    // As the label is written, then as the webhook's JSON spells a backslash.
    std::string label;
    for (const unsigned char byte : folder) {
      char hex[8];
      snprintf(hex, sizeof hex, "\\\\x%02x", byte);
      label += byte < 0x80 ? std::string(1, static_cast<char>(byte)) : std::string(hex);
    }
    return label;
  }

  std::string root_;
  std::deque<Machine> machines_;  // a machine stays where it is as others are added
  WebhookReceiver webhook_;
  LoopbackService alertmanager_;
  LoopbackService prometheus_;
};

// ---- The nights -----------------------------------------------------------------

std::string seconds(double value) {
  char text[16];
  snprintf(text, sizeof text, "%.1f s", value);
  return text;
}

constexpr char kGoodNight[] = "bkstart\n: backup /b=\"NIGHTLY.CLG\"\nbkreport\n";
constexpr char kTrap[] = "set -e\ntrap 'KESTREL_BATCH_STATUS=$? bkreport' EXIT\nbkstart\n";

TEST_F(AlertingFleetTest, EveryNightThatGoesWrongIsSeenAndAGoodNightResolvesIt) {
  Machine& message = addMachine("holds-a-message");
  Machine& noVerdict = addMachine("no-verdict");
  Machine& allGood = addMachine("all-good");
  Machine& setE = addMachine("set-e");
  Machine& killed = addMachine("killed-after-bkstart");
  Machine& terminated = addMachine("sigterm");
  Machine& unwritable = addMachine("unwritable-metrics");
  Machine& twoFolders = addMachine("two-folders", {"caf\xE9", "caf\xE8"});
  Machine& noList = addMachine("no-list");
  Machine& exporterStops = addMachine("exporter-stops");
  for (Machine& machine : machines_) ASSERT_EQ(startExporter(machine), "") << machine.name;

  // The night before, the folder that will be unwritable was written a good night.
  writeNight(unwritable, kGoodNight, "");
  ASSERT_EQ(runNight(unwritable, "before").status, 0);

  ASSERT_TRUE(webhook_.start());
  ASSERT_EQ(startAlertmanager(), "");
  ASSERT_EQ(startPrometheus(), "");

  // The bad nights.
  const double start = wallClock();
  std::vector<Measured> nights;
  writeNight(message, kGoodNight, "tape error\n");
  nights.push_back(runNight(message, "a log holds a message"));
  nights.back().alerts = {alertOf("KestrelErrorLogHoldsMessage", message)};

  writeNight(noVerdict, ": backup /b=\"NIGHTLY.CLG\"\nbkreport\n", "");  // no bkstart: no list
  nights.push_back(runNight(noVerdict, "no verdict (no list)"));
  nights.back().alerts = {alertOf("KestrelNoVerdict", noVerdict)};

  writeNight(allGood, kGoodNight, "");
  nights.push_back(runNight(allGood, "all logs empty"));

  writeNight(setE, std::string(kTrap) + ": backup /b=\"NIGHTLY.CLG\"\nfalse\n: backup\n", "");
  nights.push_back(runNight(setE, "set -e, a step fails, no log written"));
  nights.back().alerts = {alertOf("KestrelBatchFileFailed", setE)};

  writeNight(killed, "bkstart\n: backup /b=\"NIGHTLY.CLG\"\nkill -9 $$\nbkreport\n", "");
  nights.push_back(runNight(killed, "killed after bkstart"));
  nights.back().alerts = {alertOf("KestrelRunNeverReported", killed)};

  // SIGTERM while the report waits for its beep, before the warning is written.
  writeNight(terminated, "bkstart\n: backup /b=\"NIGHTLY.CLG\"\n", "tape error\n");
  runNight(terminated, "bkstart of the night stopped");
  const std::string screen = root_ + "/sigterm-screen.img";
  ASSERT_TRUE(platform::saveScreenImage(platform::blankScreenImage(25, 80), screen));
  support::Variables stopped = nightVariables(terminated);
  stopped["KESTREL_SCREEN"] = screen;
  nights.push_back(
      measured("SIGTERM before the verdict",
               support::runInterruptedProgram(support::programPath("bkreport"),
                                              terminated.folders[0], stopped, SIGTERM)));
  // The log it had looked at before the stop holds a message: that much is known.
  nights.back().alerts = {alertOf("KestrelNoVerdict", terminated),
                          alertOf("KestrelErrorLogHoldsMessage", terminated)};

  // The textfile folder cannot be written: read-only in a mount namespace of the night's
  // own (as root), or by its mode.
  writeNight(unwritable, kGoodNight, "");
  const bool asRoot = geteuid() == 0 && access(kUnshare, X_OK) == 0;
  if (!asRoot) chmod(unwritable.metrics.c_str(), 0555);
  nights.push_back(runNight(
      unwritable, "metrics folder unwritable", 0,
      asRoot ? std::vector<std::string>{kUnshare, "--mount", "/bin/sh", "-c",
                                        "mount --bind \"$KESTREL_METRICS_DIR\" "
                                        "\"$KESTREL_METRICS_DIR\" && mount -o remount,bind,ro "
                                        "\"$KESTREL_METRICS_DIR\" && exec /bin/sh nightly.bat"}
             : std::vector<std::string>{"/bin/sh", "nightly.bat"}));
  chmod(unwritable.metrics.c_str(), 0755);

  for (size_t folder = 0; folder < 2; ++folder) {
    writeNight(twoFolders, kGoodNight, "tape error\n", folder);
    nights.push_back(runNight(twoFolders, "two folders apart in a byte that is no UTF-8", folder));
    nights.back().alerts = {alertOf("KestrelErrorLogHoldsMessage", twoFolders, folder)};
  }

  // bkreport started by hand, away from any batch file and list: no known batch file.
  nights.push_back(
      runNight(noList, "no list, no batch file known", 0, {support::programPath("bkreport")}));
  nights.back().alerts = {alertOf("KestrelNoVerdict", noList)};

  writeNight(exporterStops, kGoodNight, "tape error\n");
  nights.push_back(runNight(exporterStops, "a log holds a message, then the exporter stops"));
  const AlertKey stoppedMessage = alertOf("KestrelErrorLogHoldsMessage", exporterStops);
  nights.back().alerts = {stoppedMessage};

  std::set<AlertKey> firing;
  for (const Measured& night : nights) firing.insert(night.alerts.begin(), night.alerts.end());
  expectPrometheusFires(firing, wallClock(), start + kNeverReportedSeconds + 2);
  if (HasFatalFailure()) return;
  Statuses expected;
  for (const AlertKey& alert : firing) expected[alert] = "firing";
  expectWebhookHolds(expected);

  // The exporter stops: its machine's alert resolves, and the exporter's own fires.
  const int port = exporterStops.exporter.port();
  exporterStops.exporter.stop();
  const double exporterStopped = wallClock();
  firing.erase(stoppedMessage);
  const AlertKey exporterDown =
      "KestrelExporterDown@" + std::string("127.0.0.1:") + std::to_string(port) + "@";
  firing.insert(exporterDown);
  expectPrometheusFires(firing, exporterStopped, exporterStopped);
  if (HasFatalFailure()) return;
  expected[stoppedMessage] = "resolved";
  expected[exporterDown] = "firing";
  expectWebhookHolds(expected);
  const double stoppedResolved = webhook_.arrival(stoppedMessage, "resolved").value_or(0);
  const double downFired = webhook_.arrival(exporterDown, "firing").value_or(0);

  // A good night for all, the exporter back on its port.
  ASSERT_EQ(startExporter(exporterStops, port), "");
  std::vector<Measured> goodNights;
  for (Machine& machine : machines_) {
    for (size_t folder = 0; folder < machine.folders.size(); ++folder) {
      writeNight(machine,
                 machine.name == "set-e" ? std::string(kTrap) + ": backup /b=\"NIGHTLY.CLG\"\n"
                                         : kGoodNight,
                 "", folder);
      goodNights.push_back(runNight(machine, machine.name, folder));
      EXPECT_EQ(goodNights.back().status, 0) << machine.name << ": " << goodNights.back().lastLine;
    }
  }
  const double goodNightsEnded = wallClock();
  expectPrometheusFires({}, goodNightsEnded, goodNightsEnded);
  if (HasFatalFailure()) return;
  for (auto& [alert, status] : expected) status = "resolved";
  expectWebhookHolds(expected);

  // What each night gave, as measured.
  const int statuses[] = {1, 2, 0, 3, -1, 2, 4, 1, 1, 2, 1};
  ASSERT_EQ(nights.size(), std::size(statuses));
  printf("%-48s %6s  %-28s %s\n", "night", "status", "fired (s after the night)",
         "resolved (s after the good nights)");
  for (size_t i = 0; i < nights.size(); ++i) {
    const Measured& night = nights[i];
    EXPECT_EQ(night.status, statuses[i]) << night.night << ": " << night.lastLine;
    std::string fired, resolved;
    for (const AlertKey& alert : night.alerts) {
      const std::string name = alert.substr(0, alert.find('@'));
      const std::optional<double> at = webhook_.arrival(alert, "firing");
      const std::optional<double> back = webhook_.arrival(alert, "resolved");
      const double after = alert == stoppedMessage ? exporterStopped : goodNightsEnded;
      fired +=
          (fired.empty() ? "" : ", ") + name + " " + (at ? seconds(*at - night.ended) : "never");
      resolved += (resolved.empty() ? "" : ", ") + (back ? seconds(*back - after) : "never");
    }
    printf("%-48s %6d  %-28s %s\n    last line: %s\n", night.night.c_str(), night.status,
           fired.empty() ? "nothing" : fired.c_str(), resolved.empty() ? "-" : resolved.c_str(),
           night.lastLine.c_str());
  }
  printf(
      "%-48s %6s  KestrelExporterDown %s after the stop (the message resolved %s after it);"
      " resolved %s after the good nights\n",
      "the exporter stopped", "-", seconds(downFired - exporterStopped).c_str(),
      seconds(stoppedResolved - exporterStopped).c_str(),
      seconds(webhook_.arrival(exporterDown, "resolved").value_or(0) - goodNightsEnded).c_str());
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
