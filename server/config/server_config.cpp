/*
 * Turns the server's JSON configuration into a typed ServerConfig, or throws a ConfigError that
 * names the offending key by its path. The text is parsed once, and small readers walk it section
 * by section through Node, which pairs a value with its path and does the type and range checks.
 * Some sections depend on earlier ones: the reward lists must be read before the reserves whose
 * outcomes point into them, and the body limit before the limit on pending bodies. Loading from a
 * file adds the file's name to any error.
 */
#include "server/config/server_config.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <set>
#include <sstream>

#include "rules/state_codec.h"
#include "server/http/client_address.h"
#include "server/store/postgres/pg_connection.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;
using economy::StateCodec;

// A JSON value with the path that reached it, so every refusal names its key.
class Node {
 public:
  // Keeps a reference to the value and copies the path, so the parsed document must outlive each
  // Node made from it. Nodes returned by At, Items and Members refer to the document and not to
  // their parent Node, which is why a loop may run over the members of a temporary one.
  Node(const Json& value, std::string path) : mValue(value), mPath(std::move(path)) {}

  [[noreturn]] void Fail(const std::string& problem) const { throw ConfigError(mPath + ": " + problem); }

  const Json& Value() const { return mValue; }
  const std::string& Path() const { return mPath; }

  Node At(std::string_view key) const {
    if (!mValue.is_object()) Fail("expected an object");
    const auto found = mValue.find(std::string(key));
    // Thrown directly rather than through Fail, whose prefix would be the path of the parent: the
    // message reads "config.http.io_threads: missing".
    if (found == mValue.end()) throw ConfigError(mPath + "." + std::string(key) + ": missing");
    return Node(*found, mPath + "." + std::string(key));
  }

  /// Refuses keys other than `keys`.
  void Only(std::initializer_list<std::string_view> keys) const {
    // This catches misspelled and surplus keys, while At catches missing ones; a section needs
    // both for an exact match. An optional key must be listed as well, or a configuration that
    // sets it is refused.
    if (!mValue.is_object()) Fail("expected an object");
    for (const auto& [key, value] : mValue.items()) {
      if (std::find(keys.begin(), keys.end(), key) == keys.end()) Fail("unknown key \"" + key + "\"");
    }
  }

  std::int64_t Int(std::int64_t min, std::int64_t max) const {
    if (!mValue.is_number_integer()) Fail("expected an integer");
    // An unsigned value above INT64_MAX is clamped before the range check. Converted directly,
    // 18446744073709551615 would turn into -1 and be judged as a negative number.
    const std::int64_t v = mValue.is_number_unsigned() && mValue.get<std::uint64_t>() > INT64_MAX
                               ? INT64_MAX
                               : mValue.get<std::int64_t>();
    if (v < min || v > max) Fail("expected " + std::to_string(min) + " to " + std::to_string(max));
    return v;
  }

  std::uint64_t Unsigned() const {
    // Non-negative integers are parsed as unsigned, so the signed branch is there to refuse
    // negative ones. Unlike Int, this keeps the full 64-bit range, which the seed uses.
    if (!mValue.is_number_integer() || (!mValue.is_number_unsigned() && mValue.get<std::int64_t>() < 0)) {
      Fail("expected a non-negative integer");
    }
    return mValue.get<std::uint64_t>();
  }

  double Number(double min, double max) const {
    if (!mValue.is_number()) Fail("expected a number");
    const double v = mValue.get<double>();
    // Integers count as numbers here too. The isfinite test is needed beside the bounds because a
    // NaN compares false with both of them and would slip through.
    if (!std::isfinite(v) || v < min || v > max) Fail("expected a number from " + Show(min) + " to " + Show(max));
    return v;
  }

  std::string Text() const {
    if (!mValue.is_string()) Fail("expected a text");
    return mValue.get<std::string>();
  }

  bool Bool() const {
    if (!mValue.is_boolean()) Fail("expected true or false");
    return mValue.get<bool>();
  }

  std::vector<Node> Items() const {
    if (!mValue.is_array()) Fail("expected an array");
    std::vector<Node> items;
    for (std::size_t i = 0; i < mValue.size(); ++i) items.emplace_back(mValue[i], mPath + "[" + std::to_string(i) + "]");
    return items;
  }

  // Members come in the order of the file, because Json is the ordered variant of the library.
  // Queue outcomes, the board composition and the A/B test groups are stored in that order, so
  // switching to the sorted variant would reorder them.
  std::vector<std::pair<std::string, Node>> Members() const {
    if (!mValue.is_object()) Fail("expected an object");
    std::vector<std::pair<std::string, Node>> members;
    for (const auto& [key, value] : mValue.items()) members.emplace_back(key, Node(value, mPath + "." + key));
    return members;
  }

