/*
 * These tests check that a file is either replaced whole or left as it was. The new bytes go to a
 * temporary path beside the target and are then renamed over it, so each test looks at both paths
 * afterwards. The failure table breaks the creating, writing and renaming steps in turn, and one
 * parameterised test runs every row.
 */
#include "engine/storage/write_file_atomically.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/storage/file_size_limit.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using pegtest::ReadFile;
using pegtest::TempFolder;
using pegtest::WriteFile;
namespace fs = std::filesystem;

TEST(WriteFileAtomically, CreatesThenReplacesTheFileAndLeavesNoTemporaryFile) {
  TempFolder folder;
  fs::path target = folder / "save.bin";
  // The explicit length keeps the zero byte, which would otherwise end the text after "a".
  std::string binary("a\0b\xff", 4);

  // The first content is longer, so writing over it without truncating would leave a visible tail.
  ASSERT_TRUE(WriteFileAtomically(target, "first version, longer than the second").Ok());
  ASSERT_TRUE(WriteFileAtomically(target, binary).Ok());

  EXPECT_EQ(ReadFile(target), binary);
  EXPECT_FALSE(fs::exists(AtomicWriteTempPath(target)));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 1);
}

TEST(WriteFileAtomically, ReplacesATruncatedTemporaryFileLeftByACrash) {
  TempFolder folder;
  fs::path target = folder / "save.json";
  WriteFile(target, "{\"old\": true}");
  WriteFile(AtomicWriteTempPath(target), "{\"new\": tr");

  ASSERT_TRUE(WriteFileAtomically(target, "{\"new\": true}").Ok());

  EXPECT_EQ(ReadFile(target), "{\"new\": true}");
  EXPECT_FALSE(fs::exists(AtomicWriteTempPath(target)));
}

struct FailureCase {
  const char* name;
  /// Prepares the folder; returns the target to write.
  std::function<fs::path(const TempFolder&)> setUp;
  const char* expectedError;
  // True when setUp wrote "old" to the target; the test then checks that it still reads "old".
  bool oldFileExists;
  bool limitFileSize = false;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

// The "inside" folders make the blocking folders non-empty, so neither a remove nor a rename can
// quietly get rid of them.
const FailureCase kFailures[] = {
    {"FolderMissing", [](const TempFolder& f) { return f / "gone" / "save.json"; }, "cannot create", false},
    {"TemporaryPathTakenByAFolder",
     [](const TempFolder& f) {
       fs::create_directories(AtomicWriteTempPath(f / "save.json") / "inside");
       WriteFile(f / "save.json", "old");
       return f / "save.json";
     },
     "cannot create", true},
    {"RenameOntoAFolder",
     [](const TempFolder& f) {
       fs::create_directories(f / "save.json" / "inside");
       return f / "save.json";
     },
     "cannot replace", false},
    {"WriteCutOffMidway",
     [](const TempFolder& f) {
       WriteFile(f / "save.json", "old");
       return f / "save.json";
     },
     "cannot write", true, true},
};

class WriteFileAtomicallyFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(WriteFileAtomicallyFailure, ReportsTheFileAndLeavesTheOldOneUntouched) {
  const FailureCase& c = GetParam();
  TempFolder folder;
  fs::path target = c.setUp(folder);
  // Noted before the write, because a folder that blocked the temporary path must survive, while
  // in the other cases no temporary file may remain.
  bool tempWasAFolder = fs::is_directory(AtomicWriteTempPath(target));
  // 65536 bytes, well over the 4096 byte limit, so the write fails after it has begun.
  std::string big(64 * 1024, 'x');

  WriteResult result;
  if (c.limitFileSize) {
    testing::FileSizeLimit limit(4096);
    result = WriteFileAtomically(target, big);
  } else {
    result = WriteFileAtomically(target, big);
  }

  EXPECT_FALSE(result.Ok());
  EXPECT_FALSE(result);
  EXPECT_THAT(result.error, HasSubstr(c.expectedError));
  EXPECT_THAT(result.error, HasSubstr(target.filename().string()));
  if (c.oldFileExists) {
    EXPECT_EQ(ReadFile(target), "old");
  }
  if (fs::is_directory(target)) {
    EXPECT_TRUE(fs::exists(target / "inside"));
  }
  EXPECT_EQ(fs::exists(AtomicWriteTempPath(target)), tempWasAFolder);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriteFileAtomicallyFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WriteFileAtomically, RefusesAPathWithoutAFileName) {
  TempFolder folder;
  // Appending an empty path leaves a trailing separator, so the target has no file name.
  WriteResult result = WriteFileAtomically(folder.Path() / "", "x");
  EXPECT_FALSE(result.Ok());
  EXPECT_THAT(result.error, HasSubstr("without a name"));
}

}  // namespace
}  // namespace engine
