#pragma once
// The real "PegfallFight" board for the board benchmarks, with no server: an
// App whose data live in a fresh folder, the player record set up, a state
// machine built from a login with short outcome queues and a ball supply that
// never runs out, and a stand-in for the sync monitor and the server that
// confirms the change log and tops the queues up, as a login's server would.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "client/board/ball_attr.h"
#include "client/board/ball_controller.h"
#include "client/board/board_context.h"
#include "client/board/game_panel.h"
#include "client/board/pegfall_fight.h"
#include "client/data/player_data.h"
#include "client/economy/state_machine.h"
#include "client/economy/state_machine_host.h"
#include "client/framework/json.h"
#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/audio/audio_service.h"
#include "engine/render/render_service.h"
#include "engine/scene/game_object.h"

namespace boardbench {

constexpr std::int64_t kLoginTime = 1'700'000'000;
/// Outcomes per queue at login and after each confirmation.
constexpr std::size_t kQueueLength = 400;
/// Seconds of game time between two turns of the sync stand-in.
constexpr double kSyncCheckSeconds = 1.0;
constexpr double kSyncAfterSeconds = 30.0;

/// Cells empty at login (server positions): the board's steady state of
/// nine empty cells, so the baseline can start from the same layout.
constexpr int kEmptyAtLogin[9] = {2, 9, 16, 20, 25, 31, 36, 40, 45};

inline std::string LoginBoard() {
  std::string board(49, '5');
  for (int position : kEmptyAtLogin) board[static_cast<std::size_t>(position)] = '0';
  return board;
}

// --- the state machine's host, without a server ------------------------------

struct Clock final : economy::ServerClock {
  std::int64_t GetServerTime() const override { return kLoginTime; }
};

struct Sync final : economy::SyncRequester {
  int asked = 0;
  void SyncStateToServer(bool) override { ++asked; }
  void SetLottoInfo(const Json&, bool) override {}
  void SetStateCache(std::string_view) override {}
};

struct Config final : economy::EconomyConfig {
  std::optional<economy::RewardConfig> GetRewardConfig(std::string_view path, int order) const override {
    using economy::REDWARD_ID;
    if (path == economy::StateMachine::kJarRewardPath) {
      switch (order) {
        case 1: return economy::RewardConfig{order, REDWARD_ID::COIN, 0.5f};
        case 2: return economy::RewardConfig{order, REDWARD_ID::TOKEN, 500};
        case 3: return economy::RewardConfig{order, REDWARD_ID::BALL, 3};
        case 4: return economy::RewardConfig{order, REDWARD_ID::FRUIT, 1};
        case 5: return economy::RewardConfig{order, REDWARD_ID::COIN_BLOCK, 5};
        case 6: return economy::RewardConfig{order, REDWARD_ID::TOKEN_BLOCK, 5};
        default: return std::nullopt;
      }
    }
    if (path == economy::StateMachine::kSkillRewardPath && order >= 1 && order <= 3) {
      const REDWARD_ID types[] = {REDWARD_ID::TOKEN_DOUBLE, REDWARD_ID::SLOTS, REDWARD_ID::BALL_JUMP};
      return economy::RewardConfig{order, types[order - 1], order == 1 ? 45.0f : 0.0f};
    }
    return std::nullopt;
  }
  std::optional<int> GetFruitLevel(int fruitId) const override { return fruitId % 3 + 1; }
  economy::SkillData GetSkillDataByType(economy::SkillType type) const override {
    const int t = static_cast<int>(type);
    return {t * 10, "skill", "skill", t % 2};
  }
  bool IsNewSlotVariant() const override { return true; }
};

struct Ledger final : economy::PlayerLedger {
  bool AddCurrency(economy::CurrencyType, float, bool, bool) override { return true; }
  void ReducePower() override {}
};

// --- outcome queues ------------------------------------------------------------

/// `length` outcome letters drawn with fixed weights: pass rewards mostly
/// money, tokens, balls and fruits, now and then a block conversion.
inline std::string Queue(std::mt19937& rng, std::size_t length, std::string_view letters) {
  std::string out;
  if (letters == "jar") {
    std::discrete_distribution<int> pick{{25, 25, 20, 20, 5, 5}};
    for (std::size_t i = 0; i < length; ++i) out.push_back(static_cast<char>('a' + pick(rng)));
  } else {
    std::uniform_int_distribution<int> pick(0, static_cast<int>(letters.size()) - 1);
    for (std::size_t i = 0; i < length; ++i) out.push_back(letters[static_cast<std::size_t>(pick(rng))]);
  }
  return out;
}

struct QueueKey {
  const char* key;
  std::string economy::StateMachineShot::*field;
  const char* letters;
};

inline constexpr QueueKey kQueues[] = {
    {"jar_reserve", &economy::StateMachineShot::mJarReserve, "jar"},
    {"jar_fruit_reserve", &economy::StateMachineShot::mJarFruitReserve, "abcdefghij"},
    {"fruit_1_reserve", &economy::StateMachineShot::mFruit1Reserve, "abcdefghij"},
    {"fruit_2_reserve", &economy::StateMachineShot::mFruit2Reserve, "abcdefghij"},
    {"skill_reserve", &economy::StateMachineShot::mSkillReserve, "abc"},
    {"slots_common_reserve", &economy::StateMachineShot::mSlotsCommonReserve, "a"},
    {"super_slots1_reserve", &economy::StateMachineShot::mSlotsCommonReserve2, "a"},
    {"super_slots2_reserve", &economy::StateMachineShot::mSlotsCommonReserve3, "a"},
    {"slots_ad_reserve", &economy::StateMachineShot::mSlotsAdReserve, "a"},
    {"span_free_reserve", &economy::StateMachineShot::mSpanFreeReserve, "abcdefghij"},
    {"span_ad_reserve", &economy::StateMachineShot::mSpanAdRserve, "abcdefghij"},
};

/// A complete login `game_info`: full blocks but for kEmptyAtLogin, a
/// million extra balls, queues of kQueueLength outcomes.
inline Json LoginInfo(std::mt19937& rng) {
  Json info = Json::object();
  info["desktop_stage"] = LoginBoard();
  info["users_fruit"] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  info["daily_output"] = 100;
  info["last_change"] = "10";
  info["jar_stage"] = "abcd";
  info["jar_fruit_stage"] = "0000";
  for (const QueueKey& q : kQueues) info[q.key] = Queue(rng, kQueueLength, q.letters);
  info["daily_super_slots_ad"] = 3;
  info["opportunity_ad_ball"] = "5";
  info["fix_slots"] = "0";
  info["daily_boom"] = 2;
  info["daily_split_ball"] = 2;
  info["ball_extra"] = 1'000'000;
  info["ball_lifestamp"] = kLoginTime - 2 * 18000;
  info["daily_multiple_stage_reward"] = 1;
  info["daily_span_max"] = 5;
  info["daily_span"] = 5;
  info["fix_span"] = 0;
  info["daily_span_free_ad"] = 1;
  return info;
}

// --- the board -------------------------------------------------------------------

/// A fresh folder, removed with its contents afterwards. PEGFALL_BENCH_TMP
/// chooses where (the stored preferences are written there on every block
/// hit, so the file system shows in the figures).
class DataFolder {
 public:
  DataFolder() {
    const char* base = std::getenv("PEGFALL_BENCH_TMP");
    std::string pattern = ((base && *base) ? std::filesystem::path(base) : std::filesystem::temp_directory_path()) /
                          "pegfall-bench-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the benchmark's data");
    mPath = pattern;
  }
  ~DataFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  DataFolder(const DataFolder&) = delete;
  DataFolder& operator=(const DataFolder&) = delete;
  std::string Path() const { return mPath.string(); }

