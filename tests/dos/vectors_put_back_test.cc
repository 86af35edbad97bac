// Each DOS program puts back every interrupt vector it took over before it ends: one
// left pointing into it points into the memory the next program is loaded into.

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/dos/support/dosbox_run.h"
#include "tests/support/temporary_directory.h"
#include "tools/dos/vector_record.h"

namespace kestrel {
namespace dos {
namespace {

using tools::kRecordedVectors;

constexpr char kDosTools[][13] = {"BKSTART.COM", "BKREPORT.COM", "KEYS.COM", "VECTORS.COM"};

// The vectors before BKSTART, after it, and after BKREPORT, which beeps for the log that
// holds a message and so takes over the timer too.
const char kBatch[] =
    "@ECHO OFF\r\nVECTORS BEFORE.VEC\r\nBKSTART\r\nVECTORS STARTED.VEC\r\n"
    "REM BACKUP C:\\ A: /S /b=\"C:\\NIGHTLY.CLG\"\r\nBKREPORT\r\nVECTORS REPORTED.VEC\r\nEXIT\r\n";

// "int 1Bh F000:FF53" for each vector VECTORS wrote.
std::vector<std::string> vectorsIn(const std::string& record) {
  std::vector<std::string> vectors;
  for (size_t i = 0; i < sizeof kRecordedVectors && 4 * i + 4 <= record.size(); ++i) {
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(record[4 * i + at]); };
    char text[32];
    snprintf(text, sizeof text, "int %02Xh %04X:%04X", kRecordedVectors[i], byte(3) << 8 | byte(2),
             byte(1) << 8 | byte(0));
    vectors.push_back(text);
  }
  return vectors;
}

class InterruptVectorsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dosboxInstalled() || access((dosProgramDirectory() + "/VECTORS.COM").c_str(), R_OK) != 0) {
      if (getenv("CI") != nullptr && dosboxInstalled()) FAIL() << "the DOS programs were not built";
      GTEST_SKIP() << "needs dosbox and the DOS build";
    }
    drive_ = support::makeTemporaryDirectory("kestrel_dos_vectors");
    ASSERT_FALSE(drive_.empty());
  }
  void TearDown() override {
    if (!drive_.empty()) std::filesystem::remove_all(drive_);
  }

  std::string drive_;
};

TEST_F(InterruptVectorsTest, EachProgramPutsBackTheVectorsItTookOver) {
  const std::string& drive = drive_;
  for (const char* tool : kDosTools) {
    putFile(drive + "/" + tool, fileBytes(dosProgramDirectory() + "/" + tool).value_or(""));
  }
  putFile(drive + "/NIGHTLY.BAT", kBatch);
  putFile(drive + "/NIGHTLY.CLG", "Cannot read C:\\DATA\r\n");
  DosboxSession session;
  session.drives = {{'c', drive}};
  session.autoexec = {"KEYS NIGHTLY"};  // typed at the prompt, so BKSTART finds the batch file
  const DosboxOutcome outcome = runDosbox(session);
  EXPECT_TRUE(outcome.ended) << "DOSBox did not end: " << outcome.log;

  const std::optional<std::string> before = fileBytes(drive + "/BEFORE.VEC");
  ASSERT_TRUE(before.has_value()) << "the batch file did not run";
  ASSERT_EQ(before->size(), 4 * sizeof kRecordedVectors);
  EXPECT_TRUE(fileBytes(drive + "/ERRLIST.TMP").has_value()) << "BKSTART found no batch file";
  const struct {
    const char* record;
    const char* program;
  } afterEach[] = {{"STARTED.VEC", "BKSTART"}, {"REPORTED.VEC", "BKREPORT"}};
  for (const auto& after : afterEach) {
    const std::optional<std::string> record = fileBytes(drive + "/" + after.record);
    ASSERT_TRUE(record.has_value()) << after.program << " did not return to the batch file";
    EXPECT_EQ(vectorsIn(*record), vectorsIn(*before)) << "after " << after.program;
  }
}

}  // namespace
}  // namespace dos
}  // namespace kestrel
