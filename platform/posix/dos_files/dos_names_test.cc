#include "platform/posix/dos_files/dos_names.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch_directory.h"

namespace kestrel {
namespace platform {
namespace {

class DosNamesTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    makeFile("EXACT.TXT");
    makeFile("exact.txt");
    makeFile("notes.txt");
    for (const char* variant : {"mixed.txt", "Mixed.txt", "MIxed.txt", "mIXED.txt"}) {
      makeFile(variant);
    }
    makeDirectory("sub/Inner");
    makeFile("sub/Inner/deep.txt");
    makeFile("caf\x82.txt");
    makeFile("abcdefghijklmnopqrstuvwxyz.txt");
    makeFile("ABCDEFGHIJKLMNOPQRSTUVWXYZ.BAT");
    mapDrive('K', hostPath("sub"));
    mapDrive('R', "sub/");
    mapDrive('Q', "");
  }

  static void makeFileHere(const std::string& name) { std::ofstream(name) << ""; }

  // The host path a name resolves to, or "" when it fails.
  std::string resolved(const std::string& name, DosStatus* status) {
    HostName host;
    *status = resolveDosName(name.c_str(), &host);
    return status->ok() ? host.path() : "";
  }
};

struct ResolutionCase {
  const char* name;
  DosStatus status;
  // What the host is handed: relative to the current directory, or under the scratch
  // directory where it starts with "~/".
  const char* hostPath;
};

TEST_F(DosNamesTest, ResolvesEachComponentIgnoringCase) {
  const DosStatus ok = DosStatus::success();
  const ResolutionCase cases[] = {
      {"EXACT.TXT", ok, "./EXACT.TXT"},
      {"NOTES.TXT", ok, "./notes.txt"},
      {"MIXED.TXT", ok, "./MIxed.txt"},  // byte order decides among case variants
      {"SUB\\INNER\\DEEP.TXT", ok, "./sub/Inner/deep.txt"},
      {"SUB/INNER/DEEP.TXT", ok, "./sub/Inner/deep.txt"},
      {"SUB\\\\INNER//DEEP.TXT", ok, "./sub/Inner/deep.txt"},
      {"SUB\\..\\NOTES.TXT", ok, "./sub/../notes.txt"},
      {".\\NOTES.TXT", ok, "././notes.txt"},
      {"SUB\\", ok, "./sub/"},
      {"ABSENT.TXT", ok, "./ABSENT.TXT"},  // left for the host to miss, or to create
      {"CAF\x82.TXT", ok, "./caf\x82.txt"},
      {"CAF\x90.TXT", ok, "./CAF\x90.TXT"},                                        // only a-z fold
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.TXT", ok, "./abcdefghijklmnopqrstuvwxyz.txt"},  // every letter
      {"abcdefghijklmnopqrstuvwxyz.bat", ok, "./ABCDEFGHIJKLMNOPQRSTUVWXYZ.BAT"},
      {"NOWHERE\\DEEP.TXT", DosStatus::dosError(3), nullptr},
      {"SUB\\NOWHERE\\DEEP.TXT", DosStatus::dosError(3), nullptr},
      {"NOTES.TXT\\DEEP.TXT", DosStatus::dosError(3), nullptr},
      {"Q:NOTES.TXT", DosStatus::dosError(15), nullptr},
      {"K:INNER\\DEEP.TXT", ok, "~/sub/Inner/deep.txt"},
      {"K:\\INNER\\DEEP.TXT", ok, "~/sub/Inner/deep.txt"},
      {"K:", ok, "~/sub/"},
      {"R:INNER\\DEEP.TXT", ok, "./sub/Inner/deep.txt"},
  };
  for (const ResolutionCase& c : cases) {
    SCOPED_TRACE(c.name);
    DosStatus status;
    std::string path = resolved(c.name, &status);
    EXPECT_EQ(status, c.status);
    std::string expected = c.hostPath ? c.hostPath : "";
    if (expected.rfind("~/", 0) == 0) expected = hostPath(expected.substr(2));
    EXPECT_EQ(path, expected);
  }
}

// Names in the current directory go to the host relative to it, so they name the files of
// the directory the process is in, whatever its path is called now and however long.
TEST_F(DosNamesTest, NamesBelowTheCurrentDirectoryStayRelativeToIt) {
  DosStatus status;
  ASSERT_EQ(resolved("NOTES.TXT", &status), "./notes.txt");
  ASSERT_EQ(chdir(hostPath("sub").c_str()), 0);
  forgetCurrentDirectory();
  EXPECT_EQ(resolved("INNER\\DEEP.TXT", &status), "./Inner/deep.txt");

  // A folder renamed under the run: its files are still the ones found.
  ASSERT_EQ(rename(hostPath("sub").c_str(), hostPath("moved").c_str()), 0);
  const std::string found = resolved("INNER\\DEEP.TXT", &status);
  EXPECT_EQ(access(found.c_str(), F_OK), 0) << found;

  // A path far longer than the host takes whole.
  std::string below;
  for (int depth = 0; depth < 40; ++depth) {
    const std::string step(200, static_cast<char>('a' + depth % 26));
    ASSERT_EQ(mkdir(step.c_str(), 0755), 0);
    ASSERT_EQ(chdir(step.c_str()), 0);
  }
  forgetCurrentDirectory();
  makeFileHere("deep.txt");
  EXPECT_EQ(resolved("DEEP.TXT", &status), "./deep.txt");
  EXPECT_EQ(status, DosStatus::success());
}

TEST_F(DosNamesTest, LeadingSeparatorStartsAtHostRoot) {
  std::string name = root_ + "/NOTES.TXT";
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c == '/' ? '\\' : (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  });
  DosStatus status;
  EXPECT_EQ(resolved(name, &status), hostPath("notes.txt"));
  EXPECT_EQ(status, DosStatus::success());
}