 private:
  static std::string Show(double v) {
    // A stream prints the bound 1e-9 as "1e-09"; with six fixed decimals the message would show it
    // as 0.000000.
    std::ostringstream out;
    out << v;
    return out.str();
  }

  const Json& mValue;
  std::string mPath;
};

// Upper bound for amounts, many of which are stored as int: it lies below 2147483647, so the casts
// from 64 bits after Int lose nothing.
constexpr std::int64_t kMaxCount = 1'000'000'000;

// Reads one reward list, keeping the order of the file with one entry per item; CheckJarRewards
// relies on that pairing. An "order" is the number by which queue outcomes point at an entry, so
// it must fit the index characters and may appear once per list.
std::vector<RewardEntry> ReadRewards(const Node& list) {
  std::vector<RewardEntry> entries;
  std::set<int> orders;
  for (const Node& item : list.Items()) {
    item.Only({"order", "type", "amount"});
    RewardEntry entry;
    entry.order = static_cast<int>(item.At("order").Int(1, StateCodec::kIndexCount));
    entry.type = static_cast<int>(item.At("type").Int(0, 14));
    entry.amount = item.At("amount").Number(0, 1e9);
    if (!orders.insert(entry.order).second) item.Fail("order " + std::to_string(entry.order) + " appears twice");
    entries.push_back(entry);
  }
  return entries;
}

bool Among(double amount, std::initializer_list<double> allowed) {
  // Exact comparison of doubles works here because each allowed amount, 0.5 included, has an exact
  // binary form.
  return std::find(allowed.begin(), allowed.end(), amount) != allowed.end();
}

// The client turns a pass reward it does not know into a fruit (in its
// pass conversion), so a money, token or ball entry must use an amount it knows.
void CheckJarRewards(const Node& list, const std::vector<RewardEntry>& entries) {
  // The nodes are read again for their paths alone: entry i was made from item i, so an error can
  // name the very item, such as "config.reward_configs.jar_reward[3]".
  const std::vector<Node> items = list.Items();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const RewardEntry& e = entries[i];
    const Node& item = items[i];
    switch (e.type) {
      case reward_type::kCoin:
        if (!Among(e.amount, {0.5, 1, 2, 3})) item.Fail("a money pass reward pays 0.5, 1, 2 or 3");
        break;
      case reward_type::kToken:
        if (!Among(e.amount, {500, 1000, 2000, 5000, 10000})) {
          item.Fail("a token pass reward pays 500, 1000, 2000, 5000 or 10000");
        }
        break;
      case reward_type::kBall:
        if (!Among(e.amount, {1, 3, 5})) item.Fail("a ball pass reward pays 1, 3 or 5");
        break;
      // For these types the amount has no list of its own and just keeps the range that
      // ReadRewards has checked.
      case reward_type::kFruit:
      case reward_type::kCoinBlock:
      case reward_type::kTokenBlock:
        break;
      default:
        item.Fail("a pass reward is of type 1 to 6");
    }
  }
}

bool HasOrder(const std::vector<RewardEntry>& entries, int order) {
  return std::any_of(entries.begin(), entries.end(), [&](const RewardEntry& e) { return e.order == order; });
}

// How many characters make up one outcome of a queue: two for SuperSlots1, three for SuperSlots2,
// one for the others. ReadReserve holds the configured group, the length and each outcome text to
// this number.
int GroupOf(Reserve r) {
  if (r == Reserve::SuperSlots1) return 2;
  if (r == Reserve::SuperSlots2) return 3;
  return 1;
}

bool IsSlotReserve(Reserve r) {
  return r == Reserve::SlotsCommon || r == Reserve::SuperSlots1 || r == Reserve::SuperSlots2 || r == Reserve::SlotsAd;
}

// Whether `c` can stand in reserve `r`: the character must name something the
// server can pay and the client can show.
std::string CheckOutcomeChar(Reserve r, char c, const GameRules& rules) {
  // Slot queues come first because their letters are outcome codes and not index characters; the
  // reward lookup below does not apply to them. An empty result means that the character fits.
  if (IsSlotReserve(r)) {
    return StateCodec::SlotOutcomeCode(c) ? "" : "a slot outcome is a letter a-m";
  }
  const int index = StateCodec::CharToIndex(c);
  if (index >= StateCodec::kIndexCount) return "expected an index character a-z or A-Z";
  switch (r) {
    case Reserve::Jar:
      // Indexes count from 0 and orders from 1, so a character with index 2 needs an entry of
      // order 3. The reward lists must already be in `rules` at this point, otherwise no such
      // character would be accepted.
      return HasOrder(rules.jarRewards, index + 1) ? "" : "no jar_reward has order " + std::to_string(index + 1);
    case Reserve::Skill:
      return HasOrder(rules.skillRewards, index + 1) ? "" : "no skill_reward has order " + std::to_string(index + 1);
    case Reserve::SpanFree:
    case Reserve::SpanAd:
      return HasOrder(rules.spanRewards, index + 1) ? "" : "no span_reward has order " + std::to_string(index + 1);
    case Reserve::JarFruit:
    case Reserve::Fruit1:
    case Reserve::Fruit2:
      return index < kFruitKinds ? "" : "fruit ids are 1-25 (characters a-y)";
    // The remaining queues have no list to look into, so any index character will do.
    default:
      return "";
  }
}

