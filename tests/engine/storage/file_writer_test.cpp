/*
 * Checks that writes handed to the FileWriter of an App reach the disk in the background, newest
 * bytes last, and that each WriteTicket reports how its write went. The tests queue writes, call
 * Flush or close the app to wait for them, and then read the files and tickets. Files are
 * independent of each other: a newer write replaces a waiting one for the same path, while a
 * failure on one path leaves the others alone.
 */
#include "engine/storage/file_writer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using ::testing::HasSubstr;
using pegtest::ReadFile;
using pegtest::TempFolder;

TEST(FileWriter, WritesLandWithTheNewestBytesOfEachFile) {
  TempFolder folder;
  App app(folder.AppOptions());
  auto& writer = app.Get<FileWriter>();
  std::vector<WriteTicket> tickets;
  for (int i = 0; i < 200; ++i) {
    tickets.push_back(writer.Write(folder / "a.json", "a" + std::to_string(i)));
    tickets.push_back(writer.Write(folder / "b.json", "b" + std::to_string(i)));
  }
  writer.Flush();
  EXPECT_EQ(ReadFile(folder / "a.json"), "a199");
  EXPECT_EQ(ReadFile(folder / "b.json"), "b199");
  for (const WriteTicket& t : tickets) {
    EXPECT_TRUE(t.Done());
    EXPECT_TRUE(t.Result().Ok()) << t.Result().error;
  }
  EXPECT_TRUE(WriteTicket{}.Done());  // nothing asked: nothing to wait for
}

TEST(FileWriter, BytesMadeOnTheWritersThreadLandAndANewerWriteReplacesThemUnmade) {
  TempFolder folder;
  App app(folder.AppOptions());
  auto& writer = app.Get<FileWriter>();
  const std::thread::id frame = std::this_thread::get_id();
  std::atomic<int> made{0};
  std::atomic<bool> onFrame{false};
  std::vector<WriteTicket> tickets;
  for (int i = 0; i < 200; ++i) {
    // Takes i by value because the maker runs later, when the loop has moved on. The counters it
    // shares with the test are atomic since it runs on another thread.
    tickets.push_back(writer.Write(folder / "made.json", std::function<std::string()>([&, i] {
                                     ++made;
                                     onFrame = onFrame || std::this_thread::get_id() == frame;
                                     return "m" + std::to_string(i);
                                   })));
  }
  tickets.push_back(writer.Write(folder / "made.json", "plain"));  // bytes after a maker: the bytes win
  writer.Flush();
  EXPECT_EQ(ReadFile(folder / "made.json"), "plain");
  EXPECT_FALSE(onFrame);
  EXPECT_LT(made, 200);  // makers replaced while waiting never ran
  // The ticket of a replaced write still ends in success, although its own bytes were not the ones
  // that landed.
  for (const WriteTicket& t : tickets) EXPECT_TRUE(t.Result().Ok());
}

TEST(FileWriter, AFailedWriteIsInItsTicketAndLeavesTheOthersAlone) {
  TempFolder folder;
  App app(folder.AppOptions());
  auto& writer = app.Get<FileWriter>();
  WriteTicket bad = writer.Write(folder / "no" / "such" / "folder.json", "x");
  WriteTicket good = writer.Write(folder / "ok.json", "fine");
  writer.Flush();
  // The writer does not create parent folders, so this write fails, and its error has to name the
  // file.
  EXPECT_THAT(bad.Result().error, HasSubstr("folder.json"));
  EXPECT_TRUE(good.Result().Ok());
  EXPECT_EQ(ReadFile(folder / "ok.json"), "fine");
}

TEST(FileWriter, ClosingTheAppFinishesEveryWriteAskedFor) {
  TempFolder folder;
  {
    // The inner scope destroys the app without a Flush, so its shutdown alone has to finish the
    // queue before the files are read.
    App app(folder.AppOptions());
    for (int i = 0; i < 20; ++i) app.Get<FileWriter>().Write(folder / ("f" + std::to_string(i)), std::to_string(i));
  }
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ReadFile(folder / ("f" + std::to_string(i))), std::to_string(i));
}

}  // namespace
}  // namespace engine
