// The file calls on a real Windows file system (under Wine in the test command).

#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "common/platform.h"

namespace kestrel {
namespace platform {
namespace {

class WindowsFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temporary[MAX_PATH];
    ASSERT_NE(GetTempPathW(MAX_PATH, temporary), 0u);
    folder_ = std::wstring(temporary) + L"kestrel_files_" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder_.c_str(), nullptr));
    ASSERT_TRUE(GetCurrentDirectoryW(MAX_PATH, previous_));
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  }
  void TearDown() override {
    SetCurrentDirectoryW(previous_);
    for (const wchar_t* name : {L"ERRLIST.TMP", L"LOCKED.LOG", L"RO.TMP"}) {
      const std::wstring path = folder_ + L"\\" + name;
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
    }
    RemoveDirectoryW(folder_.c_str());
  }

  static std::string readAll(const char* name) {
    uint16_t handle = 0;
    if (!openFile(name, Access::kReadOnly, &handle).ok()) return "(not opened)";
    char buffer[256];
    uint16_t got = 0;
    readHandle(handle, buffer, sizeof buffer, &got);
    closeHandle(handle);
    return std::string(buffer, got);
  }

  std::wstring folder_;
  wchar_t previous_[MAX_PATH] = {};
};

TEST_F(WindowsFilesTest, WritesReadsSeeksCutsAndDeletesWhateverTheCase) {
  uint16_t handle = 0;
  ASSERT_TRUE(createFile("ERRLIST.TMP", &handle).ok());
  uint16_t put = 0;
  ASSERT_TRUE(writeHandle(handle, "NIGHTLY.BAT\r\nC:\\X.LOG\r\n", 24, &put).ok());
  EXPECT_EQ(put, 24);
  uint32_t position = 0;
  ASSERT_TRUE(seekHandle(handle, 13, SeekFrom::kStart, &position).ok());
  EXPECT_EQ(position, 13u);
  ASSERT_TRUE(writeHandle(handle, nullptr, 0, &put).ok());  // cut here, as DOS does
  uint16_t information = 0xFFFF;
  ASSERT_TRUE(deviceInformation(handle, &information).ok());
  EXPECT_EQ(information, 0);
  ASSERT_TRUE(closeHandle(handle).ok());
  EXPECT_EQ(readAll("errlist.tmp"), "NIGHTLY.BAT\r\n");
  EXPECT_EQ(readAll("ErrList.Tmp"), "NIGHTLY.BAT\r\n");
  ASSERT_TRUE(deleteFile("ERRLIST.TMP").ok());
  const DosStatus missing = openFile("ERRLIST.TMP", Access::kReadOnly, &handle);
  EXPECT_EQ(missing.kind, DosStatus::kDosError);
  EXPECT_EQ(missing.number, 2);
}

TEST_F(WindowsFilesTest, ADeviceNameNeverOpensOrCreatesAFile) {
  for (const char* name : {"NUL", "CON.LOG", "COM1", "AUX", "LPT1.TXT"}) {
    uint16_t handle = 0;
    const DosStatus read = openFile(name, Access::kReadOnly, &handle);
    EXPECT_EQ(read.number, 2) << name;
    const DosStatus created = createFile(name, &handle);
    EXPECT_EQ(created.kind, DosStatus::kDosError) << name;
    EXPECT_EQ(created.number, 5) << name;
    EXPECT_FALSE(deleteFile(name).ok()) << name;
  }
}

