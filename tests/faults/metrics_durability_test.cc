// The metrics file as a crash would find it: its bytes reach the disk before it takes
// the old file's name, and the name before the program ends, so the collector finds the
// old file or the whole new one even after a power cut. strace shows the order.

#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/sandbox.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";

TEST(MetricsDurabilityTest, TheFileIsSyncedThenRenamedThenItsFolderSynced) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  Sandbox box;
  ASSERT_TRUE(box.ready());
  prepareForBkreport(box, demonstrationRun());
  box.makeDirectory("metrics");
  support::Variables variables = box.variables();
  variables["KESTREL_METRICS_DIR"] = box.path("metrics");
  const std::string transcript = box.root() + "/strace.txt";
  const support::RunOutcome run = support::runCommand(
      {kStrace, "-f", "-o", transcript, "-e",
       "trace=openat,write,pwrite64,fsync,fdatasync,linkat,renameat,renameat2,close",
       support::programPath("bkreport")},
      box.work(), variables, 20);
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.output << run.errors;

  // The steps on the new file's descriptor and its folder's, in the order they came.
  static const std::regex folderOpened(
      R"re(openat\(.*"[^"]*/metrics", .*O_DIRECTORY.*\) = (\d+))re");
  static const std::regex fileMade(R"re(openat\((\d+), "\.", .*O_TMPFILE.*\) = (\d+))re");
  static const std::regex step(R"re(^\d+ +(\w+)\((\d+)[,)])re");
  static const std::regex renamed(
      R"re(renameat2?\((\d+), "[^"]*", \d+, "(kestrel_[^"]*\.prom)")re");
  std::string folder, file;
  std::vector<std::string> order;
  std::istringstream lines(fileContents(transcript).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, folderOpened)) folder = match[1];
    if (std::regex_search(line, match, fileMade) && match[1] == folder) file = match[2];
    if (std::regex_search(line, match, renamed) && match[1] == folder) order.push_back("rename");
    if (!std::regex_search(line, match, step)) continue;
    const std::string call = match[1], descriptor = match[2];
    if (descriptor == file && (call == "write" || call == "fsync" || call == "close")) {
      order.push_back(call + " file");
    } else if (descriptor == folder && !folder.empty() && call == "fsync") {
      order.push_back("fsync folder");
    }
  }
  ASSERT_FALSE(file.empty()) << "no new metrics file in the transcript";
  // Writes, then the sync, the close, the rename and the folder's sync, in that order.
  ASSERT_GE(order.size(), 5u);
  const size_t writes = order.size() - 4;
  for (size_t i = 0; i < writes; ++i) EXPECT_EQ(order[i], "write file") << i;
  EXPECT_EQ(std::vector<std::string>(order.begin() + writes, order.end()),
            (std::vector<std::string>{"fsync file", "close file", "rename", "fsync folder"}));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
