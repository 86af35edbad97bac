/*
 * Checks runsBkstart against two tables of script texts, one for each shell syntax, with the
 * answer expected for each text. Both tables mix scripts that run the program with near misses,
 * such as comments and runners, so a change to the word splitting or the comment rules shows up
 * here.
 */
#include "platform/hosted/run/batch_text.h"

#include <string>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

// The wrapped forms match because "(", ";" and "$" cut bkstart out as a word of its own, while
// longer names such as "mybkstart" stay whole and fail the comparison.
TEST(RunsBkstartTest, AShellScriptRunsItAsACommandOrThroughAWrapper) {
  const struct {
    std::string text;
    bool runs;
  } cases[] = {
      {"#!/bin/sh\nbkstart\nbackup /b=\"A.LOG\"\nbkreport\n", true},
      {"  /usr/local/bin/bkstart", true},
      {"timeout 60 bkstart && echo started", true},
      {"./log-run bkstart", true},
      {"if true; then bkstart; fi", true},
      {"x=$(bkstart)", true},
      {"( bkstart )", true},
      {"bkreport\n. ./weekly.bat\n", false},                       // a runner
      {"exec \"$@\"\n", false},                                    // a helper
      {"# bkstart is run by weekly.bat\nsh weekly.bat\n", false},  // a comment only
      {"echo hi # then bkstart\n", false},
      {"bkstarter\nmybkstart\nbkstart.sh\n", false},
      {"BKSTART\n", false},  // Linux tells the case of a command's letters
      {"", false},
  };
  for (const auto& c : cases) {
    // All cases share this line, so the script's text is printed to tell which one failed.
    EXPECT_EQ(runsBkstart(c.text, ScriptSyntax::kPosixShell), c.runs) << c.text;
  }
}

// The "\r" before each newline counts as a blank; otherwise it would stick to "BKSTART" and spoil
// the match.
TEST(RunsBkstartTest, ACmdBatchFileRunsItInAnyCaseWithOrWithoutItsExtension) {
  const struct {
    std::string text;
    bool runs;
  } cases[] = {
      {"@echo off\r\nBKSTART\r\nbackup /b=\"C:\\A.LOG\"\r\nbkreport\r\n", true},
      {"@bkstart.exe", true},
      {"C:\\KESTREL\\BkStart.EXE & echo", true},
      {"if exist X (bkstart)", true},
      {"rem bkstart\r\n:: bkstart\r\n  @REM bkstart\r\n", false},
      {"call weekly.bat\r\n", false},
      {"remark bkstart\r\n", true},  // no comment: "remark" is a command of its own
  };
  for (const auto& c : cases) EXPECT_EQ(runsBkstart(c.text, ScriptSyntax::kCmd), c.runs) << c.text;
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
