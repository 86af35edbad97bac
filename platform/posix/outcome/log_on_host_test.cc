#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "platform/hosted/report_outcome.h"
#include "platform/posix/dos_files/dos_names.h"
#include "tests/support/scratch_directory.h"

namespace kestrel {
namespace platform {
namespace {

class LogOnHostTest : public ScratchDirectoryTest {};

// The open file itself: where its name led, and its size, 5 GiB as 5 GiB.
TEST_F(LogOnHostTest, AnOpenLogIsTheFileItsHandleHolds) {
  makeFile("big.clg");
  const int log = open(hostPath("big.clg").c_str(), O_RDWR);
  ASSERT_GE(log, 0);
  ASSERT_EQ(ftruncate(log, 5LL << 30), 0);
  const LogOnHost onHost = logOnHost("C:\\BIG.CLG", static_cast<uint16_t>(log));
  close(log);
  EXPECT_EQ(onHost.path, hostPath("big.clg"));
  EXPECT_EQ(onHost.bytes, 5ull << 30);
  EXPECT_FALSE(logOnHost("C:\\BIG.CLG", uint16_t{0xFFFF}).bytes.has_value());
}

// A log that is not there is shown where its name, drive and all, leads.
TEST_F(LogOnHostTest, AMissingLogIsWhereItsNameLeads) {
  makeDirectory("logs");
  mapDrive('D', hostPath("logs"));
  forgetCurrentDirectory();
  EXPECT_EQ(logOnHost("d:\\gone.dlg", std::nullopt).path, hostPath("logs") + "/GONE.DLG");
  EXPECT_EQ(logOnHost("gone.log", std::nullopt).path, hostPath("GONE.LOG"));
  EXPECT_EQ(logOnHost("Q:\\X.QLG", std::nullopt).path, "");  // no such drive
  EXPECT_FALSE(logOnHost("gone.log", std::nullopt).bytes.has_value());
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
