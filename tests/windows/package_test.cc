// The ZIP as a Windows administrator meets it, under Wine: INSTALL.txt readable in
// Notepad and a console (CR LF line ends, at most 80 columns), and its install steps
// followed: the programs unpacked into C:\Tools\kestrel, that folder put on the user's
// own Path with the reg lines INSTALL.txt gives (the user has no Path yet, or has one),
// and a batch file elsewhere finding them there. The package is the one
// scripts/windows-test.sh built with the README's lines (KESTREL_WINDOWS_PACKAGE).

#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/windows/wine_run.h"

namespace kestrel {
namespace windows {
namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = R"(C:\Tools\kestrel)";

class PackageTest : public WineTest {
 protected:
  void SetUp() override {
    WineTest::SetUp();
    if (!setUpWentOn()) return;
    const char* zip = getenv("KESTREL_WINDOWS_PACKAGE");
    if (zip == nullptr) GTEST_SKIP() << "no KESTREL_WINDOWS_PACKAGE";
    tools_ = folder("Tools");
    const support::RunOutcome unpacked = support::runCommand(
        {"/usr/bin/python3", "-c",
         "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zip,
         tools_ + "/kestrel"},
        root_, {{"PATH", "/usr/bin:/bin"}}, 30);
    ASSERT_EQ(unpacked.exitStatus, 0) << unpacked.errors;
    tools_link_ = fs::path(wine_.prefix) / "drive_c" / "Tools";
    fs::create_directory_symlink(tools_, tools_link_);
    install_ = fileContent(tools_ + "/kestrel/INSTALL.txt");
  }
  void TearDown() override {
    if (!tools_link_.empty()) {
      exactly("reg delete HKCU\\Environment /v Path /f");
      fs::remove(tools_link_);
    }
    WineTest::TearDown();
  }

  // A command line as a person types it at cmd's prompt.
  support::RunOutcome exactly(const std::string& line) {
    return support::runCommand(
        {"/usr/bin/wine", wine_.binDirectory + "/start_exactly.exe", "cmd /c " + line}, root_,
        wineVariables(wine_), 60);
  }

  // The lines of INSTALL.txt that start with `start`, indented as a command is.
  std::vector<std::string> commandsStarting(const std::string& start) {
    std::vector<std::string> found;
    std::istringstream lines(install_);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("  " + start, 0) == 0) found.push_back(line.substr(2));
    }
    return found;
  }

  // The user's own Path as `reg query` shows it: what follows its type; empty for none.
  std::string usersPath() {
    const support::RunOutcome query = exactly("reg query HKCU\\Environment /v Path");
    for (const std::string& type : {std::string("REG_EXPAND_SZ"), std::string("REG_SZ")}) {
      const size_t at = query.output.find(type + " ");
      if (at == std::string::npos) continue;
      const size_t value = query.output.find_first_not_of(' ', at + type.size());
      return query.output.substr(value, query.output.find('\r', value) - value);
    }
    return "";
  }

  std::string tools_;
  fs::path tools_link_;
  std::string install_;
};

TEST_F(PackageTest, InstallTxtHasCrLfLineEndsAndAtMostEightyColumns) {
  ASSERT_NE(install_, "(missing)");
  size_t start = 0;
  int number = 1;
  for (size_t end; (end = install_.find('\n', start)) != std::string::npos; start = end + 1) {
    ASSERT_GT(end, start) << "line " << number << " ends in a bare LF";
    EXPECT_EQ(install_[end - 1], '\r') << "line " << number << " ends in a bare LF";
    EXPECT_LE(end - 1 - start, 80u) << "line " << number;
    ++number;
  }
  EXPECT_EQ(start, install_.size()) << "the last line has no line end";
}

// The reader's two cases: no Path of their own (the folder alone), or one (the folder
// behind it). The machine's Path is never copied into the user's, and a batch file in
// another folder finds both programs.
TEST_F(PackageTest, TheInstallStepsPutTheFolderOnTheUsersOwnPath) {
  const std::vector<std::string> queries = commandsStarting("reg query");
  const std::vector<std::string> adds = commandsStarting("reg add");
  ASSERT_EQ(queries.size(), 1u) << install_;
  ASSERT_EQ(adds.size(), 2u) << install_;
  const struct {
    std::string before;  // the user's Path before, empty for none
    std::string after;
  } cases[] = {{"", kFolder}, {R"(C:\Other)", std::string(R"(C:\Other;)") + kFolder}};
  for (const auto& c : cases) {
    exactly("reg delete HKCU\\Environment /v Path /f");
    if (!c.before.empty()) {
      exactly("reg add HKCU\\Environment /v Path /t REG_EXPAND_SZ /d " + c.before + " /f");
    }
    ASSERT_EQ(usersPath(), c.before);
    const bool none = exactly(queries[0]).exitStatus != 0;
    EXPECT_EQ(none, c.before.empty());
    std::string add = none ? adds[0] : adds[1];
    if (!none) add.replace(add.find("OLD"), 3, usersPath());
    ASSERT_EQ(exactly(add).exitStatus, 0) << add;
    EXPECT_EQ(usersPath(), c.after);

    const std::string elsewhere = folder("elsewhere" + std::to_string(c.before.size()));
    writeFile(elsewhere + "/nightly.bat",
              "@echo off\r\nbkstart\r\nREM x /b=\"NIGHTLY.DLG\"\r\nbkreport\r\n");
    const support::RunOutcome run = runCmd(wine_, elsewhere, "nightly.bat", {});
    EXPECT_EQ(fileContent(elsewhere + "/ERRLIST.TMP"), "nightly.bat\r\nNIGHTLY.DLG\r\n")
        << run.output << run.errors;
    EXPECT_NE(run.output.find("All error log files are empty."), std::string::npos)
        << run.output << run.errors;
  }
}

}  // namespace
}  // namespace windows
}  // namespace kestrel
