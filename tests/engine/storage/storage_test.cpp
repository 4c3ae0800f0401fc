/*
 * These tests check where Storage places the data folder: in the one chosen through AppOptions, or
 * below the user's data folder when none is chosen. The folder is made on the first
 * Get<Storage>(), so a bad path throws there and not while the App is built.
 */
#include "engine/storage/storage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using pegtest::TempFolder;
namespace fs = std::filesystem;

TEST(Storage, CreatesTheChosenDataFolder) {
  TempFolder folder;
  AppOptions options;
  options.dataDir = (folder / "a" / "b").string();
  App app(options);
  EXPECT_EQ(app.Get<Storage>().DataDir(), folder / "a" / "b");
  EXPECT_TRUE(fs::is_directory(folder / "a" / "b"));
  EXPECT_EQ(app.Get<Storage>().PathOf("x.json"), folder / "a" / "b" / "x.json");
}

TEST(Storage, AFileInThePlaceOfTheDataFolderIsAnErrorThatNamesIt) {
  TempFolder folder;
  pegtest::WriteFile(folder / "taken", "");
  AppOptions options;
  options.dataDir = (folder / "taken").string();
  App app(options);
  try {
    app.Get<Storage>();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr((folder / "taken").string()));
  }
}

TEST(Storage, WithoutAChosenFolderUsesTheUsersDataFolder) {
  TempFolder folder;
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied at once, because setenv may invalidate the pointer getenv returned. The old pointer is
  // used later only to tell unset from empty.
  std::string saved = old ? old : "";
  setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);
  {
    App app;
    EXPECT_TRUE(fs::equivalent(app.Get<Storage>().DataDir(), folder / "pegfall" / "pegfall"));
  }
  if (old)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace engine