TEST_F(WindowsFilesTest, AReadOnlyFileKeepsItsBytes) {
  uint16_t handle = 0;
  ASSERT_TRUE(createFile("RO.TMP", &handle).ok());
  uint16_t put = 0;
  ASSERT_TRUE(writeHandle(handle, "kept", 4, &put).ok());
  ASSERT_TRUE(closeHandle(handle).ok());
  ASSERT_TRUE(SetFileAttributesW(L"RO.TMP", FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(createFile("RO.TMP", &handle).number, 5);
  EXPECT_EQ(openFile("RO.TMP", Access::kWriteOnly, &handle).number, 5);
  EXPECT_EQ(deleteFile("RO.TMP").number, 5);
  EXPECT_EQ(readAll("RO.TMP"), "kept");
}

TEST_F(WindowsFilesTest, ALogHeldByAnotherProgramIsASharingViolation) {
  const HANDLE held = CreateFileW(L"LOCKED.LOG", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  uint16_t handle = 0;
  const DosStatus status = openFile("LOCKED.LOG", Access::kReadOnly, &handle);
  EXPECT_EQ(status.kind, DosStatus::kDosError);
  EXPECT_EQ(status.number, 32);
  CloseHandle(held);
}

TEST_F(WindowsFilesTest, ALogBeingReadStaysOpenForOthers) {
  uint16_t handle = 0;
  ASSERT_TRUE(createFile("LOCKED.LOG", &handle).ok());
  ASSERT_TRUE(closeHandle(handle).ok());
  ASSERT_TRUE(openFile("LOCKED.LOG", Access::kReadOnly, &handle).ok());
  const HANDLE other =
      CreateFileW(L"LOCKED.LOG", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(other, INVALID_HANDLE_VALUE);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  closeHandle(handle);
}

// A work file is made anew and moved over the old one when closed: a hard link planted
// under its name is replaced, never written through; a reader finds the old file until
// then; an open for writing keeps the old bytes it does not cut; no temporary is left.
TEST_F(WindowsFilesTest, AFileWrittenIsMadeAnewAndMovedInPlaceWhenClosed) {
  uint16_t handle = 0;
  uint16_t put = 0;
  ASSERT_TRUE(createFile("VICTIM.TXT", &handle).ok());
  ASSERT_TRUE(writeHandle(handle, "precious", 8, &put).ok());
  ASSERT_TRUE(closeHandle(handle).ok());
  ASSERT_TRUE(CreateHardLinkW(L"ERRLIST.TMP", L"VICTIM.TXT", nullptr));

  ASSERT_TRUE(createFile("ERRLIST.TMP", &handle).ok());
  ASSERT_TRUE(writeHandle(handle, "NEW LIST", 8, &put).ok());
  EXPECT_EQ(readAll("ERRLIST.TMP"), "precious");  // the old file, until the new is whole
  ASSERT_TRUE(closeHandle(handle).ok());
  EXPECT_EQ(readAll("ERRLIST.TMP"), "NEW LIST");
  EXPECT_EQ(readAll("VICTIM.TXT"), "precious");

  // Written at its start without a cut, the rest of the old bytes stay, as on DOS.
  ASSERT_TRUE(openFile("ERRLIST.TMP", Access::kWriteOnly, &handle).ok());
  ASSERT_TRUE(writeHandle(handle, "OLD", 3, &put).ok());
  ASSERT_TRUE(closeHandle(handle).ok());
  EXPECT_EQ(readAll("ERRLIST.TMP"), "OLD LIST");

  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(L".kestrel.*", &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << "a temporary file was left";
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
  DeleteFileW(L"VICTIM.TXT");
}

// Past MAX_PATH, as deep as Windows goes: the name reaches Windows whole, never cut.
TEST_F(WindowsFilesTest, ANameLongerThanMaxPathIsTakenWhole) {
  const std::wstring part(100, L'd');
  std::wstring folder = L"\\\\?\\" + folder_;
  std::string deep;
  for (int level = 0; level < 3; ++level) {
    folder += L"\\" + part;
    deep += std::string(100, 'D') + "\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
  }
  deep += "DEEP.LOG";
  ASSERT_GT(folder.size(), size_t{MAX_PATH});
  uint16_t handle = 0;
  uint16_t put = 0;
  ASSERT_TRUE(createFile(deep.c_str(), &handle).ok());
  ASSERT_TRUE(writeHandle(handle, "deep", 4, &put).ok());
  ASSERT_TRUE(closeHandle(handle).ok());
  EXPECT_EQ(readAll(deep.c_str()), "deep");
  EXPECT_TRUE(deleteFile(deep.c_str()).ok());
  for (int level = 0; level < 3; ++level) {
    EXPECT_TRUE(RemoveDirectoryW(folder.c_str()));
    folder.erase(folder.rfind(L'\\'));
  }
  // The longest name there is: not there, which only Windows can say of it.
  const std::string longest(longestName(), 'n');
  const DosStatus missing = openFile(longest.c_str(), Access::kReadOnly, &handle);
  EXPECT_EQ(missing.kind, DosStatus::kDosError);
  EXPECT_TRUE(missing.number == kDosFileNotFound || missing.number == kDosPathNotFound)
      << missing.number;
}

// However Windows would answer the open (Wine: file not found), a drive that is not
// there is DOS's invalid drive, for reading, writing and deleting alike.
TEST_F(WindowsFilesTest, ADriveThatIsNotThereIsAnInvalidDrive) {
  ASSERT_EQ(GetFileAttributesW(L"Q:\\"), INVALID_FILE_ATTRIBUTES) << "a Q: drive is there";
  for (const char* name : {"Q:\\NODRIVE.QLG", "Q:NODRIVE.QLG"}) {
    uint16_t handle = 0;
    EXPECT_EQ(openFile(name, Access::kReadOnly, &handle).number, kDosInvalidDrive) << name;
    EXPECT_EQ(openFile(name, Access::kWriteOnly, &handle).number, kDosInvalidDrive) << name;
    EXPECT_EQ(createFile(name, &handle).number, kDosInvalidDrive) << name;
    EXPECT_EQ(deleteFile(name).number, kDosInvalidDrive) << name;
  }
  const std::string current = std::string(1, static_cast<char>(folder_[0])) + ":\\NO\\X.LOG";
  uint16_t handle = 0;
  EXPECT_NE(openFile(current.c_str(), Access::kReadOnly, &handle).number, kDosInvalidDrive);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
