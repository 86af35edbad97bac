/*
 * Pins down how a command line is turned into a request and what text answers it. Command lines
 * are built from argument lists by a support helper and passed as strings, so the process's own
 * arguments play no part. The answers are checked as returned strings, without printing or ending
 * the process.
 */
#include "platform/posix/process/information_request.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/command_line.h"

namespace kestrel {
namespace platform {
namespace {

using support::commandLine;

TEST(InformationRequestTest, TheFirstOfHelpOrVersionIsTheRequest) {
  // Options must match in full and in case, so "-hx", "--HELP" and "--help=x" ask for nothing. The
  // scan starts after the program's name, which is why a lone "--help" is no request.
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
    std::string shown;
    // The brackets keep empty arguments and the gaps between arguments visible in a failure
    // message.
    for (const std::string& argument : c.arguments) shown += "[" + argument + "]";
    EXPECT_EQ(informationRequestOf(commandLine(c.arguments)), c.request) << shown;
  }
}

TEST(InformationRequestTest, UsageSaysWhatTheProgramIsFor) {
  const std::string usage =
      answerTo(InformationRequest::kUsage, "bkreport", "Draws the report.\nAnd more.\n");
  EXPECT_EQ(usage,
            "Usage: bkreport [-h | --help | --version]\nDraws the report.\nAnd more.\n"
            "It takes no other arguments and ignores any it is given. See bkreport(1).\n");
}

TEST(InformationRequestTest, TheVersionIsOneLine) {
  const std::string version = answerTo(InformationRequest::kVersion, "bkreport", "");
  EXPECT_EQ(version.rfind("bkreport (KESTREL) ", 0), 0u);
  // The first line break must also be the last character, so the text has exactly one line.
  EXPECT_EQ(version.find('\n'), version.size() - 1);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
