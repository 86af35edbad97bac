/*
 * Exercises the DOS-style file calls (open, create, read, write, seek, device information, close)
 * on real files, links, FIFOs, sockets and device nodes in a scratch folder. The fixture lays out
 * the same small folder before each test; names go in with DOS spelling, and the outcome is
 * checked both through handles and on the host side with hostPath and contentOf. Tables and loops
 * pick one of the three opens through callOn, so one expectation can cover several calls. Content
 * written through a handle from openFile shows under its name only once the handle is closed, so
 * checks of the result must follow closeHandle. Tests in which an open or a write could block hold
 * a HangGuard.
 */
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"
#include "tests/support/own_devices.h"
#include "tests/support/scratch_directory.h"

// In this file:
//   The calls under test: the three opens, and a scratch folder to make them in.
//   Names: what DOS answers for each name, a created file's spelling, a read-only file.
//   Devices: FIFOs, sockets and the null device, none of which makes a call wait.
//   What is written: only a plain file, cut and positioned as DOS does it.
//   Short writes: a full disk, a full pipe, a pipe whose reader left.
//   Handles: a file is no device, a handle keeps its direction, a closed one is gone.

namespace kestrel {
namespace platform {
namespace {

// ---- The calls under test -------------------------------------------------------

const DosStatus kOk = DosStatus::success();

// A new value needs a case in both nameOf and callOn, since neither switch has a default.
enum class Call { kOpenForReading, kOpenForWriting, kCreate };

const char* nameOf(Call call) {
  switch (call) {
    case Call::kOpenForReading:
      return "open for reading";
    case Call::kOpenForWriting:
      return "open for writing";
    case Call::kCreate:
      return "create";
  }
  return "";
}

// Access matters only for the two opens; createFile takes none. The handle is filled in, or left
// alone, by the call underneath.
DosStatus callOn(Call call, const char* name, uint16_t* handle) {
  switch (call) {
    case Call::kOpenForReading:
      return openFile(name, Access::kReadOnly, handle);
    case Call::kOpenForWriting:
      return openFile(name, Access::kWriteOnly, handle);
    case Call::kCreate:
      return createFile(name, handle);
  }
  // No test expects a critical error, so a Call without a case of its own fails its test here.
  return DosStatus::criticalError(12);
}

// A call that blocks ends the test binary instead of hanging it.
class HangGuard {
 public:
  // SIGALRM ends the process by default, so a call stuck for ten seconds stops the whole run.
  HangGuard() { alarm(10); }
  // Cancels the pending alarm so that later tests are not cut off by it. A process has one alarm,
  // so guards must not be nested: the inner one would disarm the outer.
  ~HangGuard() { alarm(0); }
};

class DosFilesTest : public ScratchDirectoryTest {
 protected:
  void SetUp() override {
    ScratchDirectoryTest::SetUp();
    // Lower case on the host, while the tests ask for NOTES.TXT, so opening it also needs the
    // match without regard to case. The seek tests count on its six bytes.
    makeFile("notes.txt", "abcdef");
    makeDirectory("sub");
    // Names on Q: are expected to end with error 15, for opening and creating alike.
    mapDrive('Q', "");
  }

  // GoogleTest's fatal assertions need a void function, so a failed open is only recorded here and
  // the test goes on with whatever the handle holds.
  uint16_t opened(const char* name, Access access) {
    uint16_t handle = 0;
    EXPECT_EQ(openFile(name, access, &handle), kOk) << name;
    return handle;
  }

  // Reads from the handle's current position, not from the start, in pieces of up to 64 bytes. A
  // failing read ends the loop just as the end of the file does, so the result alone does not tell
  // them apart.
  std::string readAll(uint16_t handle) {
    std::string content;
    char buffer[64];
    uint16_t got = 0;
    while (readHandle(handle, buffer, sizeof buffer, &got).ok() && got > 0) {
      content.append(buffer, got);
    }
    return content;
  }

