/*
 * Runs the file replacement against a real folder and judges it by what is left there. The fixture
 * makes a fresh root with one folder inside it; a test plants files, links or old temporaries,
 * replaces a file, then compares the folder's whole listing, so a temporary left behind fails it
 * as surely as a wrong content. Files that must stay untouched are put in the root beside the
 * folder, where they don't enter that listing. Two tests also begin a replacement under a name
 * they choose, to meet what the unnamed way of making files never would.
 */
#include "platform/posix/dos_files/replacement.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temporary_directory.h"

namespace kestrel {
namespace platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = support::makeTemporaryDirectory("kestrel_replace_file");
    // A failure here skips the test body, but TearDown still runs, hence its own check for an
    // empty root.
    ASSERT_FALSE(root_.empty());
    directory_ = root_ + "/textfiles";
    fs::create_directory(directory_);
  }
  void TearDown() override {
    if (!root_.empty()) fs::remove_all(root_);
  }

  static std::string contentOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static void put(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Hidden names are listed too, which is what lets a leftover temporary show.
  std::set<std::string> entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }
  // Looks at a link itself and not at its target: the tests tell a link from a plain file by this.
  static mode_t modeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
    return status.st_mode;
  }

  std::string root_;
  std::string directory_;
};

TEST_F(ReplaceFileTest, TheNewContentsReplaceTheOldWithMode0644WhateverTheUmask) {
  put(directory_ + "/kestrel_nightly.prom", "old contents\n");
  // An old mode unlike the one asked for, so that 0644 afterwards cannot have been carried over
  // from the old file.
  chmod((directory_ + "/kestrel_nightly.prom").c_str(), 0600);
  const mode_t previous = umask(077);
  const int failure = replaceFile(directory_, "kestrel_nightly.prom", "new\n", 0644);
  // The umask belongs to the whole process, so it is put back before an assertion can leave the
  // test.
  umask(previous);
  ASSERT_EQ(failure, 0);
  EXPECT_EQ(contentOf(directory_ + "/kestrel_nightly.prom"), "new\n");
  EXPECT_EQ(modeOf(directory_ + "/kestrel_nightly.prom") & 07777, 0644u);
  EXPECT_EQ(entries(), std::set<std::string>{"kestrel_nightly.prom"});

  // A file made where none stood before, as on a batch file's first night, is written
  // the same way.
  ASSERT_EQ(replaceFile(directory_, "kestrel_weekly.prom", "", 0644), 0);
  EXPECT_EQ(entries(), (std::set<std::string>{"kestrel_nightly.prom", "kestrel_weekly.prom"}));
}

