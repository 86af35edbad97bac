#include "common/work_files.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/number_text.h"
#include "tests/support/scratch_directory.h"
#include "tests/support/text_views.h"

namespace kestrel {
namespace {

// Each test runs in a fresh directory of its own.
class ReadItemTest : public platform::ScratchDirectoryTest {
 protected:
  void TearDown() override {
    (void)closeAll(files_);
    ScratchDirectoryTest::TearDown();
  }

  // Every item of "batstart" up to the first failure, whose code goes to `after`.
  std::vector<std::string> readAll(const std::string& bytes, FileError* after) {
    std::ofstream("BATSTART", std::ios::binary) << bytes;
    std::vector<std::string> items;
    EXPECT_EQ(openForInput(files_, 1, "batstart"), FileError::kNone);
    for (;;) {
      Result<Text> item = readItem(files_, 1);
      if (!item.ok()) {
        *after = item.error;
        break;
      }
      items.push_back(str(item.value.view()));
    }
    EXPECT_EQ(closeFile(files_, 1), FileError::kNone);
    return items;
  }

  FileService files_;
};

TEST_F(ReadItemTest, ItemsEndAtCommasAndLineEndsUnlessQuoted) {
  const struct {
    std::string bytes;
    std::vector<std::string> items;
  } cases[] = {
      {" 36000 \r\n", {"36000 "}},  // the stamp line: trailing blank kept
      {"12,34\r\n56", {"12", "34", "56"}},
      {"  a b  ,  c", {"a b  ", "c"}},
      {"a\nb\tc\r\n", {"abc"}},    // LF and tab dropped
      {"\t\"q\"\r\n", {"\"q\""}},  // a tab is not skipped: the quote is no longer first
      {"\r\nmore", {"", "more"}},
      {"\r\r\n", {"", ""}},  // a CR without LF still ends an item
      {"\"a,b\r\nc\"  \t\n,next", {"a,b\r\nc", "next"}},
      {"\"q\"x,y", {"q", "x", "y"}},  // no separator behind the quote: it stays
      {"\"open to the end", {"open to the end"}},
      {"\"\"\r\n7", {"", "7"}},
      {"\"a\x1A"
       "b\"",
       {"a\x1A"
        "b"}},  // inside quotes 1Ah is data
      {"ab\x1A"
       "cd",
       {"ab"}},
      {"\"q\"\x1A"
       "cd",
       {"q"}},
      {std::string(kBlockSize - 1, 'x') + "\r\ny",  // LF in the next block
       {std::string(kBlockSize - 1, 'x'), "y"}},
      {std::string(300, 'z') + ",1", {std::string(300, 'z'), "1"}},
  };
  for (const auto& c : cases) {
    FileError after = FileError::kNone;
    EXPECT_EQ(readAll(c.bytes, &after), c.items) << "bytes: " << c.bytes;
    EXPECT_EQ(after, FileError::kInputPastEnd) << "bytes: " << c.bytes;
  }
}

TEST_F(ReadItemTest, NothingButBlanksBeforeTheEndIsInputPastEnd) {
  const std::string cases[] = {"", "   ",
                               "\x1A"
                               "36000\r\n",
                               "  \x1A"};
  for (const auto& bytes : cases) {
    FileError after = FileError::kNone;
    EXPECT_TRUE(readAll(bytes, &after).empty()) << "bytes: " << bytes;
    EXPECT_EQ(after, FileError::kInputPastEnd) << "bytes: " << bytes;
  }
}

TEST_F(ReadItemTest, StampLinesAsWrittenGiveTheirNumbers) {
  const struct {
    std::string bytes;
    int32_t stamp;
  } cases[] = {{" 0 \r\n", 0}, {" 5 \r\n", 5}, {" 86399 \r\n", 86399}, {" 86400 \r\n", 86400}};
  for (const auto& c : cases) {
    FileError after = FileError::kNone;
    std::vector<std::string> items = readAll(c.bytes, &after);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0], c.bytes.substr(1, c.bytes.size() - 3));
    EXPECT_EQ(toNumber(view(items[0])), Real(c.stamp));
  }
}

TEST_F(ReadItemTest, FileMustBeOpenForInput) {
  EXPECT_EQ(readItem(files_, 1).error, FileError::kBadFileNumber);
  ASSERT_EQ(openForOutput(files_, 2, "out"), FileError::kNone);
  EXPECT_EQ(readItem(files_, 2).error, FileError::kBadFileMode);
}

TEST_F(ReadItemTest, ItemIsLimitedOnlyByTheLongestText) {
  FileError after = FileError::kNone;
  std::vector<std::string> items = readAll(std::string(kMaxTextLength, 'x'), &after);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].size(), kMaxTextLength);

  readAll(std::string(kMaxTextLength + 1, 'x'), &after);
  EXPECT_EQ(after, FileError::kTextTooLong);
}

TEST(FindLogPathTest, TheLogIsWhatStandsBetweenTheQuotesBehindTheOption) {
  const struct {
    std::string line;
    bool found;
    std::string path;
  } cases[] = {
      {"backup C:\\DATA E:\\ /b=\"C:\\C.LOG\"", true, "C:\\C.LOG"},
      {"backup C:\\DATA E:\\ /b=\"C:\\C.LOG\" /v", true, "C:\\C.LOG"},
      {"backup C:\\DATA E:\\", false, ""},
      {"backup C:\\DATA E:\\ /B=\"C:\\C.LOG\"", false, ""},  // the option in lower case only
      // The byte behind "/b=" is skipped whatever it is.
      {"backup /b=XC:\\C.LOG\"", true, "C:\\C.LOG"},
      // Without its closing quote the path runs to the line's end.
      {"backup /b=\"C:\\C.LOG", true, "C:\\C.LOG"},
      {"backup /b=\"\"", true, ""},
      {"backup /b=\"A.LOG\" /b=\"B.LOG\"", true, "A.LOG"},  // the first option only
  };
  for (const auto& c : cases) {
    Result<LogPathMatch> match = findLogPath(view(c.line));
    ASSERT_TRUE(match.ok()) << c.line;
    EXPECT_EQ(match.value.found, c.found) << c.line;
    EXPECT_EQ(str(match.value.path), c.path) << c.line;
  }
}

// The name the list starts with for a batch file the host found: its file name, with
// ".BAT" where it has no extension, as a name typed behind the prompt gets it.
TEST(ListedNameOfTest, TheFileNameWithTheBatchExtensionWhereItHasNone) {
  const struct {
    std::string path;
    std::string listed;
  } cases[] = {
      {"nightly.bat", "nightly.bat"},
      {"weekly", "weekly.BAT"},
      {"/srv/backup.d/weekly", "weekly.BAT"},  // a dot in a folder's name is no extension
      {"C:\\BACKUP\\NIGHTLY.CMD", "NIGHTLY.CMD"},
      {".weekly", ".weekly.BAT"},  // a leading dot starts a name
      {".weekly.sh", ".weekly.sh"},
      {"x", "x.BAT"},
  };
  for (const auto& c : cases) {
    Result<Text> listed = listedNameOf(view(c.path));
    ASSERT_TRUE(listed.ok()) << c.path;
    EXPECT_EQ(str(listed.value.view()), c.listed) << c.path;
  }
}

}  // namespace
}  // namespace kestrel