ReserveTable ReadReserve(const Node& node, Reserve r, const GameRules& rules) {
  node.Only({"length", "group", "weights"});
  ReserveTable table;
  table.length = static_cast<int>(node.At("length").Int(0, 10000));
  table.group = static_cast<int>(node.At("group").Int(1, 3));
  // The group is fixed by the kind of queue; the file must repeat the same number, and a different
  // one is refused rather than applied.
  if (table.group != GroupOf(r)) node.At("group").Fail("this queue holds " + std::to_string(GroupOf(r)) + " characters an outcome");
  // Keeps whole outcomes in the queue: with a group of 3, a length of 300 passes and 301 is
  // refused.
  if (table.length % table.group != 0) node.At("length").Fail("must be a multiple of the group");
  for (const auto& [outcome, weight] : node.At("weights").Members()) {
    if (static_cast<int>(outcome.size()) != table.group) {
      weight.Fail("an outcome of this queue has " + std::to_string(table.group) + " characters");
    }
    for (char c : outcome) {
      if (std::string problem = CheckOutcomeChar(r, c, rules); !problem.empty()) weight.Fail(problem);
    }
    table.outcomes.push_back(outcome);
    // Outcomes and weights are parallel vectors, so both must grow together. The lower bound
    // refuses a weight of zero: an outcome that should not occur is left out of the file instead.
    table.weights.push_back(weight.Number(1e-9, 1e12));
  }
  // A queue of length 0 may have empty weights, but one with a length must have something to fill
  // it with.
  if (table.length > 0 && table.outcomes.empty()) node.At("weights").Fail("a queue with a length needs outcomes");
  return table;
}

void ReadDaily(const Node& node, DailyAllowances& daily) {
  // The permitted names come partly from the kDailyKeys table, so they are checked by hand here
  // instead of through Only, which takes a list written out in the code.
  std::vector<std::string_view> keys(kDailyKeys.begin(), kDailyKeys.end());
  for (const auto& [key, value] : node.Members()) {
    if (key != "daily_output_by_login_day" && key != "daily_output_later" && key != "daily_output" &&
        std::find(keys.begin(), keys.end(), key) == keys.end()) {
      value.Fail("unknown key");
    }
    // The table's own name for this allowance is refused with a hint, because its amount depends
    // on the login day and is set by two other keys.
    if (key == "daily_output") value.Fail("set daily_output_by_login_day and daily_output_later instead");
  }
  for (const Node& day : node.At("daily_output_by_login_day").Items()) {
    daily.dailyOutputByLoginDay.push_back(static_cast<int>(day.Int(0, kMaxCount)));
  }
  daily.dailyOutputLater = static_cast<int>(node.At("daily_output_later").Int(0, kMaxCount));
  for (std::size_t i = 0; i < kDailyCount; ++i) {
    // This entry keeps its default, since the allowance was read above as a list and a later
    // amount. The other entries are required, and index i serves both the key table and the
    // values, so the two must stay in the same order as the Daily enum.
    if (static_cast<Daily>(i) == Daily::DailyOutput) continue;
    daily.values[i] = static_cast<int>(node.At(kDailyKeys[i]).Int(0, kMaxCount));
  }
}

void ReadBoard(const Node& node, BoardRule& board) {
  node.Only({"first_layout", "composition"});
  board.firstLayout = node.At("first_layout").Text();
  // An empty layout is allowed and leaves the board to the composition; the last check of this
  // function refuses a board that has neither.
  if (!board.firstLayout.empty()) {
    if (board.firstLayout.size() != kBoardPositions) node.At("first_layout").Fail("needs 49 cell characters");
    for (char c : board.firstLayout) {
      // Subtracting '0' covers both alphabets: '0' to '8' give 0 to 8, while 'a' (97 - 48) gives
      // 49 and 'h' gives 56, the same cell values that the composition uses as keys.
      if (!StateCodec::IsCellValue(static_cast<unsigned char>(c) - '0')) {
        node.At("first_layout").Fail(std::string("'") + c + "' is no cell value character (0-8, a-h)");
      }
    }
  }
  for (const auto& [key, weight] : node.At("composition").Members()) {
    int value = -1;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The whole key must be a number: "7x" parses as 7 but leaves a character over, and an empty
    // key fails in from_chars.
    if (ec != std::errc() || end != key.data() + key.size() || !StateCodec::IsCellValue(value)) {
      weight.Fail("keys are cell values 0-8 or 49-56");
    }
    board.composition.emplace_back(value, weight.Number(1e-9, 1e12));
  }
  if (board.firstLayout.empty() && board.composition.empty()) node.Fail("needs a first_layout or a composition");
}

