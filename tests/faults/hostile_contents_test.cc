// Garbage, end-of-file bytes, odd stamps, the longest lines and odd names in the work
// files and the batch file: each gives what the reading rules make of it.

#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/faults/support/backup_scenarios.h"
#include "tests/faults/support/hostile_run.h"
#include "tests/faults/support/parallel_map.h"
#include "tests/faults/support/work_file_rules.h"
#include "tests/support/program_run.h"

namespace kestrel {
namespace faults {
namespace {

using namespace std::string_literals;

// The first line expected in a list, CR LF included, so the cases build a whole expected list by
// appending path lines to it. The cases write the batch file as nightly.bat; the spelling here is
// the one the list must show.
const std::string kName = "nightly.BAT\r\n";
// Expected wherever only the work files are spoilt, since the batch file then still yields its
// full list.
const std::string kWholeList = listOf(demonstrationRun().list);
// Three different stamps must all give this total: a lone double quote, &H, and garbage led by an
// x.
const std::string kTenHours = "Total backup time: 10 Hours  0 Minutes";

// Bytes from a fixed seed, without the bytes named in `avoid`.
std::string garbage(size_t count, const std::string& avoid) {
  std::string bytes;
  // A constant seed gives the same bytes on each run, so a failing case can be repeated.
  uint32_t state = 12345;
  while (bytes.size() < count) {
    // Unsigned 32-bit arithmetic wraps by definition, which this generator relies on.
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat quickly: the lowest
    // byte has a period of at most 256 steps.
    const char byte = static_cast<char>(state >> 24);
    // A skipped byte does not count, so the result has exactly `count` bytes. The loop would never
    // end if `avoid` held all 256 values.
    if (avoid.find(byte) == std::string::npos) bytes += byte;
  }
  return bytes;
}

// Every control byte that a line can carry: all but CR and LF, which end it, and 1Ah,
// which ends the file.
std::string controlBytes() {
  std::string bytes;
  // Starts at NUL, so the result must stay a std::string: a C string would end at its first byte.
  // 32 values less 3, plus 7Fh below, make 30 bytes.
  for (int c = 0; c < 32; ++c) {
    if (c != '\r' && c != '\n' && c != 0x1A) bytes += static_cast<char>(c);
  }
  return bytes + "\x7F";
}

std::function<void(const Sandbox&)> put(const std::string& name, const std::string& bytes) {
  // Captured by value: the case is run long after the arguments, often temporaries, are gone.
  return [=](const Sandbox& box) { box.put(name, bytes); };
}

std::function<void(const Sandbox&)> both(std::function<void(const Sandbox&)> first,
                                         std::function<void(const Sandbox&)> second) {
  return [=](const Sandbox& box) {
    first(box);
    second(box);
  };
}

// `length` counts the tail but not the CR LF that callers add: 32750 with the 7-byte tail of the
// batch line gives 32743 x's. It must not be less than the tail's size, or the unsigned
// subtraction wraps.
std::string lineOf(size_t length, const std::string& tail) {
  return std::string(length - tail.size(), 'x') + tail;
}

std::vector<HostileCase> contentCases() {
  const std::string longName(300, 'L');
  // A file of this name is planted with text in it, while the list names it with XYZ added. A
  // reader that cut the name to 255 bytes would find the planted file and report a message instead
  // of no verdict.
  const std::string cut255(255, 'A');
  // Longer than 255 bytes as a whole, though each part is well below that, so the log can exist
  // and its message must be found.
  const std::string deepPath = std::string(130, 'D') + "/" + std::string(130, 'E') + "/TAPE.DLG";
  // Lengths 32750 and 32751 stand side by side to pin the limit of a line. In the overlong batch
  // line's case a good line comes first, which shows that the earlier path does not save the list.
  return {
      // bkstart replaces whatever its work files held.
      {"bkstart: work files of garbage", "bkstart",
       both(put("BATSTART", garbage(4096, "")), put("ERRLIST.TMP", garbage(4096, ""))),
       listIs(kWholeList)},
      {"bkstart: work files of 1Ah bytes", "bkstart",
       both(put("BATSTART", std::string(100, '\x1A')),
            put("ERRLIST.TMP", std::string(100, '\x1A'))),
       listIs(kWholeList)},
      {"bkstart: a batch file of garbage without /", "bkstart",
       put("nightly.bat", garbage(65536, "/\x1A")), listIs(kName)},
      {"bkstart: 1Ah ends the batch file", "bkstart",
       put("nightly.bat", "a /b=\"ONE\"\r\n\x1A b /b=\"TWO\"\r\n"), listIs(kName + "ONE\r\n")},
      {"bkstart: a batch line of 32750 bytes", "bkstart",
       put("nightly.bat", lineOf(32750, " /b=\"T\"") + "\r\n"), listIs(kName + "T\r\n")},
      {"bkstart: a batch line of 32751 bytes", "bkstart",
       put("nightly.bat", "a /b=\"ONE\"\r\n" + lineOf(32751, " /b=\"T\"") + "\r\n"), noList()},
      {"bkstart: a path of 300 bytes", "bkstart",
       put("nightly.bat", "a /b=\"" + longName + "\"\r\n"), listIs(kName + longName + "\r\n")},
      {"bkstart: a path of every control byte", "bkstart",
       put("nightly.bat", "a /b=\"" + controlBytes() + "\"\r\n"),
       listIs(kName + controlBytes() + "\r\n")},
      // bkreport: the stamp's first item, read as a number.
      {"bkreport: a stamp of one double quote", "bkreport", put("BATSTART", "\""),
       reportIs(Report::kWarning, kTenHours)},
      {"bkreport: a stamp of &H", "bkreport", put("BATSTART", "&H"),
       reportIs(Report::kWarning, kTenHours)},
      {"bkreport: a stamp of 10,000 digits", "bkreport",
       both(put("BATSTART", std::string(10000, '9')), put("ERRLIST.TMP", kName)),
       reportIs(Report::kAllEmpty, "Total backup time:")},
      {"bkreport: a stamp of garbage", "bkreport", put("BATSTART", "x" + garbage(4096, "\x1A\r,")),
       reportIs(Report::kWarning, kTenHours)},
      {"bkreport: a stamp that starts with 1Ah", "bkreport", put("BATSTART", "\x1A 36000 \r\n"),
       reportIs(Report::kUntouched)},
      // bkreport: the list.
      {"bkreport: a list that starts with 1Ah", "bkreport", put("ERRLIST.TMP", "\x1A" + kWholeList),
       reportIs(Report::kBareBox)},
      {"bkreport: 1Ah ends the list", "bkreport",
       put("ERRLIST.TMP", kName + "\x1A"
                                  "C:\\LOGS\\NIGHTLY.CLG\r\n"),
       reportIs(Report::kAllEmpty)},
      {"bkreport: a list of garbage after its name", "bkreport",
       put("ERRLIST.TMP", kName + garbage(4096, "\r\x1A*?") + "\x1A"),
       reportIs(Report::kNoVerdict)},
      {"bkreport: a batch name of 32750 bytes", "bkreport",
       put("ERRLIST.TMP", lineOf(32750, "N.BAT") + "\r\n"), reportIs(Report::kAllEmpty)},
      {"bkreport: a batch name of 32751 bytes", "bkreport",
       put("ERRLIST.TMP", lineOf(32751, "N.BAT") + "\r\n"), reportIs(Report::kBareBox)},
      {"bkreport: a path of 32750 bytes", "bkreport",
       put("ERRLIST.TMP", kName + lineOf(32750, ".DLG") + "\r\n"), reportIs(Report::kNoVerdict)},
      {"bkreport: a path of 32751 bytes", "bkreport",
       put("ERRLIST.TMP", kName + lineOf(32751, ".DLG") + "\r\n"), reportIs(Report::kNoVerdict)},
      // A name is never cut to fit, so a cut one never names another file.
      {"bkreport: a file name of 258 bytes", "bkreport",
       both(put(cut255, "x"), put("ERRLIST.TMP", kName + cut255 + "XYZ\r\n")),
       reportIs(Report::kNoVerdict)},
      {"bkreport: a path of 273 bytes", "bkreport",
       both(put(deepPath, "error: tape full"), put("ERRLIST.TMP", kName + deepPath + "\r\n")),
       reportIs(Report::kWarning, "1 error log file contains a message.")},
      {"bkreport: a path of every control byte", "bkreport",
       put("ERRLIST.TMP", kName + controlBytes().substr(1) + "\r\n"), reportIs(Report::kAllEmpty)},
  };
}

TEST(HostileContentsTest, EachInputGivesWhatTheReadingRulesMakeOfIt) {
  if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  const std::vector<HostileCase> cases = contentCases();
  // Results come back by index, so each fault can be matched to its case. The threads only read
  // `cases`.
  const std::vector<std::string> faults =
      parallelMap<std::string>(cases.size(), [&](size_t at) { return hostileFault(cases[at]); });
  // Checked after all runs, and with EXPECT, so one failure does not hide the others; an empty
  // string means no fault.
  for (size_t at = 0; at < cases.size(); ++at) EXPECT_EQ(faults[at], "") << cases[at].what;
}

// A million missing logs: each is looked for, none counts, and the run still ends soon.
TEST(HostileContentsTest, AListOfAMillionMissingLogsIsScannedToItsEnd) {
  if (support::fakeClockLibrary().empty()) GTEST_SKIP() << "libfaketime is not installed";
  std::string list = kName;
  // Each "M.DLG\r\n" is 7 bytes, so the list of about 7 MB is built without regrowing.
  list.reserve(kName.size() + 7 * 1000000);
  for (int i = 0; i < 1000000; ++i) list += "M.DLG\r\n";
  HostileCase c = {"bkreport: a million missing logs", "bkreport", put("ERRLIST.TMP", list),
                   reportIs(Report::kAllEmpty),        true,       60};
  EXPECT_EQ(hostileFault(c), "");
}

}  // namespace
}  // namespace faults
}  // namespace kestrel
