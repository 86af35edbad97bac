/*
 * Checks the name rules at their edges: which last parts are devices, how code page 437 becomes
 * UTF-16, when the prefix goes on, how long a name may be and which names have a drive letter.
 * Most cases are plain string work. Those through fullWindowsNameOf depend on Windows' own path
 * resolution, and one builds its expected value from the process's current folder.
 */
#include "platform/windows/dos_files/windows_names.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace kestrel {
namespace platform {
namespace {

TEST(NamesDeviceTest, DeviceNamesInAnyFolderWithOrWithoutAnExtension) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"NUL", true},
      {"CON.LOG", true},
      {"COM1", true},
      {"C:\\LOGS\\LPT9.TXT", true},
      {"aux", true},
      {"PRN  .LOG", true},
      {"D:NUL", true},
      {"CONOUT$", true},
      {"COM\xFD", true},  // superscript two
      {"COM0", false},
      {"COM10", false},
      {"CONSOLE.LOG", false},
      {"NULL", false},
      {"C:\\NUL\\X.LOG", false},
      {"NIGHTLY.CLG", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(namesDevice(std::string_view(c.name)), c.device) << c.name;
}

TEST(WindowsNameOfTest, CodePage437InUtf16AndNoControlBytes) {
  // Byte 0x82 is e acute in code page 437 and U+00E9 in UTF-16. The value_or text matches no
  // expected name, so a missing result shows up as a plain mismatch.
  EXPECT_EQ(windowsNameOf("C:\\LOGS\\R\x82SUM\x82.LOG").value_or(L"?"),
            L"C:\\LOGS\\R\u00e9SUM\u00e9.LOG");
  EXPECT_FALSE(windowsNameOf("A\x1B.LOG").has_value());
  EXPECT_FALSE(windowsNameOf("A\x7F.LOG").has_value());
}

TEST(LongWindowsNameOfTest, FullPathsOnADriveOrAShareTakeThePrefix) {
  const struct {
    const wchar_t* path;
    const wchar_t* name;
  } cases[] = {
      {L"C:\\LOGS\\NIGHTLY.CLG", L"\\\\?\\C:\\LOGS\\NIGHTLY.CLG"},
      {L"\\\\SERVER\\BACKUP\\X.LOG", L"\\\\?\\UNC\\SERVER\\BACKUP\\X.LOG"},
      {L"\\\\?\\D:\\X.LOG", L"\\\\?\\D:\\X.LOG"},  // as it stands
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
  };
  for (const auto& c : cases) EXPECT_EQ(longWindowsNameOf(c.path).value_or(L"-"), c.name) << c.path;
}

TEST(LongWindowsNameOfTest, TheLongestWindowsTakesAndNoMore) {
  // The 7 is the prefix's 4 characters and the 3 of C:\, so the finished name is exactly at the
  // limit and one more x goes over it.
  const std::wstring longest = L"C:\\" + std::wstring(kLongestWindowsName - 7, L'x');
  ASSERT_TRUE(longWindowsNameOf(longest).has_value());
  EXPECT_EQ(longWindowsNameOf(longest)->size(), kLongestWindowsName);
  EXPECT_FALSE(longWindowsNameOf(longest + L"x").has_value());
  EXPECT_FALSE(fullWindowsNameOf(longest + L"x").has_value());
}

// Relative names as Windows resolves them: from the current folder, "." and ".." gone.
TEST(FullWindowsNameOfTest, ARelativeNameGetsTheCurrentFolderInFront) {
  wchar_t folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
  ASSERT_GT(length, 2u);
  std::wstring current(folder, length);
  // GetCurrentDirectoryW ends in a backslash only at a drive's root, so one is added elsewhere.
  if (current.back() != L'\\') current += L'\\';
  EXPECT_EQ(fullWindowsNameOf(L"LOGS\\.\\OLD\\..\\X.LOG").value_or(L"-"),
            L"\\\\?\\" + current + L"LOGS\\X.LOG");
  EXPECT_EQ(fullWindowsNameOf(L"C:\\A\\..\\B.LOG").value_or(L"-"), L"\\\\?\\C:\\B.LOG");
}

TEST(DriveLetterOfTest, OnlyANameOnADriveHasOne) {
  EXPECT_EQ(driveLetterOf(L"\\\\?\\Q:\\NODRIVE.QLG"), L'Q');
  EXPECT_EQ(driveLetterOf(L"\\\\?\\d:\\x"), L'D');
  EXPECT_EQ(driveLetterOf(L"\\\\?\\UNC\\SERVER\\X"), 0);
  EXPECT_EQ(driveLetterOf(L"\\\\.\\COM1"), 0);
  // A colon in the right place is not enough; a letter must stand before it.
  EXPECT_EQ(driveLetterOf(L"\\\\?\\1:\\X"), 0);
}

// What a relative name may hold so that, with the folder and the prefix in front, it
// still fits: C:\BACKUP takes "\\?\", itself and a separator.
TEST(LongestNameInTest, TheFolderAndThePrefixComeOffTheLongest) {
  EXPECT_EQ(longestNameIn(L"C:\\BACKUP"), kLongestWindowsName - 4 - 9 - 1);
  EXPECT_EQ(longestNameIn(L"C:\\"), kLongestWindowsName - 4 - 3);
  // The share prefix has 8 characters but replaces two backslashes, a net 6; \\SERVER\SHARE itself
  // is 14, and the separator takes 1.
  EXPECT_EQ(longestNameIn(L"\\\\SERVER\\SHARE"), kLongestWindowsName - 6 - 14 - 1);
  // A folder that fills the limit by itself leaves 0, not a huge wrapped number.
  EXPECT_EQ(longestNameIn(std::wstring(kLongestWindowsName, L'x')), 0u);
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
