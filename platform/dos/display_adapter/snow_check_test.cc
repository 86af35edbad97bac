/*
 * Checks both steps of the snow decision: reading the setting from the variable's text, then
 * weighing it against mode and adapter.
 */
#include "platform/dos/display_adapter/snow_check.h"

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// Words pass on their first letter, as \"Yes\" and \"false\" do. A leading blank is not skipped,
// so \" Y\" is left to the adapter like any unknown text.
TEST(SnowCheckTest, TheVariablesFirstLetterDecides) {
  const struct {
    const char* value;
    SnowCheckSetting setting;
  } cases[] = {
      {nullptr, SnowCheckSetting::kByAdapter},
      {"T", SnowCheckSetting::kOn},
      {"Yes", SnowCheckSetting::kOn},
      {"true", SnowCheckSetting::kOn},
      {"y", SnowCheckSetting::kOn},
      {"F", SnowCheckSetting::kOff},
      {"NO", SnowCheckSetting::kOff},
      {"false", SnowCheckSetting::kOff},
      {"", SnowCheckSetting::kByAdapter},
      {"1", SnowCheckSetting::kByAdapter},
      {" Y", SnowCheckSetting::kByAdapter},
      {"X", SnowCheckSetting::kByAdapter},
  };
  for (const auto& c : cases) {
    // A null char pointer must not be streamed, hence the stand-by text for the unset case.
    EXPECT_EQ(snowCheckSetting(c.value), c.setting) << (c.value ? c.value : "(unset)");
  }
}

TEST(SnowCheckTest, OnlyTheEightyColumnColourModesEverWait) {
  // The adapter is given as a plain one throughout, the case in which modes 2 and 3 would wait
  // under kByAdapter; a false result is therefore due to the mode.
  for (uint8_t mode : {0, 1, 4, 6, 7}) {
    for (SnowCheckSetting setting :
         {SnowCheckSetting::kOn, SnowCheckSetting::kOff, SnowCheckSetting::kByAdapter}) {
      EXPECT_FALSE(waitsForRetrace(setting, mode, false)) << int(mode);
    }
  }
}

// The adapter flag changes the result only in the kByAdapter rows; kOn waits even on an enhanced
// adapter.
TEST(SnowCheckTest, InColourTextTheSettingOrElseThePlainAdapterDecides) {
  const struct {
    SnowCheckSetting setting;
    bool enhancedAdapter;
    bool waits;
  } cases[] = {
      {SnowCheckSetting::kOn, true, true},         {SnowCheckSetting::kOn, false, true},
      {SnowCheckSetting::kOff, false, false},      {SnowCheckSetting::kOff, true, false},
      {SnowCheckSetting::kByAdapter, false, true}, {SnowCheckSetting::kByAdapter, true, false},
  };
  for (uint8_t mode : {2, 3}) {
    for (const auto& c : cases) {
      EXPECT_EQ(waitsForRetrace(c.setting, mode, c.enhancedAdapter), c.waits)
          << int(mode) << " " << int(c.setting) << " " << c.enhancedAdapter;
    }
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