void ReadLotto(const Node& node, LottoRule& lotto) {
  node.Only({"draw_minute", "close_seconds", "quick_pick_groups", "history_draws", "second_chance_first_tokens",
             "second_chance_step_tokens", "prizes"});
  // A minute within a day, so 1439 stands for 23:59. The closing time below likewise stays under
  // one full day of 86400 seconds.
  lotto.drawMinute = static_cast<int>(node.At("draw_minute").Int(0, 1439));
  lotto.closeSeconds = static_cast<int>(node.At("close_seconds").Int(0, 86399));
  lotto.quickPickGroups = static_cast<int>(node.At("quick_pick_groups").Int(0, 100));
  lotto.historyDraws = static_cast<int>(node.At("history_draws").Int(0, 1000));
  lotto.secondChanceFirstTokens = node.At("second_chance_first_tokens").Int(0, kMaxCount);
  lotto.secondChanceStepTokens = node.At("second_chance_step_tokens").Int(0, kMaxCount);
  std::set<int> matches;
  for (const Node& item : node.At("prizes").Items()) {
    item.Only({"match", "type", "amount"});
    LottoPrize prize;
    prize.match = static_cast<int>(item.At("match").Int(1, 6));
    prize.type = static_cast<int>(item.At("type").Int(1, 3));
    prize.amount = item.At("amount").Int(0, kMaxCount);
    // One prize per number of matches, so a result cannot point at two prizes. Not every number
    // from 1 to 6 needs a prize, and an empty list passes.
    if (!matches.insert(prize.match).second) item.Fail("match " + std::to_string(prize.match) + " appears twice");
    lotto.prizes.push_back(prize);
  }
}

void ReadXmas(const Node& node, XmasRule& xmas) {
  node.Only({"enabled", "start_time", "end_time", "blocks_per_day", "thresholds", "rewards"});
  xmas.enabled = node.At("enabled").Bool();
  xmas.startTime = node.At("start_time").Int(0, INT64_MAX);
  xmas.endTime = node.At("end_time").Int(0, INT64_MAX);
  xmas.blocksPerDay = static_cast<int>(node.At("blocks_per_day").Int(0, 1000));
  for (const Node& n : node.At("thresholds").Items()) xmas.thresholds.push_back(static_cast<int>(n.Int(0, kMaxCount)));
  for (const Node& n : node.At("rewards").Items()) xmas.rewards.push_back(static_cast<int>(n.Int(0, kMaxCount)));
  // There is one reward fewer than thresholds because just five of the six tree levels pay.
  if (xmas.thresholds.size() != 6) node.At("thresholds").Fail("needs 6 entries, one per tree level");
  if (xmas.rewards.size() != 5) node.At("rewards").Fail("needs 5 entries, one per paying tree level");
  // The order of the times matters for an enabled event alone, so a disabled one may keep 0 for
  // both.
  if (xmas.enabled && xmas.endTime <= xmas.startTime) node.At("end_time").Fail("must lie after start_time");
}

