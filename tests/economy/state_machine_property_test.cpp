// Random play against a model server. Every reserve queue is a window of an
// endless stream of outcomes: the server hands out the stream in order and,
// replaying the commands, knows how far the client had consumed it at each
// section's end. Whatever the order of cuts, sends, late, lost and repeated
// replies, the client must always hold exactly the stream from what it has
// consumed to what it has been given, its change number must equal the
// changes its command texts hold, and each joined shot must cover exactly
// the changes not yet confirmed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "rules/change_grammar.h"
#include "tests/economy/state_machine_fixture.h"

namespace {

using economy::StateMachine;
using economy::StateMachineShot;

struct Queue {
  const char* key;
  std::string StateMachineShot::*field;
  std::string_view alphabet;
};

constexpr std::string_view kSlotLetters = "abcdefghijklm";
constexpr std::string_view kFruits = "abcdefghijklmnopqrstuvwxy";
const std::array<Queue, 11> kQueues{{
    {"jar_reserve", &StateMachineShot::mJarReserve, "abcdef"},
    {"jar_fruit_reserve", &StateMachineShot::mJarFruitReserve, kFruits},
    {"fruit_1_reserve", &StateMachineShot::mFruit1Reserve, kFruits},
    {"fruit_2_reserve", &StateMachineShot::mFruit2Reserve, kFruits},
    {"skill_reserve", &StateMachineShot::mSkillReserve, "abc"},
    {"slots_common_reserve", &StateMachineShot::mSlotsCommonReserve, kSlotLetters},
    {"super_slots1_reserve", &StateMachineShot::mSlotsCommonReserve2, kSlotLetters},
    {"super_slots2_reserve", &StateMachineShot::mSlotsCommonReserve3, kSlotLetters},
    {"slots_ad_reserve", &StateMachineShot::mSlotsAdReserve, kSlotLetters},
    {"span_ad_reserve", &StateMachineShot::mSpanAdRserve, "abcdefghijklmnopqrstuvwx"},
    {"span_free_reserve", &StateMachineShot::mSpanFreeReserve, "abcdefghijklmnopqrstuvwx"},
}};
constexpr std::int64_t kLoginLength = 40;

/// Outcome `position` of queue `q`'s stream.
char Stream(std::size_t q, std::int64_t position) {
  std::uint64_t h = q * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(position) * 0xBF58476D1CE4E5B9ull;
  h ^= h >> 31;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 29;
  const std::string_view alphabet = kQueues[q].alphabet;
  return alphabet[h % alphabet.size()];
}

std::string Window(std::size_t q, std::int64_t from, std::int64_t to) {
  std::string text;
  for (std::int64_t p = from; p < to; ++p) text.push_back(Stream(q, p));
  return text;
}

using Counts = std::array<std::int64_t, kQueues.size()>;

struct Reply {
  Json info;
  int lastChange;
  Counts issued;  ///< how far each stream had been handed out with this reply
};

class PlayAgainstModelServer : public StateMachineTest {
 protected:
  void Play(std::uint64_t seed, int steps) {
    std::mt19937_64 rng(seed);
    const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };

    Json login = econtest::LoginInfo();
    for (std::size_t q = 0; q < kQueues.size(); ++q) login[kQueues[q].key] = Window(q, 0, kLoginLength);
    StateMachine& sm = Build(login);

    Counts received;  // what the client has been given of each stream
    received.fill(kLoginLength);
    Counts issued = received;  // what the server has handed out
    std::map<int, Counts> consumedAtCut;
    std::size_t cutChanges = 0;  // changes written into every section cut so far
    std::vector<Reply> inFlight;
    std::vector<Reply> delivered;
    int confirmed = 10;

    const auto cut = [&] {
      if (!sm.NextSection()) return;
      const economy::StateChangeShot& section = sm.GetLastChanges().back();
      cutChanges += economy::ParseCommand(section.mCommand).changes.size();
      Counts consumed;
      for (std::size_t q = 0; q < kQueues.size(); ++q) {
        consumed[q] = received[q] - static_cast<std::int64_t>((section.mEndShot.*kQueues[q].field).size());
      }
      consumedAtCut[section.mEndIndex] = consumed;
    };
    const auto deliver = [&](const Reply& reply) {
      if (!sm.SyncSuccess(reply.info)) return;
      received = reply.issued;
      confirmed = reply.lastChange;
    };

