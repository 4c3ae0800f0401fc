#pragma once
// A headless App on a temporary data folder with the player record set up
// on a date the test moves, and the analytics events it sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "client/data/analytics.h"
#include "client/data/player_data.h"
#include "engine/app/app.h"
#include "engine/storage/file_writer.h"
#include "tests/support/temp_folder.h"

class RecordingAnalytics : public AnalyticsSink {
 public:
  void EventTrigger(std::string_view name) override { events.emplace_back(name); }
  std::vector<std::string> events;
};

inline SaveSecret TestSecret(std::string password = "local-play-secret") {
  SaveSecret secret{std::move(password), {}};
  for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x40 + i * 3));
  return secret;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class DataTest : public ::testing::Test {
 protected:
  DataTest() { Start(); }

  /// A fresh App on the same folder: a new run of the game.
  void Restart() {
    app.reset();
    Start();
  }

  /// The save file, once the writes handed off the frame so far are on disk.
  std::filesystem::path SaveFile() const {
    if (app) app->Get<engine::FileWriter>().Flush();
    return dir.Path() / "we_d3_1";
  }

  std::vector<std::filesystem::path> AsideFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      if (entry.path().filename().string().starts_with("we_d3_1.corrupt-")) found.push_back(entry.path());
    return found;
  }

  pegtest::TempFolder dir;
  int today = 20240301;
  std::unique_ptr<engine::App> app;
  std::shared_ptr<RecordingAnalytics> analytics;

 private:
  void Start() {
    app = std::make_unique<engine::App>(dir.AppOptions());
    PlayerData::Setup(*app, PlayerDataOptions{TestSecret(), [this] { return today; }});
    analytics = std::make_shared<RecordingAnalytics>();
    Analytics::SetSink(*app, analytics);
  }
};