GameRules ReadGame(const Node& root) {
  GameRules rules;
  const Node rewards = root.At("reward_configs");
  rewards.Only({"jar_reward", "skill_reward", "span_reward"});
  // The three reward lists are read before the reserves because ReadReserve looks outcomes up in
  // them. With the order reversed, the lists would still be empty and each jar, skill or span
  // outcome would be refused.
  rules.jarRewards = ReadRewards(rewards.At("jar_reward"));
  CheckJarRewards(rewards.At("jar_reward"), rules.jarRewards);
  rules.skillRewards = ReadRewards(rewards.At("skill_reward"));
  rules.spanRewards = ReadRewards(rewards.At("span_reward"));

  const Node reserves = root.At("reserves");
  // Unknown names are caught here and missing ones by the loop below, so the file must name each
  // queue exactly as the table does.
  for (const auto& [key, value] : reserves.Members()) {
    if (std::find(kReserveKeys.begin(), kReserveKeys.end(), key) == kReserveKeys.end()) value.Fail("unknown queue");
  }
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    // Position i is used as key, as enum value and as slot of the array, so kReserveKeys must
    // follow the order of Reserve.
    rules.reserves[i] = ReadReserve(reserves.At(kReserveKeys[i]), static_cast<Reserve>(i), rules);
  }

  ReadDaily(root.At("daily"), rules.daily);
  const Node day = root.At("day");
  day.Only({"utc_offset_minutes", "start_minute"});
  // Offsets reach 14 hours either way, that is -840 to 840 minutes.
  rules.day.utcOffsetMinutes = static_cast<int>(day.At("utc_offset_minutes").Int(-14 * 60, 14 * 60));
  rules.day.startMinute = static_cast<int>(day.At("start_minute").Int(0, 1439));
  ReadBoard(root.At("board"), rules.board);

  const Node balls = root.At("balls");
  balls.Only({"video_balls_max", "buy_price"});
  rules.videoBallsMax = static_cast<int>(balls.At("video_balls_max").Int(0, 1000));
  // Money is written in the file as a decimal number but kept in cents; the jackpot and the
  // tolerance below are converted the same way.
  rules.buyBallsCents = ToCents(balls.At("buy_price").Number(0, 1e6));
  const Node wheel = root.At("wheel");
  wheel.Only({"spin_tokens"});
  rules.spinTokens = wheel.At("spin_tokens").Int(0, kMaxCount);
  const Node jackpot = root.At("jackpot");
  jackpot.Only({"first_day_money", "later_tokens"});
  rules.jackpotFirstDayCents = ToCents(jackpot.At("first_day_money").Number(0, 1e6));
  rules.jackpotTokens = jackpot.At("later_tokens").Int(0, kMaxCount);
  const Node tolerance = root.At("discrepancy_tolerance");
  tolerance.Only({"money", "chips"});
  rules.tolerance.moneyCents = ToCents(tolerance.At("money").Number(0, 1e6));
  rules.tolerance.chips = tolerance.At("chips").Int(0, kMaxCount);
  ReadLotto(root.At("lotto"), rules.lotto);
  ReadXmas(root.At("christmas"), rules.xmas);
  return rules;
}

// The length must match exactly and each character must pass `fits`. That is a plain function
// pointer, so the lambdas given to it cannot capture anything.
bool IsKeyText(std::string_view key, std::size_t length, bool (*fits)(char)) {
  return key.size() == length && std::all_of(key.begin(), key.end(), fits);
}

// Goes through ReadCashOut like a section from the file, so it must satisfy the same key lists and
// ranges. A new required setting there has to be added here too, or configurations without
// "cash_out" stop loading.
constexpr const char* kDefaultCashOut = R"({"code_lifetime_seconds": 600, "code_checks": 5, "code_sends_per_day": 5,
  "mail": {"smtp_url": "", "from": "pegfall@localhost", "username": "", "password": "",
           "confirm_base_url": "http://127.0.0.1:8700"},
  "sms": {"gateway_url": "", "authorization": ""}})";

// A catalogue member the client reads as text; numbers are taken as their text.
std::string CatalogueText(const Node& item, std::string_view key) {
  const Node value = item.At(key);
  // The number 5 and the text "5" both give "5", while the number 5.0 gives "5.0", which matters
  // to callers that compare the text.
  if (value.Value().is_number()) return value.Value().dump();
  return value.Text();
}

double CatalogueNumber(const Node& item, std::string_view key, double max) {
  const std::string text = CatalogueText(item, key);
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The range is written as a negated "inside" test on purpose: from_chars accepts "nan", and a
  // NaN fails both comparisons, so it is refused here.
  if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0 && v <= max)) {
    item.At(key).Fail("expected a number from 0 to " + std::to_string(static_cast<std::int64_t>(max)));
  }
  return v;
}

