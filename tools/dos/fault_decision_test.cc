/*
 * Checks the decision functions on plain register values, so no DOS is needed. The strike tests
 * feed a sequence of AX values through one FaultProgress, zeroed at the start of each test,
 * because the result of a call depends on the calls counted before it. The critical-error tests
 * hold no state and compare single results.
 */
#include "tools/dos/fault_decision.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace tools {
namespace {

// Leaves dos2 false; strikes reads neither that field nor value, so the strike tests need not set
// them.
FaultPlan plan(FaultKind kind, bool anyCall, uint8_t function, uint16_t nth, uint16_t value = 5) {
  return FaultPlan{kind, false, anyCall, function, nth, value};
}

TEST(FaultDecisionTest, StrikesTheNthCallOfTheFunctionOnce) {
  const FaultPlan reads = plan(FaultKind::kDosError, false, 0x3F, 2);
  FaultProgress progress{};
  const uint16_t calls[] = {0x3D00, 0x3F00, 0x4200, 0x3F00, 0x3F00, 0x3E00};
  bool struck[6];
  for (int i = 0; i < 6; ++i) struck[i] = strikes(reads, progress, calls[i], 128);
  // The reads at indexes 1 and 3 bring matched to 1 and 2; the read at 4 is let through because
  // struck is already set.
  EXPECT_FALSE(struck[0] || struck[1] || struck[2] || struck[4] || struck[5]);
  EXPECT_TRUE(struck[3]);
}

TEST(FaultDecisionTest, AnyCallCountsOnlyCallsDosCanFail) {
  const FaultPlan third = plan(FaultKind::kDosError, true, 0, 3);
  FaultProgress progress{};
  // 30h, 35h and 25h never fail, so the third that can is the read.
  const uint16_t calls[] = {0x3000, 0x351B, 0x3D00, 0x251B, 0x4400, 0x3F00, 0x3E00};
  // Keeps the last index that struck: open, 44h and read count as 1, 2 and 3, giving index 5, and
  // a second strike at 6 would overwrite it.
  int struckAt = -1;
  for (int i = 0; i < 7; ++i) {
    if (strikes(third, progress, calls[i], 0)) struckAt = i;
  }
  EXPECT_EQ(struckAt, 5);
}

TEST(FaultDecisionTest, AShortWriteStrikesOnlyWritesWithBytes) {
  const FaultPlan second = plan(FaultKind::kShortWrite, false, 0x40, 2, 3);
  FaultProgress progress{};
  EXPECT_FALSE(strikes(second, progress, 0x4000, 5));
  // If this call counted, it would be the second write and strike here instead of on the next
  // line.
  EXPECT_FALSE(strikes(second, progress, 0x4000, 0));  // the cut that empties a file
  EXPECT_TRUE(strikes(second, progress, 0x4000, 2));
  EXPECT_EQ(shortWriteBytes(second, 7), 3);
  EXPECT_EQ(shortWriteBytes(second, 3), 2);
  EXPECT_EQ(shortWriteBytes(second, 1), 0);
}

TEST(FaultDecisionTest, ARecordedRunStrikesNothing) {
  const FaultPlan none = plan(FaultKind::kNone, true, 0, 1);
  FaultProgress progress{};
  for (uint16_t call : {0x3D00, 0x3F00, 0x4000}) EXPECT_FALSE(strikes(none, progress, call, 1));
  // A plan of kind kNone returns before counting, so matched stays 0 even though nth is 1.
  EXPECT_EQ(progress.matched, 0);
}

TEST(FaultDecisionTest, FlagsSayWhatWasDoneWhereAndWhatIsAllowed) {
  EXPECT_EQ(criticalErrorFlags(0x3F, false), 0x3E);  // read, data area, all three allowed
  EXPECT_EQ(criticalErrorFlags(0x40, false), 0x3F);  // write
  EXPECT_EQ(criticalErrorFlags(0x3D, false), 0x3C);  // open reads the directory
  EXPECT_EQ(criticalErrorFlags(0x3C, false), 0x3D);  // create writes it
  EXPECT_EQ(criticalErrorFlags(0x3F, true), 0x06);   // DOS 2 says nothing of answers
  EXPECT_EQ(criticalErrorFlags(0x40, true), 0x07);
}

TEST(FaultDecisionTest, AnswersBecomeWhatDosMakesOfThem) {
  // Bits 3, 4 and 5 allow Fail, Retry and Ignore: 0x3E sets all three, 0x0E just Fail, 0x06 none
  // of them.
  const uint8_t all = 0x3E, failOnly = 0x0E, none = 0x06;
  const struct {
    uint8_t answer, flags;
    bool dos2;
    CriticalOutcome outcome;
  } cases[] = {
      {0, all, false, CriticalOutcome::kIgnore},    {1, all, false, CriticalOutcome::kRetry},
      {2, all, false, CriticalOutcome::kAbort},     {3, all, false, CriticalOutcome::kFail},
      {0, failOnly, false, CriticalOutcome::kFail}, {1, failOnly, false, CriticalOutcome::kFail},
      {3, none, false, CriticalOutcome::kAbort},    {0, none, false, CriticalOutcome::kAbort},
      {0, none, true, CriticalOutcome::kIgnore},    {1, none, true, CriticalOutcome::kRetry},
      {3, none, true, CriticalOutcome::kAbort},     {4, all, false, CriticalOutcome::kAbort},
      {0xFF, none, true, CriticalOutcome::kAbort},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(criticalOutcome(c.answer, c.flags, c.dos2), c.outcome)
        << int{c.answer} << " " << int{c.flags} << " " << c.dos2;
  }
}

TEST(FaultDecisionTest, AFailedCriticalErrorLeavesItsExtendedError) {
  EXPECT_EQ(extendedErrorForCritical(0), 19);   // write-protected
  EXPECT_EQ(extendedErrorForCritical(12), 31);  // general failure
}

}  // namespace
}  // namespace tools
}  // namespace kestrel
