#ifndef KESTREL_TESTS_E2E_WORK_DIRECTORY_H_
#define KESTREL_TESTS_E2E_WORK_DIRECTORY_H_

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace e2e {

constexpr char kTenOClock[] = "2026-12-22 10:00:00";

// A fresh working directory, and a screen image outside it, for every test. The
// clock is faked, so the tests need libfaketime.
class WorkDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string path(const std::string& name) const { return directory_ + "/" + name; }
  void put(const std::string& name, const std::string& bytes) const;
  std::optional<std::string> contents(const std::string& name) const;

  void showScreen(const platform::ScreenImage& image) const;
  platform::ScreenImage screen() const;

  // Runs a program on the screen image at the given local (UTC) time, and checks that
  // it ended by itself with status 0 and printed nothing.
  support::RunOutcome run(const std::string& program, const std::string& fakeTime = kTenOClock,
                          const support::Variables& extra = {}) const;

  std::string directory_;
  std::string screenDirectory_;
  std::string screenPath_;
};

}  // namespace e2e
}  // namespace kestrel

#endif  // KESTREL_TESTS_E2E_WORK_DIRECTORY_H_
