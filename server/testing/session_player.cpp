/*
 * Plays random moves on a local copy of a player's game state and turns them into the parameters
 * of a sync. The constructor takes balances and state from the login data. Play calls TryPlay
 * until a batch has the wanted number of changes, and each play updates the state, the balances,
 * the batch's net cents and chips and the command together. SyncParams joins successive batches
 * into one request, and CachedShot writes the same parameters as JSON text. Confirm replaces the
 * local state with the one passed in.
 */
#include "server/testing/session_player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "rules/change_grammar.h"
#include "rules/state_codec.h"

namespace pegfall::server::testing {
namespace {

using economy::StateCodec;

constexpr const char* kTextKeys[] = {"jar_stage",         "jar_fruit_stage",      "jar_reserve",
                                     "jar_fruit_reserve", "skill_reserve",        "slots_common_reserve",
                                     "super_slots1_reserve", "super_slots2_reserve", "slots_ad_reserve",
                                     "fruit_1_reserve",   "fruit_2_reserve",      "span_free_reserve",
                                     "span_ad_reserve"};
constexpr const char* kCounterKeys[] = {"daily_output", "daily_boom", "daily_split_ball", "daily_super_slots_ad",
                                        "daily_multiple_stage_reward", "fix_slots"};

int ReadInt(const Json& value) {
  if (value.is_string()) return std::stoi(value.get<std::string>());
  return value.get<int>();
}

std::int64_t ReadInt64(const Json& value) {
  if (value.is_string()) return std::stoll(value.get<std::string>());
  return value.get<std::int64_t>();
}

// Keys each pair of type and amount by its order. Lookups in TryPlay add 1 to a character's index,
// so index 0 finds order 1.
std::map<int, std::pair<int, double>> ReadRewards(const Json& list) {
  std::map<int, std::pair<int, double>> rewards;
  for (const Json& entry : list) {
    rewards[entry.at("order").get<int>()] = {entry.at("type").get<int>(), entry.at("amount").get<double>()};
  }
  return rewards;
}

char Letter(int index) { return *StateCodec::IndexToChar(index); }

// Hits one dropped ball makes in this session, far below what the board allows.
constexpr int kHitsPerDrop = 8;
// The ball offer's price in the shipped configuration.
constexpr std::int64_t kBallOfferCents = 50;

std::string Money(std::int64_t cents) {
  // Two decimals, as the client rounds its money totals.
  return Json(static_cast<double>(cents) / 100.0).dump();
}

}  // namespace

SessionPlayer::SessionPlayer(const Json& loginData, const Json& configs, std::uint64_t seed) : mRng(seed) {
  mJarRewards = ReadRewards(configs.at("reward_configs").at("jar_reward"));
  mSpanRewards = ReadRewards(configs.at("reward_configs").at("span_reward"));
  mChips = loginData.at("balance").at("chips").get<std::int64_t>();
  // Rounded, not truncated: 0.29 * 100 is a little below 29 in floating point.
  mCents = std::llround(loginData.at("balance").at("money").get<double>() * 100);
  Load(loginData.at("game_info"));
}

// Leaves mChips, mCents and the allowances for hits, gates and passes alone, so those run on
// across a Confirm. The board text must give at least as many cells as mBoard has.
void SessionPlayer::Load(const Json& info) {
  const std::vector<int> board = StateCodec::ReadBoardText(info.at("desktop_stage").get<std::string>());
  std::copy_n(board.begin(), mBoard.size(), mBoard.begin());
  for (const char* key : kTextKeys) mTexts[key] = info.at(key).get<std::string>();
  for (const char* key : kCounterKeys) mCounters[key] = ReadInt(info.at(key));
  StateCodec::ParseFruitFromString(mFruits, info.at("users_fruit").get<std::string>());
  mStamp = ReadInt64(info.at("ball_lifestamp"));
  mExtra = ReadInt(info.at("ball_extra"));
  mLastChange = ReadInt(info.at("last_change"));
}

void SessionPlayer::Confirm(const Json& gameInfo) { Load(gameInfo); }

// The count follows from mStamp: one ball for each full 600 since then, at most 30. A stamp 1500
// back gives 2 balls, and moving it back by 600 adds one. mExtra holds the balls above 30, so
// while there are any the 30 count as full.
int SessionPlayer::BallCount(std::int64_t now) const {
  if (mExtra > 0) return 30 + mExtra;
  const std::int64_t elapsed = now - mStamp;
  if (elapsed <= -600) return 0;
  return static_cast<int>(std::clamp<std::int64_t>(elapsed / 600, 0, 30));
}

std::string SessionPlayer::BoardText() const { return StateCodec::WriteBoardText(mBoard).value(); }

ParamMap SessionPlayer::EndState() const {
  ParamMap state;
  for (const char* key : kTextKeys) state[key] = mTexts.at(key);
  state["stage_end"] = BoardText();
  state["daily_super_slots_ad"] = std::to_string(mCounters.at("daily_super_slots_ad"));
  state["daily_multiple_stage_reward"] = std::to_string(mCounters.at("daily_multiple_stage_reward"));
  state["float_reserve"] = "";
  state["ball_lifestamp"] = std::to_string(mStamp);
  state["ball_extra"] = std::to_string(mExtra);
  state["users_fruit"] = StateCodec::FruitToString(mFruits);
  state["fix_slots_end"] = std::to_string(mCounters.at("fix_slots"));
  return state;
}

// Tries one play, chosen by a roll from 0 to 99. False means that the play did not fit the state
// or needed more changes than left; by then only the random generator has moved on, so Play can
// simply try again. left must be at least 1, because plays of a single change do not check it.
bool SessionPlayer::TryPlay(int left, std::int64_t now, Batch& batch,
                            const std::function<void(char, const std::string&)>& write) {
  std::uniform_int_distribution<int> percent(0, 99);
  const int roll = percent(mRng);
  const auto pickCell = [&](auto fits) -> int {
    std::vector<int> cells;
    for (int i = 0; i < 49; ++i) {
      if (fits(mBoard[static_cast<std::size_t>(i)])) cells.push_back(i);
    }
    if (cells.empty()) return -1;
    return cells[std::uniform_int_distribution<std::size_t>(0, cells.size() - 1)(mRng)];
  };
  // Balls added by a cause: within the regenerating 30 first, the rest above it.
  const auto addBalls = [&](int n) {
    // With 10 balls, 5 more move the stamp back by 3000 and write one 'd'. With 28, two fill the
    // supply by a 'd' and three go to mExtra by an 'e', which makes two changes. From 30 on, a
    // single 'e' takes them all.
    const int b = BallCount(now);
    if (b >= 30) {
      mExtra += n;
      write('e', std::to_string(n));
    } else if (b + n > 30) {
      mExtra += b + n - 30;
      mStamp -= (30 - b) * 600;
      write('d', std::string(1, Letter(30 - b - 1)));
      write('e', std::to_string(b + n - 30));
    } else {
      mStamp -= n * 600;
      write('d', std::string(1, Letter(n - 1)));
    }
  };
  // Tells beforehand how many changes addBalls will write. Both must split at 30 in the same way,
  // or a play could run past left.
  const auto changesForBalls = [&](int n) { return BallCount(now) < 30 && BallCount(now) + n > 30 ? 2 : 1; };

  if (roll < 10) {  // drop a ball
    if (BallCount(now) < 1) {
      // Out of balls: the ball offer, 30 for $0.50, once the passes have paid for it.
      if (mCents < kBallOfferCents || left < 2) return false;
      // held is 0 here. The stamp goes back by 30 times 600, addBalls(0) then writes an 'e' of 0
      // and the 'f' follows: two changes, hence the check of left.
      const int held = BallCount(now);
      if (held < 30) mStamp -= 18000;  // the regenerating supply fills up first
      addBalls(held < 30 ? held : 30);
      write('f', "b");
      mCents -= kBallOfferCents;
      batch.cents -= kBallOfferCents;
      return true;
    }
    if (mExtra > 0) {
      --mExtra;
    } else if (mStamp < now - 18000) {
      // Time beyond a full supply does not count. With the stamp 20000 back, adding 600 would
      // still leave 30 balls; 17400 is 29 times 600, so the drop costs one.
      mStamp = now - 17400;
    } else {
      mStamp += 600;
    }
    const int after = BallCount(now);
    write('9', after >= 30 ? "0" : std::string(1, Letter(after + 1)));
    // The branches below spend these allowances, so hits, passes and slot spins cannot outrun the
    // balls dropped. What is left over carries into the next batch.
    mHitsLeft += kHitsPerDrop;
    ++mGatesLeft;
    ++mPassesLeft;
    return true;
  }
  if (roll < 68) {  // a hit, or a blast (which also breaks stones)
    const bool blast = roll >= 60;
    if (mHitsLeft < 1) return false;
    const int cell = pickCell([blast](int v) { return v != 0 && v != 8 && (blast || v != 7); });
    if (cell < 0) return false;
    int& v = mBoard[static_cast<std::size_t>(cell)];
    if (v >= 1 && v <= 5) {
      // A hit pays 5 chips and lowers the block by one. A blast pays for all its remaining hits at
      // once, so a 4 gives 20 and leaves the cell empty.
      mChips += blast ? v * 5 : 5;
      batch.chips += blast ? v * 5 : 5;
      v = blast ? 0 : v - 1;
    } else if (v == 6) {
      batch.cents += 1;
      mCents += 1;
      v = 0;
    } else if (v >= 49 && v <= 51) {
      v = blast || v == 49 ? 0 : v - 1;
    } else if (v >= 52 && v <= 56) {
      v = blast || v == 52 ? 0 : v - 1;
    } else {
      v = 0;  // a stone, blasted
    }
    write(blast ? '5' : '1', std::string(1, Letter(cell)));
    --mHitsLeft;
    return true;
  }
  if (roll < 88) {  // a block placed on an empty cell
    const int cell = pickCell([](int v) { return v == 0; });
    if (cell < 0) return false;
    // Rolls 68 to 83 place a 5 and 84 to 87 a 7. While daily_output lasts, 70, 75, 80 and 85 place
    // a 6 instead, and 87 places a 51 while daily_boom lasts.
    int value = roll < 84 ? 5 : 7;
    if (roll % 5 == 0 && mCounters["daily_output"] > 0) value = 6;
    if (roll == 87 && mCounters["daily_boom"] > 0) value = 51;
    if (value == 6) --mCounters["daily_output"];
    if (value == 51) --mCounters["daily_boom"];
    mBoard[static_cast<std::size_t>(cell)] = value;
    // The value goes out as the character 48 above it: 5 as '5', 51 as 'c'.
    write('2', std::string(1, Letter(cell)) + static_cast<char>(value + 48));
    return true;
  }
  if (roll < 94) {  // a ball through a pass
    std::string& stage = mTexts["jar_stage"];
    std::string& fruitStage = mTexts["jar_fruit_stage"];
    std::string& reserve = mTexts["jar_reserve"];
    if (reserve.empty() || stage.empty() || mPassesLeft < 1) return false;
    const std::size_t slot = std::uniform_int_distribution<std::size_t>(0, stage.size() - 1)(mRng);
    const auto found = mJarRewards.find(StateCodec::CharToIndex(stage[slot]) + 1);
    const int type = found == mJarRewards.end() ? 0 : found->second.first;
    const double amount = found == mJarRewards.end() ? 0 : found->second.second;
    const bool fruit = type == 4 || type == 0;
    const bool needsFruit = fruit && fruitStage[slot] == '0';
    // Counts what this play will write before the state is touched: one '3', an 'a' when a fruit
    // must be put in first, and one or two changes for balls. This keeps a batch from ending in
    // the middle of a play.
    const int needed = 1 + (needsFruit ? 1 : 0) + (type == 3 ? changesForBalls(static_cast<int>(amount)) : 0);
    if (needed > left || (needsFruit && mTexts["jar_fruit_reserve"].empty())) return false;
    if (needsFruit) {
      fruitStage[slot] = mTexts["jar_fruit_reserve"][0];
      mTexts["jar_fruit_reserve"].erase(0, 1);
      write('a', std::to_string(slot + 1));
    }
    if (type == 1) {
      batch.cents += static_cast<std::int64_t>(amount * 100 + 0.5);
      mCents += static_cast<std::int64_t>(amount * 100 + 0.5);
    }
    if (type == 2) {
      mChips += static_cast<std::int64_t>(amount);
      batch.chips += static_cast<std::int64_t>(amount);
    }
    if (type == 3) addBalls(static_cast<int>(amount));
    if (fruit) {
      const int id = StateCodec::CharToIndex(fruitStage[slot]);
      if (id < 25) ++mFruits[static_cast<std::size_t>(id)];
      fruitStage[slot] = '0';
    }
    // The slot is refilled from the front of the reserve. Once that is empty, passes are refused
    // until Confirm brings a new one.
    const char refill = reserve[0];
    reserve.erase(0, 1);
    stage[slot] = refill;
    write('3', std::to_string(slot + 1) + refill);
    --mPassesLeft;
    return true;
  }
  if (roll < 99) {  // a level-1 spin through the slot gate
    std::string& slots = mTexts["slots_common_reserve"];
    if (slots.empty() || mGatesLeft < 1) return false;
    const char outcome = slots[0];
    // One 'f' opens the spin and another closes it; outcome 'd' puts the changes for 5 balls
    // between them.
    const int needed = 2 + (outcome == 'd' ? changesForBalls(5) : 0);
    if (needed > left) return false;
    write('f', "c");
    if (outcome == 'd') addBalls(5);
    if (outcome == 'e') {
      batch.cents += 200;
      mCents += 200;
    }
    // With the matching fruit reserve empty the spin still counts, only without a fruit.
    for (auto [letter, key] : {std::pair{'b', "fruit_1_reserve"}, std::pair{'c', "fruit_2_reserve"}}) {
      std::string& fruits = mTexts[key];
      if (outcome == letter && !fruits.empty()) {
        const int id = StateCodec::CharToIndex(fruits[0]);
        if (id < 25) ++mFruits[static_cast<std::size_t>(id)];
        fruits.erase(0, 1);
      }
    }
    slots.erase(0, 1);
    if (mCounters["fix_slots"] > 0) --mCounters["fix_slots"];
    write('f', "d");
    --mGatesLeft;
    return true;
  }
  // a token wheel spin
  std::string& wheel = mTexts["span_free_reserve"];
  if (wheel.empty() || mChips < 4000) return false;
  const auto prize = mSpanRewards.find(StateCodec::CharToIndex(wheel[0]) + 1);
  const int type = prize == mSpanRewards.end() ? 0 : prize->second.first;
  const double amount = prize == mSpanRewards.end() ? 0 : prize->second.second;
  if (1 + (type == 3 ? changesForBalls(static_cast<int>(amount)) : 0) > left) return false;
  wheel.erase(0, 1);
  mChips -= 4000;
  batch.chips -= 4000;
  write('p', "a");
  if (type == 1) {
    batch.cents += static_cast<std::int64_t>(amount * 100 + 0.5);
    mCents += static_cast<std::int64_t>(amount * 100 + 0.5);
  }
  if (type == 2) {
    mChips += static_cast<std::int64_t>(amount);
    batch.chips += static_cast<std::int64_t>(amount);
  }
  if (type == 3) addBalls(static_cast<int>(amount));
  return true;
}

Batch SessionPlayer::Play(int count, std::int64_t now) {
  Batch batch;
  batch.begin = mLastChange + 1;
  // Noted before the first play, because TryPlay changes the board and the counters in place.
  batch.beginState = {{"stage_begin", BoardText()},
                      {"fix_slots_begin", std::to_string(mCounters.at("fix_slots"))},
                      {"change_begin_time", std::to_string(now)}};
  economy::CommandWriter writer;
  const auto write = [&](char letter, const std::string& value) {
    if (auto refused = writer.Push(letter, value)) throw std::logic_error("session player wrote " + *refused);
  };
  for (int attempts = 0; writer.ChangeCount() < count; ++attempts) {
    // Failed tries are normal, as many rolls do not fit the state. The bound, some 2000 tries for
    // a batch of 20, ends the loop when no play is possible.
    if (attempts > count * 100) throw std::logic_error("session player found nothing to play");
    TryPlay(count - writer.ChangeCount(), now, batch, write);
  }
  batch.command = writer.Text();
  mLastChange += writer.ChangeCount();
  batch.end = mLastChange;
  batch.endState = EndState();
  return batch;
}

// Needs at least one batch, in the order played and without gaps, since only the first begin state
// and the last end state are sent.
ParamMap SessionPlayer::SyncParams(const std::vector<Batch>& batches) {
  ParamMap params = batches.back().endState;
  for (const auto& [key, value] : batches.front().beginState) params[key] = value;
  params["change_begin"] = std::to_string(batches.front().begin);
  params["change_end"] = std::to_string(batches.back().end);
  std::string command;
  Json money = Json::object();
  Json chips = Json::object();
  std::int64_t cents = 0;
  std::int64_t tokens = 0;
  for (const Batch& b : batches) {
    command += (command.empty() ? "" : ",") + b.command;
    cents += b.cents;
    tokens += b.chips;
    // Totals run on over the batches: +50 cents up to change 20 and -20 up to change 40 give 0.5
    // under "20" and 0.3 under "40". Parsing Money's text makes the value a JSON number.
    money[std::to_string(b.end)] = Json::parse(Money(cents));
    chips[std::to_string(b.end)] = tokens;
  }
  params["command"] = command;
  params["money_change"] = money.dump();
  params["chips_change"] = chips.dump();
  params["ad_info"] = "{}";
  return params;
}

std::string SessionPlayer::CachedShot(const std::vector<Batch>& batches) {
  Json shot = Json::object();
  for (const auto& [key, value] : SyncParams(batches)) {
    if (key == "fix_slots_begin" || key == "fix_slots_end") {
      shot[key] = std::stoi(value);
    } else {
      shot[key] = value;
    }
  }
  return shot.dump();
}

}  // namespace pegfall::server::testing
