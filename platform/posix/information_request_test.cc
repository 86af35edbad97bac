/*
 * Checks which request a command line makes and which text answers it. The first test sends whole
 * argument lists through commandLine to informationRequestOf; the other two skip parsing and hand
 * answerTo a request and a program name. The wording can therefore change without touching the
 * table of arguments.
 */
#include "platform/posix/information_request.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_line.h"

namespace kestrel {
namespace platform {
namespace {

using support::commandLine;

// Arguments match whole and in exact case, so "-hx", "--HELP" and "--help=x" ask for nothing. An
// unrelated argument such as "A:" does not end the search, and an empty list is accepted as no
// request.
TEST(InformationRequestTest, TheFirstOfHelpOrVersionIsTheRequest) {
  const struct {
    std::vector<std::string> arguments;
    InformationRequest request;
  } cases[] = {
      {{"bkstart", "--help"}, InformationRequest::kUsage},
      {{"bkstart", "--version"}, InformationRequest::kVersion},
      {{"bkreport", "A:", "--help", "--version"}, InformationRequest::kUsage},
      {{"bkreport", "--version", "--help"}, InformationRequest::kVersion},
      {{"bkstart"}, InformationRequest::kNone},
      {{"bkstart", "-h"}, InformationRequest::kUsage},
      {{"bkstart", "-hx"}, InformationRequest::kNone},
      {{"bkstart", "--HELP"}, InformationRequest::kNone},
      {{"bkstart", "--help=x"}, InformationRequest::kNone},
      {{"bkstart", "-V"}, InformationRequest::kNone},
      {{"bkstart", "/?"}, InformationRequest::kNone},
      {{"bkstart", ""}, InformationRequest::kNone},
      {{"--help"}, InformationRequest::kNone},  // the program's own name
      {{}, InformationRequest::kNone},
  };
  for (const auto& c : cases) {
    // The brackets make an empty argument visible on failure: {"bkstart", ""} shows as
    // [bkstart][].
    std::string shown;
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(informationRequestOf(commandLine(c.arguments)), c.request) << shown;
  }
}

TEST(InformationRequestTest, UsageSaysWhatEachProgramDoes) {
  const std::string start = answerTo(InformationRequest::kUsage, "bkstart");
  const std::string report = answerTo(InformationRequest::kUsage, "bkreport");
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(start.rfind("Usage: bkstart [-h | --help | --version]\n", 0), 0u);
  EXPECT_NE(start.find("first command"), std::string::npos);
  EXPECT_NE(start.find("ERRLIST.TMP"), std::string::npos);
  EXPECT_EQ(report.rfind("Usage: bkreport [-h | --help | --version]\n", 0), 0u);
  EXPECT_NE(report.find("last command"), std::string::npos);
  EXPECT_NE(report.find("KESTREL_EXIT_STATUS=1"), std::string::npos);
  EXPECT_NE(report.find("KESTREL_METRICS_DIR=DIR"), std::string::npos);
  // The exit status variable belongs to bkreport's usage alone.
  EXPECT_EQ(start.find("KESTREL_EXIT_STATUS"), std::string::npos);
  EXPECT_NE(report.find("See bkreport(1).\n"), std::string::npos);
}

TEST(InformationRequestTest, TheVersionIsOneLine) {
  const std::string version = answerTo(InformationRequest::kVersion, "bkreport");
  EXPECT_EQ(version.rfind("bkreport (KESTREL) ", 0), 0u);
  // The first line end is also the last character: one line, and a finished one.
  EXPECT_EQ(version.find('\n'), version.size() - 1);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