 private:
  std::filesystem::path mPath;
};

inline engine::AppOptions Options(const DataFolder& folder, bool headless) {
  engine::AppOptions options;
  options.headless = headless;
  options.dataDir = folder.Path();
  options.seed = 20240611;
  return options;
}

/// The board scene built and entered in `app`, with its own state machine.
class BoardScene {
 public:
  explicit BoardScene(engine::App& app) : mApp(app) {
    // The desktop stand-in logs every haptic tap at info level; the figures
    // should not time the console.
    engine::SetLogLevel(engine::LogLevel::Warning);
    SaveSecret secret{"board-bench-secret", {}};
    for (int i = 0; i < 32; ++i) secret.salt.push_back(static_cast<std::uint8_t>(0x21 + i));
    PlayerData::Setup(app, PlayerDataOptions{secret, [] { return 20240301; }});
    PlayerData::Account(app).userId = "bench";
    PlayerData::Account(app).loginDay = 1;
    app.Get<engine::AudioService>().LoadClips(std::string(PEGFALL_SOURCE_DIR) + "/assets/sounds");
    mMachine = std::make_unique<economy::StateMachine>(app, LoginInfo(mRng), economy::StateMachineHost{mClock, mSync, mConfig, mLedger});
    BoardContext::Get(app).SetStateMachineSource([this] { return mMachine.get(); });
    mPanel = &pegfall_fight::Build(app);
    pegfall_fight::Enter(app);
  }

  engine::App& App() { return mApp; }
  economy::StateMachine& Machine() { return *mMachine; }
  BallController& Balls() { return BallController::Get(mApp); }
  int InFlight() { return static_cast<int>(Balls().UseList().size()); }

  /// The window point a tap at board x `x` lands on (the drop line's height).
  engine::Vec2 TapAt(float x) {
    auto& render = mApp.Get<engine::RenderService>();
    const engine::Vec3 out = render.WorldToScreen({x, pegfall_fight::kDropY - 1.0f, 0});
    const engine::Vec2 window = mApp.ScreenSize(), output = render.Backend().OutputSize();
    return {out.x * window.x / output.x, out.y * window.y / output.y};
  }
  /// One paid drop at board x `x`, as a tap on the play area makes it.
  void Drop(float x) { Balls().CreateOneBall(TapAt(x)); }

  /// The sync monitor and an always-reachable server: once a game second,
  /// cut and confirm the log when a queue runs low or 30 s have passed.
  void Pump() {
    const double now = mApp.Time().Time();
    if (now < mNextCheck) return;
    mNextCheck = now + kSyncCheckSeconds;
    if (!mMachine->NeedSync() && now - mLastSync < kSyncAfterSeconds) return;
    mLastSync = now;
    if (!mMachine->NextSection()) return;
    ++syncs;
    const economy::StateChangeShot& sent = mMachine->GetLastChanges().back();
    Json reply = Json::object();
    reply["last_change"] = sent.mEndIndex;
    for (const QueueKey& q : kQueues) {
      const std::string& left = sent.mEndShot.*q.field;
      reply[q.key] = left + Queue(mRng, kQueueLength > left.size() ? kQueueLength - left.size() : 0, q.letters);
    }
    reply["daily_output"] = 100;
    reply["daily_boom"] = 2;
    reply["daily_split_ball"] = 2;
    mMachine->SyncSuccess(reply);
  }

  int syncs = 0;

 private:
  engine::App& mApp;
  std::mt19937 mRng{20240611};
  Clock mClock;
  Sync mSync;
  Config mConfig;
  Ledger mLedger;
  std::unique_ptr<economy::StateMachine> mMachine;
  GamePanel* mPanel = nullptr;
  double mNextCheck = 0, mLastSync = 0;
};

}  // namespace boardbench