  uint16_t deviceWord(uint16_t handle) {
    uint16_t information = 0;
    EXPECT_EQ(deviceInformation(handle, &information), kOk);
    return information;
  }
};

// ---- Names ----------------------------------------------------------------------

struct FailureCase {
  const char* name;
  Call call;
  DosStatus status;
};

TEST_F(DosFilesTest, ReportsWhatDosReportsForNamesItCannotUse) {
  const FailureCase cases[] = {
      {"ABSENT.TXT", Call::kOpenForReading, DosStatus::dosError(2)},
      {"ABSENT.TXT", Call::kOpenForWriting, DosStatus::dosError(2)},
      {"NOWHERE\\X.TXT", Call::kOpenForReading, DosStatus::dosError(3)},
      {"NOWHERE\\X.TXT", Call::kCreate, DosStatus::dosError(3)},
      {"NOTES.TXT\\X.TXT", Call::kOpenForWriting, DosStatus::dosError(3)},
      {"NOTES.TXT\\X.TXT", Call::kCreate, DosStatus::dosError(3)},
      {"NOTES.TXT\\", Call::kOpenForReading, DosStatus::dosError(3)},
      {"Q:NOTES.TXT", Call::kOpenForReading, DosStatus::dosError(15)},
      {"Q:NEW.TXT", Call::kCreate, DosStatus::dosError(15)},
      {"SUB", Call::kOpenForReading, DosStatus::dosError(5)},
      {"SUB", Call::kOpenForWriting, DosStatus::dosError(5)},
      {"SUB", Call::kCreate, DosStatus::dosError(5)},
      {"SUB\\", Call::kOpenForReading, DosStatus::dosError(5)},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(std::string(nameOf(c.call)) + " " + c.name);
    uint16_t handle = 0;
    EXPECT_EQ(callOn(c.call, c.name, &handle), c.status);
  }
  // Creating NOTES.TXT\X.TXT must not touch the file that stands where a folder was expected.
  EXPECT_EQ(contentOf("notes.txt"), "abcdef");
}

// Names found through a directory's listing (lower case on the host) or opened as given
// before anything is looked at: each still ends as DOS would end it.
TEST_F(DosFilesTest, NameOpenedBeforeItIsLookedAtEndsWithItsOwnCode) {
  makeDirectory("logs/inner");
  makeFile("logs/night.dlg", "msg");
  makeDirectory("exact/DIR");
  makeFile("exact/NIGHT.DLG", "");
  // The target is relative to logs, where nothing has that name. Opened for reading, such a link
  // counts as a missing file, error 2; opened for writing, a dangling link is refused with 5.
  ASSERT_EQ(symlink("nowhere", hostPath("logs/dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(hostPath("logs/fifo").c_str(), 0644), 0);
  // The rows run in order within one process, so the repeated first row asks for the same name
  // again after an earlier lookup in that folder.
  const struct {
    const char* name;
    DosStatus status;
    const char* content;  // for a name that opens
  } cases[] = {
      {"LOGS\\NIGHT.DLG", kOk, "msg"},  // read through the listing, which comes first
      {"LOGS\\NIGHT.DLG", kOk, "msg"},
      {"LOGS\\ABSENT.DLG", DosStatus::dosError(2), nullptr},
      {"LOGS\\INNER", DosStatus::dosError(5), nullptr},
      {"LOGS\\DANGLING", DosStatus::dosError(2), nullptr},
      {"LOGS\\FIFO", kOk, ""},
      {"LOGS\\NOWHERE\\X.DLG", DosStatus::dosError(3), nullptr},
      {"EXACT\\NIGHT.DLG", kOk, ""},  // there as given: its directory is never read
      {"EXACT\\DIR", DosStatus::dosError(5), nullptr},
      {"EXACT\\ABSENT.DLG", DosStatus::dosError(2), nullptr},
  };
  HangGuard guard;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    uint16_t handle = 0;
    ASSERT_EQ(openFile(c.name, Access::kReadOnly, &handle), c.status);
    // Null content marks a row whose open must fail, so there is no handle to read or close. An
    // empty string is different: the open succeeds and the read finds nothing.
    if (c.content == nullptr) continue;
    EXPECT_EQ(readAll(handle), c.content);
    EXPECT_EQ(closeHandle(handle), kOk);
  }
}

TEST_F(DosFilesTest, CreatedFileTakesTheUpperCaseNameAndIsFoundAgain) {
  uint16_t handle = 0;
  // Looking for the name before it exists matters: the later open must find the new file even
  // though an earlier lookup missed it.
  ASSERT_EQ(openFile("ERRLIST.TMP", Access::kReadOnly, &handle), DosStatus::dosError(2));
  ASSERT_EQ(createFile("ERRLIST.TMP", &handle), kOk);
  uint16_t written = 0;
  EXPECT_EQ(writeHandle(handle, "abc", 3, &written), kOk);
  EXPECT_EQ(closeHandle(handle), kOk);

  EXPECT_EQ(contentOf("ERRLIST.TMP"), "abc");
  handle = opened("ERRLIST.TMP", Access::kReadOnly);
  EXPECT_EQ(readAll(handle), "abc");
  EXPECT_EQ(closeHandle(handle), kOk);
}

TEST_F(DosFilesTest, CreatingOverACaseVariantEmptiesThatFile) {
  makeFile("errlist.tmp", "old");
  uint16_t handle = 0;
  ASSERT_EQ(createFile("ERRLIST.TMP", &handle), kOk);
  EXPECT_EQ(closeHandle(handle), kOk);
  EXPECT_EQ(contentOf("errlist.tmp"), "");
  // Relies on a host file system that tells case apart; elsewhere the upper-case name would find
  // errlist.tmp itself.
  EXPECT_FALSE(std::filesystem::exists(hostPath("ERRLIST.TMP")));
}

// Holds for root too, who could open the file anyway.
TEST_F(DosFilesTest, ReadOnlyFileIsRefusedForWritingAndLeftWhole) {
  makeFile("locked.txt", "keep");
  // Root passes the host's own permission check on a 0444 file, so the refusal expected below
  // cannot come from that check alone.
  ASSERT_EQ(chmod(hostPath("locked.txt").c_str(), 0444), 0);
  for (Call call : {Call::kOpenForWriting, Call::kCreate}) {
    SCOPED_TRACE(nameOf(call));
    uint16_t handle = 0;
    EXPECT_EQ(callOn(call, "LOCKED.TXT", &handle), DosStatus::dosError(5));
    // Checked after each call, since a create that emptied the file before refusing would show
    // only here.
    EXPECT_EQ(contentOf("locked.txt"), "keep");
  }
  uint16_t handle = opened("LOCKED.TXT", Access::kReadOnly);
  EXPECT_EQ(readAll(handle), "keep");
  EXPECT_EQ(closeHandle(handle), kOk);
}

// ---- Devices --------------------------------------------------------------------

TEST_F(DosFilesTest, FifoOpenedForInputIsADeviceThatNeverWaits) {
  ASSERT_EQ(mkfifo(hostPath("pipe").c_str(), 0666), 0);
  // A plain blocking open of a FIFO for reading waits until a writer comes.
  HangGuard guard;
  uint16_t handle = opened("PIPE", Access::kReadOnly);
  char buffer[8];
  // Starts at 99 so that the 0 expected below must have been stored by the call.
  uint16_t got = 99;
  EXPECT_EQ(readHandle(handle, buffer, sizeof buffer, &got), kOk);
  EXPECT_EQ(got, 0);
  EXPECT_EQ(deviceWord(handle), kIsDevice);
  uint32_t position = 99;
  // The host cannot seek in a FIFO, yet a device must answer with success and position 0, whatever
  // offset was asked for.
  EXPECT_EQ(seekHandle(handle, 5, SeekFrom::kStart, &position), kOk);
  EXPECT_EQ(position, 0u);

  // A non-blocking open for writing succeeds only while someone has the FIFO open for reading, so
  // this also shows that the handle still holds it.
  int writer = open(hostPath("pipe").c_str(), O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "abc", 3), 3);
  // The input bit follows the bytes waiting: set once "abc" is in the pipe, clear again after the
  // read has taken all three.
  EXPECT_EQ(deviceWord(handle), kIsDevice | kDeviceHasInput);
  EXPECT_EQ(readHandle(handle, buffer, sizeof buffer, &got), kOk);
  EXPECT_EQ(std::string(buffer, got), "abc");
  EXPECT_EQ(deviceWord(handle), kIsDevice);
  close(writer);
  EXPECT_EQ(closeHandle(handle), kOk);
}

TEST_F(DosFilesTest, FifoWithoutReaderIsRefusedForOutputAtOnce) {
  ASSERT_EQ(mkfifo(hostPath("pipe").c_str(), 0666), 0);
  HangGuard guard;
  for (Call call : {Call::kOpenForWriting, Call::kCreate}) {
    SCOPED_TRACE(nameOf(call));
    uint16_t handle = 0;
    // With no reader, a blocking open for writing would wait, and the host refuses a non-blocking
    // one; either way the program must see error 5 at once.
    EXPECT_EQ(callOn(call, "PIPE", &handle), DosStatus::dosError(5));
  }
}

TEST_F(DosFilesTest, SocketReadsAsAnEmptyDevice) {
  int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string path = hostPath("sock");
  // The path field of a Unix socket address is short. The strict comparison leaves room for the
  // terminating zero, which the copy below includes.
  ASSERT_LT(path.size(), sizeof address.sun_path);
  memcpy(address.sun_path, path.c_str(), path.size() + 1);
  // Binding is what creates the socket file. Linux does not let open succeed on such a file, so
  // the handle expected below cannot rest on a plain open of the name.
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  HangGuard guard;

  uint16_t handle = opened("SOCK", Access::kReadOnly);
  EXPECT_EQ(readAll(handle), "");
  EXPECT_EQ(deviceWord(handle), kIsDevice);
  EXPECT_EQ(closeHandle(handle), kOk);
  EXPECT_EQ(openFile("SOCK", Access::kWriteOnly, &handle), DosStatus::dosError(5));
  close(listener);
}

TEST_F(DosFilesTest, NullDeviceHasNoInput) {
  makeDirectory("dev");
  if (support::makeOwnDevice(hostPath("dev/null"), support::Device::kNull) !=
      support::OwnDevice::kNode) {
    GTEST_SKIP() << "needs a null device of its own, which only root may make";
  }
  uint16_t input = opened("DEV\\NULL", Access::kReadOnly);
  EXPECT_EQ(deviceWord(input), kIsDevice);
  EXPECT_EQ(readAll(input), "");
  EXPECT_EQ(closeHandle(input), kOk);
}

// ---- What is written ------------------------------------------------------------

// Only a file of the folder's own is written: what stands under the name otherwise (a
// link another user planted, a device, a FIFO, a directory) is refused as DOS refuses a
// file it may not write, and what it points to is left as it was.
TEST_F(DosFilesTest, OnlyAPlainFileIsEverWritten) {
  makeFile("victim", "precious");
  makeDirectory("dev");
  for (const auto& [name, device] : {std::pair{"dev/null", support::Device::kNull},
                                     std::pair{"dev/full", support::Device::kFull}}) {
    // Anything but kNone will do here, whereas the tests that read or write through a device
    // insist on kNode and are skipped without it.
    ASSERT_NE(support::makeOwnDevice(hostPath(name), device), support::OwnDevice::kNone) << name;
  }
  ASSERT_EQ(symlink(hostPath("victim").c_str(), hostPath("BATSTART").c_str()), 0);
  // The lower-case link is reached as ERRLIST.TMP, so the refusal is tested for a name matched
  // across case as well as for one that stands as given.
  ASSERT_EQ(symlink(hostPath("victim").c_str(), hostPath("errlist.tmp").c_str()), 0);
  ASSERT_EQ(symlink(hostPath("dev/null").c_str(), hostPath("TO-DEVICE").c_str()), 0);
  ASSERT_EQ(symlink(hostPath("absent").c_str(), hostPath("DANGLING").c_str()), 0);
  ASSERT_EQ(mkfifo(hostPath("FIFO").c_str(), 0666), 0);
  // Keeps a reader on the FIFO, so that its refusal is due to its being a FIFO and not to the lack
  // of a reader.
  int reader = open(hostPath("FIFO").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  HangGuard guard;
  for (const char* name : {"BATSTART", "ERRLIST.TMP", "TO-DEVICE", "DANGLING", "FIFO", "SUB",
                           "DEV\\NULL", "DEV\\FULL", "DEV/NULL"}) {
    for (Call call : {Call::kOpenForWriting, Call::kCreate}) {
      SCOPED_TRACE(std::string(nameOf(call)) + " " + name);
      uint16_t handle = 0;
      EXPECT_EQ(callOn(call, name, &handle), DosStatus::dosError(5));
    }
  }
  close(reader);
  EXPECT_EQ(contentOf("victim"), "precious");
  for (const char* device : {"dev/null", "dev/full"}) {
    EXPECT_TRUE(std::filesystem::is_character_file(hostPath(device))) << device;
  }
  // Creating through the dangling link must not bring its target into being.
  EXPECT_FALSE(std::filesystem::exists(hostPath("absent")));
  // The link itself must survive too, not be replaced by a plain file of the same name.
  EXPECT_TRUE(std::filesystem::is_symlink(hostPath("BATSTART")));
}

TEST_F(DosFilesTest, WriteOfNoBytesCutsTheFileAtThePosition) {
  uint16_t handle = opened("NOTES.TXT", Access::kWriteOnly);
  uint32_t position = 0;
  ASSERT_EQ(seekHandle(handle, 3, SeekFrom::kStart, &position), kOk);
  uint16_t written = 99;
  // In DOS a write of zero bytes sets the file's length to the current position: at 3, "abcdef"
  // becomes "abc".
  EXPECT_EQ(writeHandle(handle, "", 0, &written), kOk);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(closeHandle(handle), kOk);
  EXPECT_EQ(contentOf("notes.txt"), "abc");
}

TEST_F(DosFilesTest, SeekReportsThePositionReached) {
  uint16_t handle = opened("NOTES.TXT", Access::kReadOnly);
  uint32_t position = 0;
  EXPECT_EQ(seekHandle(handle, -2, SeekFrom::kEnd, &position), kOk);
  EXPECT_EQ(position, 4u);
  EXPECT_EQ(readAll(handle), "ef");
  // Reading "ef" left the position at 6, so -7 would lead to -1. A position before the start is
  // refused with error 1.
  EXPECT_EQ(seekHandle(handle, -7, SeekFrom::kCurrent, &position), DosStatus::dosError(1));
  EXPECT_EQ(closeHandle(handle), kOk);
}

TEST_F(DosFilesTest, ReadsAndWritesGoWhereTheSeeksPutThem) {
  uint16_t output = opened("NOTES.TXT", Access::kWriteOnly);
  uint32_t position = 0;
  uint16_t written = 0;
  ASSERT_EQ(seekHandle(output, 4, SeekFrom::kStart, &position), kOk);
  ASSERT_EQ(writeHandle(output, "XY", 2, &written), kOk);
  // Writing XY at 4 gave "abcdXY" and left the position at 6; three back is 3, where Z replaces
  // the d.
  ASSERT_EQ(seekHandle(output, -3, SeekFrom::kCurrent, &position), kOk);
  EXPECT_EQ(position, 3u);
  ASSERT_EQ(writeHandle(output, "Z", 1, &written), kOk);
  ASSERT_EQ(seekHandle(output, 0, SeekFrom::kEnd, &position), kOk);
  EXPECT_EQ(position, 6u);
  ASSERT_EQ(writeHandle(output, "!", 1, &written), kOk);
  // The file is 7 bytes long by now. Writing at 9 leaves bytes 7 and 8 as zeros and makes the
  // length 10.
  ASSERT_EQ(seekHandle(output, 9, SeekFrom::kStart, &position), kOk);
  ASSERT_EQ(writeHandle(output, "?", 1, &written), kOk);
  // Readers find the old file until the new one is whole.
  EXPECT_EQ(contentOf("notes.txt"), "abcdef");
  EXPECT_EQ(closeHandle(output), kOk);
  // The length is given because the text holds zero bytes, at which a plain C string would end.
  EXPECT_EQ(contentOf("notes.txt"), std::string("abcZXY!\0\0?", 10));

  uint16_t input = opened("NOTES.TXT", Access::kReadOnly);
  char buffer[4];
  uint16_t got = 0;
  ASSERT_EQ(readHandle(input, buffer, 2, &got), kOk);
  // The first read took bytes 0 and 1; skipping byte 2, the c, lets the next read take "ZX".
  ASSERT_EQ(seekHandle(input, 1, SeekFrom::kCurrent, &position), kOk);
  ASSERT_EQ(readHandle(input, buffer + 2, 2, &got), kOk);
  EXPECT_EQ(std::string(buffer, 4), "abZX");
  ASSERT_EQ(seekHandle(input, -1, SeekFrom::kEnd, &position), kOk);
  EXPECT_EQ(readAll(input), "?");
  EXPECT_EQ(readAll(input), "");

  // The cut falls at the output's own position, whatever the input did meanwhile; the
  // input goes on reading the file it opened.
  output = opened("NOTES.TXT", Access::kWriteOnly);
  // The input goes to 0 and the output to 2. Were the position shared, the last read of the input
  // would start at 2 and miss "ab".
  ASSERT_EQ(seekHandle(input, 0, SeekFrom::kStart, &position), kOk);
  ASSERT_EQ(seekHandle(output, 2, SeekFrom::kStart, &position), kOk);
  ASSERT_EQ(writeHandle(output, "", 0, &written), kOk);
  EXPECT_EQ(closeHandle(output), kOk);
  EXPECT_EQ(contentOf("notes.txt"), "ab");
  EXPECT_EQ(readAll(input), std::string("abcZXY!\0\0?", 10));
  EXPECT_EQ(closeHandle(input), kOk);
}

// ---- Short writes ---------------------------------------------------------------

// A handle this layer did not open, such as one the program inherited, keeps DOS's
// rules for a short write.
TEST_F(DosFilesTest, FullDiskStoresNothingWithoutFailing) {
  if (support::makeOwnDevice(hostPath("full"), support::Device::kFull) !=
      support::OwnDevice::kNode) {
    GTEST_SKIP() << "needs a full device of its own, which only root may make";
  }
  // The host's descriptor number serves directly as the handle, and closeHandle closes it.
  const uint16_t handle = static_cast<uint16_t>(open(hostPath("full").c_str(), O_WRONLY));
  uint16_t written = 99;
  // The host reports an error for a write to a full device. DOS reports success with a count of 0,
  // so a caller learns of a full disk only by comparing the count with what it asked for.
  EXPECT_EQ(writeHandle(handle, "data", 4, &written), kOk);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(closeHandle(handle), kOk);
}

TEST_F(DosFilesTest, FullPipeTakesWhatFitsWithoutWaiting) {
  ASSERT_EQ(mkfifo(hostPath("pipe").c_str(), 0666), 0);
  int reader = open(hostPath("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  HangGuard guard;
  const uint16_t handle =
      static_cast<uint16_t>(open(hostPath("pipe").c_str(), O_WRONLY | O_NONBLOCK));
  // The largest count a single write can carry in its 16 bits.
  static const char kBlock[0xFFFF] = {};
  uint16_t written = sizeof kBlock;
  // Nobody reads, so the pipe must fill up. With Linux's usual 64 KiB, the first block of 65535
  // bytes fits and the second falls short, which ends the loop; the limit of 64 blocks, about 4
  // MiB, keeps it from running on.
  for (int attempt = 0; attempt < 64 && written == sizeof kBlock; ++attempt) {
    ASSERT_EQ(writeHandle(handle, kBlock, sizeof kBlock, &written), kOk);
  }
  EXPECT_LT(written, sizeof kBlock);
  EXPECT_EQ(closeHandle(handle), kOk);
  close(reader);
}

TEST_F(DosFilesTest, PipeWhoseReaderLeftStoresNothingWithoutFailing) {
  ASSERT_EQ(mkfifo(hostPath("pipe").c_str(), 0666), 0);
  int reader = open(hostPath("pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const uint16_t handle =
      static_cast<uint16_t>(open(hostPath("pipe").c_str(), O_WRONLY | O_NONBLOCK));
  // The reader may leave only after the writer is open, since a non-blocking open for writing
  // fails on a FIFO without a reader.
  close(reader);
  // A write to a pipe without readers raises SIGPIPE, which would end the test binary; ignored, it
  // becomes an error from the write itself. The previous handler is put back afterwards, since the
  // setting holds for the whole process.
  void (*previous)(int) = signal(SIGPIPE, SIG_IGN);
  uint16_t written = 99;
  EXPECT_EQ(writeHandle(handle, "abc", 3, &written), kOk);
  EXPECT_EQ(written, 0);
  signal(SIGPIPE, previous);
  EXPECT_EQ(closeHandle(handle), kOk);
}

// ---- Handles --------------------------------------------------------------------

TEST_F(DosFilesTest, RegularFileIsNoDevice) {
  uint16_t handle = opened("NOTES.TXT", Access::kReadOnly);
  EXPECT_EQ(deviceWord(handle) & kIsDevice, 0);
  EXPECT_EQ(closeHandle(handle), kOk);
}

TEST_F(DosFilesTest, HandleUsedAgainstItsDirectionIsRefused) {
  uint16_t input = opened("NOTES.TXT", Access::kReadOnly);
  uint16_t written = 0;
  EXPECT_EQ(writeHandle(input, "x", 1, &written), DosStatus::dosError(5));
  // A write of no bytes would cut the file at position 0, so the direction must be checked even
  // when there is nothing to store.
  EXPECT_EQ(writeHandle(input, "", 0, &written), DosStatus::dosError(5));
  uint16_t output = opened("NOTES.TXT", Access::kWriteOnly);
  char buffer[4];
  uint16_t got = 0;
  EXPECT_EQ(readHandle(output, buffer, sizeof buffer, &got), DosStatus::dosError(5));
  EXPECT_EQ(closeHandle(input), kOk);
  EXPECT_EQ(closeHandle(output), kOk);
  // Opening for output and closing again without a successful write leaves the old content whole.
  EXPECT_EQ(contentOf("notes.txt"), "abcdef");
}

TEST_F(DosFilesTest, ClosedHandleIsInvalid) {
  uint16_t handle = opened("NOTES.TXT", Access::kReadOnly);
  ASSERT_EQ(closeHandle(handle), kOk);
  char buffer[4];
  uint16_t got = 0;
  // Nothing may be opened between the close and these calls: the host can give a freed descriptor
  // number out again, and the old handle would then be valid.
  EXPECT_EQ(readHandle(handle, buffer, sizeof buffer, &got), DosStatus::dosError(6));
  EXPECT_EQ(closeHandle(handle), DosStatus::dosError(6));
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
