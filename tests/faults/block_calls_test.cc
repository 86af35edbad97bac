// The 128-byte blocks of the file service as bkstart's system calls show them: the
// batch file is read a block at a time from its start, and a list line goes out in one
// write when its line end still fits a block, in two when it does not.

#include <unistd.h>

#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/backup_scenarios.h"
#include "tests/faults/sandbox.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

constexpr char kStrace[] = "/usr/bin/strace";

struct Transfer {
  long count;   // the bytes asked for
  long offset;  // -1 for a call at the current position
};

// The reads and the writes of each file a `strace -f` transcript opens, by the last
// component of the name it was opened by.
struct Transfers {
  std::map<std::string, std::vector<Transfer>> reads;
  std::map<std::string, std::vector<Transfer>> writes;
};

Transfers transfersIn(const std::string& transcript) {
  // strace escapes a quote inside a string, so the name and the data end at a quote;
  // it pads short calls with blanks before their result.
  static const std::regex opened(R"re(openat\([^,]*, "(?:[^"]*/)?([^"/]*)", .*\)\s+= (\d+))re");
  static const std::regex moved(
      R"re((pread64|read|pwrite64|write)\((\d+), ".*"(?:\.\.\.)?, (\d+)(?:, (\d+))?\)\s+= -?\d+)re");
  Transfers transfers;
  std::map<std::string, std::string> nameOfDescriptor;
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, opened)) {
      nameOfDescriptor[match[2]] = match[1];
    } else if (std::regex_search(line, match, moved) && nameOfDescriptor.count(match[2]) != 0) {
      const std::string call = match[1];
      const Transfer transfer{std::stol(match[3]), match[4].matched ? std::stol(match[4]) : -1};
      auto& byName = call.find("read") != std::string::npos ? transfers.reads : transfers.writes;
      byName[nameOfDescriptor[match[2]]].push_back(transfer);
    }
  }
  return transfers;
}

TEST(BlockCallsTest, TheBatchFileIsReadAndTheListWrittenInBlocksOf128Bytes) {
  if (access(kStrace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
  Sandbox box;
  ASSERT_TRUE(box.ready());
  showNightlyPrompt(box);
  const std::string fitting = std::string(122, 'F') + ".LOG";  // with CR LF: 128 bytes
  const std::string longer = std::string(123, 'L') + ".LOG";
  box.put("nightly.bat", "bkstart\r\nrem " + std::string(300, 'x') + "\r\nbackup /b=\"" + fitting +
                             "\"\r\nbackup /b=\"" + longer + "\"\r\nbkreport\r\n");
  const std::string transcript = box.root() + "/strace.txt";
  support::RunOutcome run = support::runCommand(
      {kStrace, "-f", "-o", transcript, "-e", "trace=openat,read,pread64,write,pwrite64",
       support::programPath("bkstart")},
      box.work(), box.variables(), 20);
  ASSERT_TRUE(run.exited && run.exitStatus == 0) << run.output << run.errors;
  ASSERT_EQ(box.contents("ERRLIST.TMP"), "nightly.BAT\r\n" + fitting + "\r\n" + longer + "\r\n");

  const Transfers transfers = transfersIn(fileContents(transcript).value_or(""));
  ASSERT_EQ(transfers.reads.count("nightly.bat"), 1u) << "the batch file was not read";
  ASSERT_EQ(transfers.writes.count("ERRLIST.TMP"), 1u) << "the list was not written";
  // The first block, then the rest of the long line from where that block ends.
  const std::vector<Transfer>& reads = transfers.reads.at("nightly.bat");
  ASSERT_GE(reads.size(), 2u);
  EXPECT_EQ(reads[0].count, 128);
  EXPECT_EQ(reads[0].offset, 0);
  EXPECT_EQ(reads[1].offset, 128);

  std::vector<long> written;
  for (const Transfer& transfer : transfers.writes.at("ERRLIST.TMP")) {
    written.push_back(transfer.count);
  }
  EXPECT_EQ(written, (std::vector<long>{13, 128, 127, 2}));
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