bool IsHttpUrl(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

// Takes the client's configuration as well, because the catalogue is read from its "cash" list:
// the server books the same items that the client is shown.
CashOutSettings ReadCashOut(const Node& node, const Node& client) {
  node.Only({"code_lifetime_seconds", "code_checks", "code_sends_per_day", "mail", "sms"});
  CashOutSettings cash;
  cash.codes.lifetimeSeconds = node.At("code_lifetime_seconds").Int(60, 86400);
  cash.codes.maxChecks = static_cast<int>(node.At("code_checks").Int(1, 100));
  cash.codes.maxSendsPerDay = static_cast<int>(node.At("code_sends_per_day").Int(1, 100));
  const Node mail = node.At("mail");
  mail.Only({"smtp_url", "from", "username", "password", "confirm_base_url"});
  // The texts fill MailSettings by position, and all five members are strings. Reordering that
  // struct would swap values without a compiler error; the same holds for the two SMS members
  // below.
  cash.mail = {mail.At("smtp_url").Text(), mail.At("from").Text(), mail.At("username").Text(),
               mail.At("password").Text(), mail.At("confirm_base_url").Text()};
  if (!cash.mail.smtpUrl.empty() && cash.mail.smtpUrl.rfind("smtp://", 0) != 0 &&
      cash.mail.smtpUrl.rfind("smtps://", 0) != 0) {
    mail.At("smtp_url").Fail("must start with smtp:// or smtps://");
  }
  // Unlike the SMTP and gateway addresses, this one may not be empty, even when no mail is sent.
  if (!IsHttpUrl(cash.mail.confirmBaseUrl)) mail.At("confirm_base_url").Fail("must start with http:// or https://");
  const Node sms = node.At("sms");
  sms.Only({"gateway_url", "authorization"});
  cash.sms = {sms.At("gateway_url").Text(), sms.At("authorization").Text()};
  if (!cash.sms.gatewayUrl.empty() && !IsHttpUrl(cash.sms.gatewayUrl)) {
    sms.At("gateway_url").Fail("must start with http:// or https://");
  }

  std::set<std::int64_t> ids;
  for (const Node& item : client.At("cash").Items()) {
    CashOffer offer;
    offer.id = static_cast<std::int64_t>(CatalogueNumber(item, "id", 1e9));
    // Comparing the text with the number written back refuses "1.5" (back as "1"), "007" (back as
    // "7") and "1e3" (back as "1000").
    if (CatalogueText(item, "id") != std::to_string(offer.id)) item.At("id").Fail("expected a whole number");
    // CashOutSettings::Offer returns the first item with an id, so a second one with the same id
    // could not be reached.
    if (!ids.insert(offer.id).second) item.At("id").Fail("id " + std::to_string(offer.id) + " appears twice");
    offer.name = CatalogueText(item, "name");
    offer.icon = CatalogueText(item, "icon");
    offer.outAmount = CatalogueText(item, "out_amount");
    // Called for its check alone: the amount must be a number from 0 to 1000000, but the offer
    // keeps the text as the catalogue writes it.
    CatalogueNumber(item, "out_amount", 1e6);
    const std::string inType = CatalogueText(item, "in_type");
    if (inType != "1" && inType != "2" && inType != "5") item.At("in_type").Fail("expected \"1\", \"2\" or \"5\"");
    offer.inType = inType[0] - '0';
    const double price = CatalogueNumber(item, "in_amount", 1e12);
    // A failed cash-out returns its price as a whole amount: dollar prices are whole dollars.
    if (price != std::floor(price) || price < 1) item.At("in_amount").Fail("expected a whole price of at least 1");
    // Dollar prices become cents, so 10 dollars are stored as 1000 while 500 tokens stay 500. The
    // largest price, 1e12, gives 1e14 and fits easily.
    offer.price = static_cast<std::int64_t>(price) * (offer.inType == 1 ? 100 : 1);
    // An absent or empty "amount" leaves the stock without a value, which differs from an amount
    // of 0, stored as a stock of zero.
    if (item.Value().contains("amount") && !CatalogueText(item, "amount").empty()) {
      offer.stock = static_cast<std::int64_t>(CatalogueNumber(item, "amount", 1e9));
    }
    cash.catalogue.push_back(std::move(offer));
  }
  return cash;
}

}  // namespace

ListenAddress ParseListenAddress(std::string_view text) {
  // The last colon separates the port, so a host may contain colons itself: "[::1]:8700" gives the
  // host "[::1]", brackets included. A text that starts with its only colon has no host and is
  // refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) {
    throw ConfigError("listen address \"" + std::string(text) + "\": expected HOST:PORT");
  }
  ListenAddress address;
  address.host = std::string(text.substr(0, colon));
  const std::string_view port = text.substr(colon + 1);
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  // The range is tested before the cast to 16 bits, where 70000 would wrap to 4464. Port 0 is
  // accepted.
  if (ec != std::errc() || end != port.data() + port.size() || port.empty() || value > 65535) {
    throw ConfigError("listen address \"" + std::string(text) + "\": the port is 0 to 65535");
  }
  address.port = static_cast<std::uint16_t>(value);
  return address;
}

