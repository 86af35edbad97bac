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

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/sandbox.h"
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
// component of the name it was opened by. A file written is made without a name and
// named when complete (linked under a temporary name, renamed over the old file): its
// writes count under the name it ends with.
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
  static const std::regex linked(
      R"re(linkat\((?:(\d+), ""|AT_FDCWD, "/proc/self/fd/(\d+)"), [^,]*, "([^"]*)", .*\)\s+= 0)re");
  static const std::regex renamed(
      R"re(renameat2?\([^,]*, "([^"]*)", [^,]*, "([^"]*)".*\)\s+= 0)re");
  Transfers transfers;
  std::map<std::string, std::string> nameOfDescriptor;
  std::map<std::string, std::vector<Transfer>> unnamedWrites;  // by descriptor, then by name
  std::istringstream lines(transcript);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, opened)) {
      const bool unnamed = line.find("O_TMPFILE") != std::string::npos;
      nameOfDescriptor[match[2]] = unnamed ? "#" + match[2].str() : match[1].str();
      if (unnamed) unnamedWrites.erase("#" + match[2].str());
    } else if (std::regex_search(line, match, moved) && nameOfDescriptor.count(match[2]) != 0) {
      const std::string call = match[1];
      const Transfer transfer{std::stol(match[3]), match[4].matched ? std::stol(match[4]) : -1};
      const std::string& name = nameOfDescriptor[match[2]];
      if (call.find("read") != std::string::npos) {
        transfers.reads[name].push_back(transfer);
      } else if (name[0] == '#') {
        unnamedWrites[name].push_back(transfer);
      } else {
        transfers.writes[name].push_back(transfer);
      }
    } else if (std::regex_search(line, match, linked)) {
      const std::string descriptor = match[1].matched ? match[1].str() : match[2].str();
      unnamedWrites[match[3]] = unnamedWrites["#" + descriptor];
    } else if (std::regex_search(line, match, renamed) && unnamedWrites.count(match[1]) != 0) {
      transfers.writes[match[2]] = unnamedWrites[match[1]];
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
  support::RunOutcome run =
      support::runCommand({kStrace, "-f", "-o", transcript, "-e",
                           "trace=openat,read,pread64,write,pwrite64,linkat,renameat,renameat2",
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
