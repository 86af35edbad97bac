#include "platform/windows/dos_files/windows_names.h"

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
  EXPECT_EQ(windowsNameOf("C:\\LOGS\\R\x82SUM\x82.LOG").value_or(L"?"),
            L"C:\\LOGS\\R\u00e9SUM\u00e9.LOG");
  EXPECT_FALSE(windowsNameOf("A\x1B.LOG").has_value());
  EXPECT_FALSE(windowsNameOf("A\x7F.LOG").has_value());
}

}  // namespace
}  // namespace platform
}  // namespace kestrel