ServerConfig ParseServerConfig(std::string_view jsonText) {
  Json document;
  try {
    document = Json::parse(jsonText.begin(), jsonText.end());
  } catch (const Json::exception& e) {
    throw ConfigError(std::string("not JSON: ") + e.what());
  }
  // The nodes below refer into `document`, so it has to stay alive and unchanged until the last
  // section is read.
  const Node root(document, "config");
  root.Only({"listen", "http", "database", "security", "seed", "bundle_id", "upgrade", "accounts", "day", "daily",
             "board", "balls", "wheel", "jackpot", "discrepancy_tolerance", "reward_configs", "reserves", "lotto",
             "christmas", "refresh_login_days", "client_config", "admin_configs", "cash_out", "facebook"});
  ServerConfig config;

  const Node listen = root.At("listen");
  listen.Only({"api", "admin"});
  try {
    config.api = ParseListenAddress(listen.At("api").Text());
    config.admin = ParseListenAddress(listen.At("admin").Text());
  } catch (const ConfigError& e) {
    // ParseListenAddress knows just the text it was given, so its error is thrown again with the
    // path of the section in front.
    listen.Fail(e.what());
  }

  const Node http = root.At("http");
  http.Only({"io_threads", "db_workers", "max_body_bytes", "max_header_bytes", "read_timeout_seconds",
             "idle_timeout_seconds", "max_connections", "max_pending_body_bytes", "trusted_proxies"});
  config.http.ioThreads = static_cast<int>(http.At("io_threads").Int(1, 256));
  config.http.dbWorkers = static_cast<int>(http.At("db_workers").Int(1, 256));
  config.http.maxBodyBytes = static_cast<std::size_t>(http.At("max_body_bytes").Int(1024, 64 << 20));
  config.http.maxHeaderBytes = static_cast<std::size_t>(http.At("max_header_bytes").Int(1024, 1 << 20));
  config.http.readTimeoutSeconds = static_cast<int>(http.At("read_timeout_seconds").Int(1, 3600));
  config.http.idleTimeoutSeconds = static_cast<int>(http.At("idle_timeout_seconds").Int(1, 86400));
  config.http.maxConnections = static_cast<std::size_t>(http.At("max_connections").Int(1, 1'000'000));
  // The lower limit is the body size read above, so one body of the largest size always fits into
  // the pending total; "max_body_bytes" must therefore be read first. The upper limit of 16 GiB
  // needs the LL, as it exceeds a 32-bit int.
  config.http.maxPendingBodyBytes =
      static_cast<std::size_t>(http.At("max_pending_body_bytes").Int(config.http.maxBodyBytes, 16LL << 30));
  // Optional: a node that no load balancer stands in front of trusts nobody's forwarding.
  if (http.Value().contains("trusted_proxies")) {
    for (const Node& proxy : http.At("trusted_proxies").Items()) {
      // Stored in the form that CanonicalAddress returns rather than as written; its empty result
      // marks a text that is refused.
      std::string address = CanonicalAddress(proxy.Text());
      if (address.empty()) proxy.Fail("expected a numeric IP address");
      config.http.trustedProxies.push_back(std::move(address));
    }
  }

  const Node database = root.At("database");
  database.Only({"backend", "file", "postgres"});
  // Without "backend", a configuration written before PostgreSQL was served keeps SQLite.
  const std::string backend = database.Value().contains("backend") ? database.At("backend").Text() : "sqlite";
  // Only the section of the chosen backend is read. Settings of the other one may stay in the
  // file, where they are neither required nor checked.
  if (backend == "sqlite") {
    config.database.backend = DatabaseBackend::Sqlite;
    config.database.file = database.At("file").Text();
    if (config.database.file.empty()) database.At("file").Fail("must name a file");
  } else if (backend == "postgres") {
    config.database.backend = DatabaseBackend::Postgres;
    const Node postgres = database.At("postgres");
    postgres.Only({"connection", "password_env", "password_file"});
    PostgresSettings& pg = config.database.postgres;
    pg.connection = postgres.At("connection").Text();
    if (const std::string problem = ConnectionStringProblem(pg.connection); !problem.empty()) {
      postgres.At("connection").Fail(problem);
    }
    if (postgres.Value().contains("password_env")) pg.passwordEnv = postgres.At("password_env").Text();
    if (postgres.Value().contains("password_file")) pg.passwordFile = postgres.At("password_file").Text();
    // An empty text counts as not given, and leaving out both is allowed.
    if (!pg.passwordEnv.empty() && !pg.passwordFile.empty()) postgres.Fail("give password_env or password_file, not both");
  } else {
    database.At("backend").Fail("expected \"sqlite\" or \"postgres\"");
  }

  const Node security = root.At("security");
  security.Only({"signing_key", "admin_authorization", "timestamp_window_seconds", "token_lifetime_days",
                 "limit_window_seconds", "guest_logins_per_device", "guest_logins_per_address",
                 "new_accounts_per_address", "admin_failures_per_address", "metrics_token"});
  config.security.signingKey = security.At("signing_key").Text();
  // The cast to unsigned char is needed because std::isalnum is undefined for negative values,
  // which a plain char can hold for bytes above 127.
  if (!IsKeyText(config.security.signingKey, 32, [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
    security.At("signing_key").Fail("must be 32 ASCII letters and digits");
  }
  config.security.adminAuthorization = security.At("admin_authorization").Text();
  if (!IsKeyText(config.security.adminAuthorization, 5, [](char c) { return c >= 'a' && c <= 'z'; })) {
    security.At("admin_authorization").Fail("must be 5 lower-case letters");
  }
  config.security.timestampWindowSeconds = static_cast<int>(security.At("timestamp_window_seconds").Int(1, 86400));
  // Written in days but kept in seconds: 30 days become 2592000.
  config.security.tokenLifetimeSeconds = security.At("token_lifetime_days").Int(1, 3650) * 86400;
  config.security.limitWindowSeconds = static_cast<int>(security.At("limit_window_seconds").Int(1, 7 * 86400));
  config.security.guestLoginsPerDevice = static_cast<int>(security.At("guest_logins_per_device").Int(1, 1'000'000));
  config.security.guestLoginsPerAddress = static_cast<int>(security.At("guest_logins_per_address").Int(1, 1'000'000));
  config.security.newAccountsPerAddress = static_cast<int>(security.At("new_accounts_per_address").Int(1, 1'000'000));
  config.security.adminFailuresPerAddress =
      static_cast<int>(security.At("admin_failures_per_address").Int(1, 1'000'000));
  if (security.Value().contains("metrics_token")) {
    config.security.metricsToken = security.At("metrics_token").Text();
    if (!IsKeyText(config.security.metricsToken, 32,
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      security.At("metrics_token").Fail("must be 32 ASCII letters and digits");
    }
  }

  config.seed = root.At("seed").Unsigned();
  config.bundleId = root.At("bundle_id").Text();

  const Node upgrade = root.At("upgrade");
  upgrade.Only({"min_version", "url"});
  config.upgrade.minVersion = static_cast<int>(upgrade.At("min_version").Int(0, INT32_MAX));
  config.upgrade.url = upgrade.At("url").Text();

  const Node accounts = root.At("accounts");
  accounts.Only({"country", "country_code", "abtest"});
  config.accounts.country = accounts.At("country").Text();
  config.accounts.countryCode = accounts.At("country_code").Text();
  for (const auto& [name, groups] : accounts.At("abtest").Members()) {
    AbTestTable test{name, {}};
    for (const auto& [group, weight] : groups.Members()) test.groups.emplace_back(group, weight.Number(1e-9, 1e12));
    // Weights are positive by their range, so one group is enough to have something to choose
    // from.
    if (test.groups.empty()) groups.Fail("needs at least one group");
    config.accounts.abtests.push_back(std::move(test));
  }

  config.game = ReadGame(root);
  config.refreshLoginDays = static_cast<int>(root.At("refresh_login_days").Int(0, 30));

  const Node client = root.At("client_config");
  if (!client.Value().is_object()) client.Fail("expected an object");
  // Refused rather than overwritten, so nobody sets a value in the file that would then have no
  // effect.
  if (client.Value().contains("reward_configs") || client.Value().contains("refresh")) {
    client.Fail("reward_configs and refresh are filled in by the server");
  }
  Json clientConfig = client.Value();
  // Added to a copy, so the document stays as it was parsed. The client receives the very lists
  // that ReadGame has checked and the server pays by, which keeps both sides in step.
  clientConfig["reward_configs"] = document["reward_configs"];
  config.clientConfigJson = clientConfig.dump();
  // Optional: configurations written before cash-outs were served still start, with the defaults.
  if (root.Value().contains("cash_out")) {
    config.cashOut = ReadCashOut(root.At("cash_out"), client);
  } else {
    // The parsed defaults are a temporary that lives until the end of this statement, long enough
    // for ReadCashOut, which returns copies. Storing this Node in a variable first would leave it
    // referring to a destroyed value.
    config.cashOut = ReadCashOut(Node(Json::parse(kDefaultCashOut), "config.cash_out"), client);
  }

  // Without this section the settings keep their defaults; with it, both keys are required.
  if (root.Value().contains("facebook")) {
    const Node facebook = root.At("facebook");
    facebook.Only({"verifier", "local_secret"});
    config.facebook.verifier = facebook.At("verifier").Text();
    if (config.facebook.verifier != "local") facebook.At("verifier").Fail("must be \"local\"");
    config.facebook.localSecret = facebook.At("local_secret").Text();
    if (!IsKeyText(config.facebook.localSecret, 32,
                   [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; })) {
      facebook.At("local_secret").Fail("must be 32 ASCII letters and digits");
    }
  }

  for (const auto& [key, values] : root.At("admin_configs").Members()) {
    // The entry is created before its members are read, so a group without members still appears
    // in the result. Names are free here, but each value must be a text.
    auto& entry = config.adminConfigs[key];
    for (const auto& [name, value] : values.Members()) entry[name] = value.Text();
  }
  return config;
}

ServerConfig LoadServerConfig(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ConfigError("cannot read the configuration file " + file.string());
  std::ostringstream text;
  // An empty file gives an empty text, which ParseServerConfig then refuses as not being JSON.
  text << in.rdbuf();
  try {
    return ParseServerConfig(text.str());
  } catch (const ConfigError& e) {
    // Puts the file in front of the path, as in "server.json: config.seed: missing".
    throw ConfigError(file.string() + ": " + e.what());
  }
}

}  // namespace pegfall::server
