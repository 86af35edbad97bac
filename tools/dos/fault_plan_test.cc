/*
 * Runs command lines through parseFaultCommand and compares the plan or the complaint that comes
 * back. Accepted lines are checked field by field, and refused ones by their text, since an empty
 * text is the only sign of success. dosCanFail is tested on its own, with functions on both sides
 * of its ranges.
 */
#include "tools/dos/fault_plan.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace tools {
namespace {

TextView viewOf(const std::string& text) {
  return TextView(text.data(), static_cast<uint16_t>(text.size()));
}

std::string textOf(TextView view) { return std::string(view.data, view.length); }

TEST(FaultPlanTest, ReadsEveryFormOfTheCommandLine) {
  // The rows cover the defaults, small letters, repeated blanks, the highest value 65535 and zero
  // as a value. "/S=3 /N=4" expects function 40h although no /F was given.
  const struct {
    std::string arguments;
    FaultKind kind;
    bool dos2, anyCall;
    uint8_t function;
    uint16_t nth, value;
  } cases[] = {
      {"", FaultKind::kNone, false, true, 0, 1, 0},
      {"/2", FaultKind::kNone, true, true, 0, 1, 0},
      {"/F=3f /N=2 /E=5", FaultKind::kDosError, false, false, 0x3F, 2, 5},
      {"/n=7   /e=65535 /2", FaultKind::kDosError, true, true, 0, 7, 65535},
      {"/S=3 /N=4", FaultKind::kShortWrite, false, false, 0x40, 4, 3},
      {"/F=40 /S=0", FaultKind::kShortWrite, false, false, 0x40, 1, 0},
      {"/F=3F /C=12 /2", FaultKind::kCriticalError, true, false, 0x3F, 1, 12},
      {"/C=0", FaultKind::kCriticalError, false, true, 0, 1, 0},
  };
  for (const auto& c : cases) {
    FaultCommand command;
    ASSERT_EQ(textOf(parseFaultCommand(viewOf(c.arguments), command)), "") << c.arguments;
    EXPECT_FALSE(command.writeLog) << c.arguments;
    EXPECT_EQ(command.plan.kind, c.kind) << c.arguments;
    EXPECT_EQ(command.plan.dos2, c.dos2) << c.arguments;
    EXPECT_EQ(command.plan.anyCall, c.anyCall) << c.arguments;
    // With anyCall set the function plays no part in the choice of calls, so its value is left
    // unchecked.
    if (!c.anyCall) {
      EXPECT_EQ(command.plan.function, c.function) << c.arguments;
    }
    EXPECT_EQ(command.plan.nth, c.nth) << c.arguments;
    EXPECT_EQ(command.plan.value, c.value) << c.arguments;
  }
}

TEST(FaultPlanTest, TheLogRequestNamesItsFile) {
  FaultCommand command;
  ASSERT_EQ(textOf(parseFaultCommand("/L=fault.log", command)), "");
  EXPECT_TRUE(command.writeLog);
  EXPECT_EQ(textOf(command.logName), "fault.log");
}

TEST(FaultPlanTest, RefusesWhatItCannotDoWithAReason) {
  // These lines are well formed word by word; it is the combination, or the function chosen, that
  // is refused, each with its own message.
  const struct {
    std::string arguments, complaint;
  } cases[] = {
      {"/F=35 /E=1", "FAULT: DOS cannot fail that function"},
      {"/F=25 /E=1", "FAULT: DOS cannot fail that function"},
      {"/F=3F /S=1", "FAULT: /S is for writes (function 40)"},
      {"/E=5 /C=2", "FAULT: one of /E, /S and /C at most"},
      {"/L=X /E=5", "FAULT: /L goes alone"},
      {"/L=X /2", "FAULT: /L goes alone"},
  };
  for (const auto& c : cases) {
    FaultCommand command;
    EXPECT_EQ(textOf(parseFaultCommand(viewOf(c.arguments), command)), c.complaint) << c.arguments;
  }
  // These get the usage text. Several lie one past a limit: 65536 for /N and /E, 16 for /C, and
  // 100, which is hex and so 256, for /F. Others lack a slash or a value, or give one to /2, which
  // takes none.
  for (const std::string arguments : {"/N=0", "/N=65536", "/E=65536", "/C=16", "/F=100", "/F=",
                                      "/E", "/X=1", "E=5", "/2=1", "/L", "/L=", "/F=3G", "/N=-1"}) {
    FaultCommand command;
    EXPECT_NE(textOf(parseFaultCommand(viewOf(arguments), command)).find("usage: FAULT"),
              std::string::npos)
        << arguments;
  }
}

TEST(FaultPlanTest, OnlyCallsThatReportThroughTheCarryCanFail) {
  for (uint8_t function :
       {0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x44, 0x48, 0x4A, 0x4B, 0x4E, 0x56, 0x57, 0x5B}) {
    EXPECT_TRUE(dosCanFail(function)) << std::hex << int{function};
  }
  // 38h, 4Ch, 4Dh and 59h border the accepted ranges, so a bound that slips by one shows up here.
  for (uint8_t function : {0x00, 0x09, 0x19, 0x25, 0x30, 0x35, 0x38, 0x4C, 0x4D, 0x59, 0x62}) {
    EXPECT_FALSE(dosCanFail(function)) << std::hex << int{function};
  }
}

}  // namespace
}  // namespace tools
}  // namespace kestrel