// Where the file system makes no unnamed files, the new one is made under a temporary
// name: a link or a file planted there is neither followed nor taken over.
TEST_F(ReplaceFileTest, WhatIsPlantedAtTheTemporaryNameIsLeftAlone) {
  const std::string target = root_ + "/elsewhere";
  put(target, "not to be written\n");
  const std::string linked = temporaryName();
  const std::string planted = temporaryName();
  ASSERT_EQ(symlink(target.c_str(), (directory_ + "/" + linked).c_str()), 0);
  put(directory_ + "/" + planted, "a neighbour's\n");
  for (const std::string& name : {linked, planted}) {
    // Opened anew each round, because the replacement takes the directory over and closes it when
    // the start fails.
    const int directory = open(directory_.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(directory, 0);
    Replacement replacement;
    EXPECT_LT(beginNamedReplacement(directory, "kestrel_nightly.prom", name, 0600, &replacement),
              0);
    // Also shows that errno outlives the closing of the directory on the way out.
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(contentOf(target), "not to be written\n");
  EXPECT_TRUE(S_ISLNK(modeOf(directory_ + "/" + linked)));
  EXPECT_EQ(contentOf(directory_ + "/" + planted), "a neighbour's\n");
  EXPECT_EQ(entries(), (std::set<std::string>{linked, planted}));
}

// A temporary that a killed run left is removed by the next file written into its folder.
// Whatever only looks like one is left alone: one another program is writing, a link, a
// file linked in from elsewhere, a FIFO, another user's file, a name not of ours.
TEST_F(ReplaceFileTest, ATemporaryAKilledRunLeftIsRemovedAndNothingElse) {
  const std::string target = root_ + "/elsewhere";
  put(target, "not to be removed\n");
  const std::string left = temporaryName(), held = temporaryName(), linked = temporaryName(),
                    hardLinked = temporaryName(), fifo = temporaryName(),
                    anotherUsers = temporaryName();
  const std::string inDirectory = directory_ + "/";
  put(inDirectory + left, "killed half way\n");
  Replacement beingWritten;
  // Starting under a given name sweeps nothing, so the file left above still stands. The lock
  // taken here belongs to the open file description and not to the process: the sweep below,
  // though in this same process, opens the file again and is refused its read lock.
  const int writing = beginNamedReplacement(open(directory_.c_str(), O_RDONLY | O_DIRECTORY),
                                            "kestrel_weekly.prom", held, 0600, &beingWritten);
  ASSERT_GE(writing, 0);
  ASSERT_EQ(symlink(target.c_str(), (inDirectory + linked).c_str()), 0);
  // The second name brings the link count to 2, and only a file with a count of 1 may be removed.
  ASSERT_EQ(link(target.c_str(), (inDirectory + hardLinked).c_str()), 0);
  ASSERT_EQ(mkfifo((inDirectory + fifo).c_str(), 0600), 0);
  put(inDirectory + anotherUsers, "a neighbour's\n");
  // Only root can give a file away. Otherwise it stays this user's, unlocked, and is swept like
  // the first one.
  const bool asAnotherUser =
      geteuid() == 0 && chown((inDirectory + anotherUsers).c_str(), 65534, 65534) == 0;
  // One has 16 digits but in capitals, the other only 15; a temporary's name has exactly 16, in
  // 0-9 and a-f.
  const std::string upperCase = ".kestrel.0123456789ABCDEF", shorter = ".kestrel.0123456789abcde";
  put(inDirectory + upperCase, "");
  put(inDirectory + shorter, "");

  ASSERT_EQ(replaceFile(directory_, "kestrel_nightly.prom", "new\n", 0644), 0);
  std::set<std::string> kept = {
      "kestrel_nightly.prom", held, linked, hardLinked, fifo, upperCase, shorter};
  if (asAnotherUser) kept.insert(anotherUsers);
  EXPECT_EQ(entries(), kept);
  EXPECT_EQ(contentOf(target), "not to be removed\n");
  // The rename needs the temporary name, so it would fail had the sweep removed it.
  EXPECT_TRUE(completeReplacement(writing, &beingWritten)) << "the file being written was taken";
}

TEST_F(ReplaceFileTest, ALinkAtTheFileItselfIsReplacedNotWrittenThrough) {
  const std::string target = root_ + "/elsewhere";
  put(target, "not to be written\n");
  ASSERT_EQ(symlink(target.c_str(), (directory_ + "/kestrel_nightly.prom").c_str()), 0);
  ASSERT_EQ(replaceFile(directory_, "kestrel_nightly.prom", "new\n", 0644), 0);
  EXPECT_EQ(contentOf(target), "not to be written\n");
  EXPECT_TRUE(S_ISREG(modeOf(directory_ + "/kestrel_nightly.prom")));
  EXPECT_EQ(contentOf(directory_ + "/kestrel_nightly.prom"), "new\n");
}

TEST_F(ReplaceFileTest, AFailureSaysWhyAndLeavesNothingBehind) {
  EXPECT_EQ(replaceFile(root_ + "/missing", "kestrel_nightly.prom", "new\n", 0644), ENOENT);
  put(root_ + "/a_file", "");
  // The folder is opened with O_DIRECTORY, so a plain file is refused before anything is made.
  EXPECT_EQ(replaceFile(root_ + "/a_file", "kestrel_nightly.prom", "new\n", 0644), ENOTDIR);
  EXPECT_EQ(contentOf(root_ + "/a_file"), "");

  // A directory in the file's place cannot be renamed over.
  fs::create_directories(directory_ + "/kestrel_nightly.prom/inside");
  // The new file is already written and named when the rename fails, so the listing below shows
  // that its temporary name was dropped.
  EXPECT_NE(replaceFile(directory_, "kestrel_nightly.prom", "new\n", 0644), 0);
  EXPECT_EQ(entries(), std::set<std::string>{"kestrel_nightly.prom"});
}

TEST_F(ReplaceFileTest, TheTemporaryNameIsShortHiddenAndNoReaderOfPromFilesTakesIt) {
  const std::string first = temporaryName();
  const std::string second = temporaryName();
  EXPECT_NE(first, second);
  for (const std::string& name : {first, second}) {
    EXPECT_EQ(name.front(), '.') << name;
    EXPECT_NE(name.substr(name.size() - 5), ".prom") << name;
    // The stem's 9 characters and 16 digits make 25.
    EXPECT_LT(name.size(), 32u) << name;
  }
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