    const std::vector<int> ticket{1, 2, 3, 4, 5, 6};
    for (int step = 0; step < steps; ++step) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " step " << step);
      switch (pick(24)) {
        case 0: case 1: case 2: sm.HitAt(pick(49)); break;
        case 3: sm.KillAt(pick(49)); break;
        case 4: sm.FillAt(pick(7), pick(8), pick(6)); break;
        case 5: sm.PassSkillCast(1 + pick(4)); break;
        case 6: sm.GetPassSkills(); break;
        case 7: sm.CostBall(); break;
        case 8: sm.AddBall(pick(9)); break;
        case 9: sm.BuyBall(); sm.RecoverBall(pick(40), "n", "net"); break;
        case 10: {
          const int level = 1 + pick(3);
          const bool video = pick(2) == 1;
          for (int row = 1; row <= 3; ++row) video ? sm.SlotsCastWithAd(row, level, "n", "net") : sm.SlotsCast(row, level);
          sm.ToCastSlots(level, 0, video, "n", "net");
          break;
        }
        case 11: {
          const bool video = pick(2) == 1;
          video ? sm.SlotsCastWithAd("n", "net") : sm.SlotsCast();
          sm.ToCastSlots(video, "n", "net");
          break;
        }
        case 12: pick(3) == 0 ? sm.SkillIgnored() : (pick(2) ? sm.SkillBegin("n", "net") : sm.SkillEnd()); break;
        case 13: sm.Token_2x_Reward(pick(3), "n", "net"); sm.GetDailyJackpot(1 + pick(3)); break;
        case 14:
          sm.GetGiftConfirm(economy::CurrencyType::Coin, 10);
          sm.CashFailedReturn(economy::CurrencyType::Dollar, 1, pick(2) ? "C9" : "bad id");
          break;
        case 15:
          sm.LottoSubmit(ticket);
          sm.LottoRetryOneNoRequest(pick(60), "n", "net");
          sm.LottoMore30("n", "net");
          break;
        case 16:
          if (pick(2)) {
            sm.NormalSpanEnd();
          } else {
            const bool free = pick(2) == 1;
            sm.AdSpanEnd(free);
            sm.SpanByAd(free, "n", "net");
          }
          break;
        case 17: sm.HiyXmasGrid(); sm.GetXmasReward(pick(7), 100); sm.BallThroughSlots(); break;
        case 18: host.clock.now += pick(900); break;
        case 19: cut(); break;
        case 20: {  // the monitor sends: cut, join, and the server answers (later)
          cut();
          const std::optional<economy::StateChangeShot> shot = sm.JoinStageChangeShot();
          if (!shot) break;
          EXPECT_EQ(shot->mBeginIndex, confirmed);
          EXPECT_EQ(shot->mEndIndex, sm.GetStateChange().GetChangeIndex());
          const economy::CommandParse parsed = economy::ParseShotCommand(shot->mCommand, shot->mBeginIndex + 1, shot->mEndIndex);
          EXPECT_TRUE(parsed) << shot->mCommand;
          EXPECT_EQ(economy::CheckAdRecord(shot->mAds, parsed.changes, shot->mBeginIndex + 1), std::nullopt);
          Reply reply{Json::object(), shot->mEndIndex, {}};
          reply.info["last_change"] = std::to_string(shot->mEndIndex);
          const Counts& consumed = consumedAtCut.at(shot->mEndIndex);
          for (std::size_t q = 0; q < kQueues.size(); ++q) {
            issued[q] += pick(8);
            reply.info[kQueues[q].key] = Window(q, consumed[q], issued[q]);
          }
          reply.issued = issued;
          inFlight.push_back(reply);
          break;
        }
        case 21: case 22: {  // a reply arrives, is lost, or arrives once more
          if (inFlight.empty()) break;
          const std::size_t i = static_cast<std::size_t>(pick(static_cast<int>(inFlight.size())));
          const Reply reply = inFlight[i];
          inFlight.erase(inFlight.begin() + static_cast<std::ptrdiff_t>(i));
          if (pick(5) == 0) break;  // lost on the way back
          deliver(reply);
          delivered.push_back(reply);
          break;
        }
        case 23:
          if (!delivered.empty()) deliver(delivered[static_cast<std::size_t>(pick(static_cast<int>(delivered.size())))]);
          break;
      }

      // The client holds exactly its window of every stream.
      const StateMachineShot now = sm.SnapShot();
      for (std::size_t q = 0; q < kQueues.size(); ++q) {
        const std::string& held = now.*kQueues[q].field;
        const std::int64_t front = received[q] - static_cast<std::int64_t>(held.size());
        ASSERT_GE(front, 0) << kQueues[q].key;
        ASSERT_EQ(held, Window(q, front, received[q])) << kQueues[q].key;
      }
      // Its change number counts exactly the changes it has written.
      const std::size_t written = cutChanges + economy::ParseCommand(sm.GetStateChange().GetCommand()).changes.size();
      ASSERT_EQ(static_cast<std::size_t>(sm.GetStateChange().GetChangeIndex() - 10), written);
    }
  }
};

TEST_F(PlayAgainstModelServer, QueuesCountsAndRangesStayExact) {
  for (std::uint64_t seed = 1; seed <= 25; ++seed) {
    Play(seed, 400);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