// A name missed once is found once the file appears, whether or not the directory's
// time had settled before it was first read.
TEST_F(DosNamesTest, FindsFileThatAppearsAfterAMiss) {
  for (bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "settled directory" : "recently changed directory");
    std::string directory = settled ? "old" : "new";
    makeDirectory(directory);
    if (settled) {
      timespec hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
      ASSERT_EQ(utimensat(AT_FDCWD, hostPath(directory).c_str(), hourAgo, 0), 0);
    }
    std::string name = settled ? "OLD\\LATE.TXT" : "NEW\\LATE.TXT";
    DosStatus status;
    EXPECT_EQ(resolved(name, &status), "./" + directory + "/LATE.TXT");

    makeFile(directory + "/late.txt");
    EXPECT_EQ(resolved(name, &status), "./" + directory + "/late.txt");
  }
}

// How often the directory that `watch` watches was opened since the last look.
int opensSeen(int watch) {
  int opens = 0;
  alignas(inotify_event) char events[4096];
  for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
    for (char* at = events; at < events + got;) {
      const inotify_event* event = reinterpret_cast<const inotify_event*>(at);
      if ((event->mask & IN_OPEN) != 0 && event->len == 0) ++opens;  // the directory itself
      at += sizeof(inotify_event) + event->len;
    }
  }
  return opens;
}

// A long list of names in one big directory reads the directory once, not once a name
// (bench/ times it).
TEST_F(DosNamesTest, ManyNamesInOneBigDirectoryReadItOnce) {
  constexpr int kFiles = 2000;
  makeDirectory("big");
  std::vector<std::string> dosNames;
  std::vector<std::string> hostNames;
  for (int i = 0; i < kFiles; ++i) {
    char host[32];
    char dos[32];
    snprintf(host, sizeof host, "file%06d.dat", i);
    snprintf(dos, sizeof dos, "BIG\\FILE%06d.DAT", i);
    makeFile(std::string("big/") + host);
    hostNames.push_back(host);
    dosNames.push_back(dos);
  }
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, hostPath("big").c_str(), IN_OPEN), 0);

  int wrong = 0;
  int opens = 0;
  for (int i = 0; i < kFiles; ++i) {
    HostName host;
    if (!resolveDosName(dosNames[i].c_str(), &host).ok() || host.file != hostNames[i]) ++wrong;
    opens += opensSeen(watch);  // taken each time: the same event twice in a row is one
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(opens, 1);
  close(watch);
}

// Another program writing into the folder all the while (a log made every moment) costs
// a miss no new reading of a big directory: found changed once, the folder is read once
// more and watched from then on, and the kernel tells what changed. What it tells is
// taken, every spelling included, and a rename as well as a create.
TEST_F(DosNamesTest, AFolderThatKeepsChangingIsReadTwiceAtMost) {
  makeDirectory("busy");
  for (int i = 0; i < 500; ++i) makeFile("busy/old" + std::to_string(i));
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, hostPath("busy").c_str(), IN_OPEN), 0);
  DosStatus status;
  int opens = 0;
  for (int i = 0; i < 50; ++i) {
    makeFile("busy/new" + std::to_string(i));
    EXPECT_EQ(resolved("BUSY\\MISSING" + std::to_string(i), &status),
              "./busy/MISSING" + std::to_string(i));
    opens += opensSeen(watch);
  }
  EXPECT_EQ(opens, 2);

  makeFile("busy/Late.Log");
  EXPECT_EQ(resolved("BUSY\\LATE.LOG", &status), "./busy/Late.Log");
  makeFile("busy/late.log");
  EXPECT_EQ(resolved("BUSY\\LATE.LOG", &status), "./busy/Late.Log");  // byte order first
  // A log moved into place is told as well, from outside the folder or from another name
  // in it.
  makeFile("Outside.Log");
  ASSERT_EQ(rename(hostPath("Outside.Log").c_str(), hostPath("busy/Moved.Log").c_str()), 0);
  EXPECT_EQ(resolved("BUSY\\MOVED.LOG", &status), "./busy/Moved.Log");
  EXPECT_EQ(opensSeen(watch), 0);
  ASSERT_EQ(rename(hostPath("busy/old3").c_str(), hostPath("busy/Renamed.Log").c_str()), 0);
  EXPECT_EQ(resolved("BUSY\\RENAMED.LOG", &status), "./busy/Renamed.Log");
  EXPECT_EQ(resolved("BUSY\\OLD3", &status), "./busy/OLD3");
  opensSeen(watch);
  // A removal is told too: the next miss reads the folder again for another spelling.
  ASSERT_EQ(unlink(hostPath("busy/old7").c_str()), 0);
  makeFile("busy/Gone.Log");
  ASSERT_EQ(unlink(hostPath("busy/Gone.Log").c_str()), 0);
  EXPECT_EQ(resolved("BUSY\\GONE.LOG", &status), "./busy/GONE.LOG");
  EXPECT_EQ(opensSeen(watch), 1);
  close(watch);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
