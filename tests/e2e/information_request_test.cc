/*
 * Checks how bkstart and bkreport answer --help, -h and --version, and that bkstart does its
 * normal work when given arguments it does not know. The programs are started directly with
 * runCommand, and their exit status, output and the work directory's contents are examined
 * afterwards. An answered request must leave that directory empty, whereas ignored arguments must
 * still lead to a stamp file.
 */
#include <dirent.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/work_directory.h"

namespace kestrel {
namespace e2e {
namespace {

using support::programPath;
using support::runCommand;
using support::RunOutcome;

class InformationRequestTest : public WorkDirectoryTest {
 protected:
  // Lists hidden entries too, so a stray temporary file with a leading dot would also be noticed.
  std::vector<std::string> filesInDirectory() const {
    std::vector<std::string> names;
    DIR* listing = opendir(directory_.c_str());
    // A directory that cannot be opened yields one made-up name, because an empty result would
    // pass the caller's check that no file was touched.
    if (listing == nullptr) return {"(unreadable)"};
    while (const dirent* entry = readdir(listing)) {
      // The name is copied at once, since the next readdir call may overwrite the entry.
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(listing);
    return names;
  }
};

// The '@' in an expected start stands for the program's name and is replaced for each program. The
// last case shows that the first request on the command line wins, even behind another word:
// --version is answered and the later --help is not.
TEST_F(InformationRequestTest, HelpAndVersionAnswerAndTouchNoFile) {
  const struct {
    std::vector<std::string> arguments;
    std::string start;  // how the answer starts
  } cases[] = {
      {{"--help"}, "Usage: @ [-h | --help | --version]\n"},
      {{"-h"}, "Usage: @ [-h | --help | --version]\n"},
      {{"--version"}, "@ (KESTREL) " KESTREL_VERSION "\n"},
      {{"nightly", "--version", "--help"}, "@ (KESTREL) " KESTREL_VERSION "\n"},
  };
  for (const std::string program : {"bkstart", "bkreport"}) {
    for (const auto& c : cases) {
      std::vector<std::string> command = {programPath(program)};
      command.insert(command.end(), c.arguments.begin(), c.arguments.end());
      std::string start = c.start;
      start.replace(start.find('@'), 1, program);
      RunOutcome outcome = runCommand(command, directory_, {{"KESTREL_SCREEN", screenPath_}}, 10);
      EXPECT_EQ(outcome.exitStatus, 0);
      // rfind with position 0 can match only at the very beginning, so this is a starts-with test;
      // the rest of the help text may change freely.
      EXPECT_EQ(outcome.output.rfind(start, 0), 0u) << program << " " << c.arguments[0] << "\n"
                                                    << outcome.output;
      EXPECT_EQ(outcome.errors, "");
      EXPECT_TRUE(filesInDirectory().empty()) << program << " " << c.arguments[0];
    }
  }
}

// The name is the one the program was started by, not that of whatever file the kernel
// ran: the loader's, or the target of a link.
TEST_F(InformationRequestTest, TheAnswerNamesTheProgramAsItWasStarted) {
  const std::string link = directory_ + "/nightly-start";
  // The link has a name of its own, so an answer of "bkstart" would show that the name was taken
  // from the file behind the link.
  ASSERT_EQ(symlink(programPath("bkstart").c_str(), link.c_str()), 0);
  RunOutcome linked = runCommand({link, "--version"}, directory_, {}, 10);
  EXPECT_EQ(linked.output, "nightly-start (KESTREL) " KESTREL_VERSION "\n");

  for (const char* loader : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1"}) {
    // A machine has at most the loaders of its own architectures, so an absent one is passed over.
    // Started this way, the file the kernel runs is the loader, and the program is merely its
    // argument.
    if (access(loader, X_OK) != 0) continue;
    RunOutcome loaded =
        runCommand({loader, programPath("bkreport"), "--version"}, directory_, {}, 10);
    EXPECT_EQ(loaded.output, "bkreport (KESTREL) " KESTREL_VERSION "\n") << loader;
  }
}

// Each program's usage says what it is for.
TEST_F(InformationRequestTest, TheUsageSaysWhatEachProgramDoes) {
  const struct {
    const char* program;
    std::vector<std::string> phrases;
  } cases[] = {
      {"bkstart", {"The first command of a backup batch file", "ERRLIST.TMP", "See bkstart(1)."}},
      {"bkreport",
       {"The last command of a backup batch file", "KESTREL_EXIT_STATUS=1",
        "KESTREL_METRICS_DIR=DIR", "See bkreport(1)."}},
  };
  for (const auto& c : cases) {
    const RunOutcome outcome = runCommand({programPath(c.program), "--help"}, directory_, {}, 10);
    for (const std::string& phrase : c.phrases) {
      EXPECT_NE(outcome.output.find(phrase), std::string::npos) << c.program << ": " << phrase;
    }
  }
  // The variable belongs to bkreport alone, so bkstart's usage must not promise it.
  const RunOutcome start = runCommand({programPath("bkstart"), "--help"}, directory_, {}, 10);
  EXPECT_EQ(start.output.find("KESTREL_EXIT_STATUS"), std::string::npos);
}

TEST_F(InformationRequestTest, OtherArgumentsAreIgnored) {
  platform::ScreenImage image = platform::blankScreenImage(25, 80);
  // Rows count from 0 here, so 24 is the last of 25. The row above it is blank and names no
  // existing batch file, yet the stamp is still due.
  image.cursorRow = 24;
  showScreen(image);
  // Options are matched by exact case, so --HELP is no request. Silence together with a stamp
  // shows that the normal run took place.
  RunOutcome outcome = runCommand({programPath("bkstart"), "-x", "/?", "--HELP"}, directory_,
                                  {{"KESTREL_SCREEN", screenPath_}}, 10);
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(outcome.output + outcome.errors, "");
  EXPECT_TRUE(contents("BATSTART").has_value());
}

}  // namespace
}  // namespace e2e
}  // namespace kestrel
