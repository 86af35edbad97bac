// Screen images of every odd shape: a damaged one is a blank 25 x 80 screen with the
// cursor at the top, so bkstart finds no row above it; a sound one of any size works.

#include <stdint.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/posix/screen/screen_image_file.h"
#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/hostile_run.h"
#include "tests/faults/support/odd_files.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/own_devices.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

const std::string kWholeList = listOf(demonstrationRun().list);

// "C:\>nightly" on row 12, the cursor below it; the header's bytes as given.
std::string imageBytes(uint8_t rows, uint8_t columns) {
  platform::ScreenImage image = platform::blankScreenImage(rows, columns);
  const std::string prompt = "C:\\>nightly";
  for (size_t column = 0; column < prompt.size() && column < columns; ++column) {
    image.at(11, static_cast<uint8_t>(column)).character = static_cast<uint8_t>(prompt[column]);
  }
  image.cursorRow = 12;
  const std::vector<uint8_t> bytes = platform::serializeScreenImage(image);
  return std::string(bytes.begin(), bytes.end());
}

std::string withHeaderByte(std::string bytes, size_t at, char value) {
  bytes[at] = value;
  return bytes;
}

std::function<void(const Sandbox&)> screenOf(const std::string& bytes) {
  return [=](const Sandbox& box) { std::ofstream(box.screenPath(), std::ios::binary) << bytes; };
}

std::function<void(const Sandbox&)> screenIs(Special kind) {
  return [=](const Sandbox& box) {
    unlink(box.screenPath().c_str());
    // The special file is made in the work directory's place, then moved beside it.
    makeSpecial(box, "screen.img", kind);
    rename(box.path("screen.img").c_str(), box.screenPath().c_str());
  };
}

struct ScreenCase {
  const char* what;
  std::function<void(const Sandbox&)> spoil;
  bool damaged;  // read as a blank 25 x 80 screen with the cursor at the top
  Report report;
};

std::vector<ScreenCase> screenCases() {
  const std::string sound = imageBytes(25, 80);
  std::vector<ScreenCase> cases = {
      {"a short image", screenOf(sound.substr(0, 10)), true, Report::kWarning},
      {"an image cut in its cells", screenOf(sound.substr(0, 3000)), true, Report::kWarning},
      {"an image with a megabyte behind its cells", screenOf(sound + std::string(1 << 20, 'x')),
       false, Report::kWarning},
      {"0 rows, read as 25", screenOf(withHeaderByte(sound, 0, 0)), false, Report::kWarning},
      {"0 columns", screenOf(withHeaderByte(sound, 1, 0)), true, Report::kWarning},
      {"255 rows", screenOf(imageBytes(255, 80)), false, Report::kWarning},
      {"255 columns", screenOf(imageBytes(25, 255)), false, Report::kWarning},
      {"255 rows of 255 columns", screenOf(imageBytes(255, 255)), false, Report::kWarning},
      {"the cursor beyond the last row", screenOf(withHeaderByte(sound, 3, 30)), true,
       Report::kWarning},
      // Read as damaged, and never replaced by an image of the report.
      {"a FIFO nobody writes", screenIs(Special::kFifo), true, Report::kUntouched},
      {"a directory", screenIs(Special::kDirectory), true, Report::kUntouched},
  };
  if (support::canMakeDeviceNodes()) {
    cases.push_back(
        {"a node of /dev/zero's device", screenIs(Special::kDevZero), true, Report::kUntouched});
  } else {
    std::printf("the device is left out: only root may make a node of it\n");
  }
  return cases;
}

TEST(HostileScreenTest, DamagedImagesAreBlankAndSoundOnesOfAnySizeWork) {
  if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  std::vector<HostileCase> cases;
  for (const ScreenCase& c : screenCases()) {
    cases.push_back({std::string("bkstart: ") + c.what, "bkstart", c.spoil,
                     listIs(c.damaged ? kOldList : kWholeList)});
    cases.push_back({std::string("bkreport: ") + c.what, "bkreport", c.spoil, reportIs(c.report)});
  }
  const std::vector<std::string> faults =
      parallelMap<std::string>(cases.size(), [&](size_t at) { return hostileFault(cases[at]); });
  for (size_t at = 0; at < cases.size(); ++at) EXPECT_EQ(faults[at], "") << cases[at].what;
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
