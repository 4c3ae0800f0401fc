/*
 * Writes the player's state as JSON text straight into the caller's JsonText. Each function emits
 * one complete value, so a caller that is inside an object must write the key first. WriteGameInfo
 * nests the lotto record, which in turn nests the lotto info, so a change to WriteLottoInfo shows
 * in the login, sync and lotto info replies alike. Lotto data comes from a LottoView computed for
 * the current time, not directly from the stored record.
 */
#include "server/game/game_json.h"

#include "rules/state_codec.h"

namespace pegfall::server {
namespace {

using economy::StateCodec;

// An empty group keeps its members: the client tells it by the empty list.
void WriteTicket(JsonText& out, const LottoTicket& ticket) {
  // An empty ticket always reports lucky as 0, whatever its field holds.
  out.BeginObject().Key("lucky").Int(ticket.Empty() ? 0 : ticket.lucky).Key("commons").BeginArray();
  for (int n : ticket.commons) out.Int(n);
  out.EndArray().EndObject();
}

void WriteXmas(JsonText& out, const GameContext& context, const XmasRecord& x) {
  out.BeginObject()
      .Key("login").Int(x.login)
      .Key("login_reward").Int(x.loginReward)
      .Key("today").Int(x.today)
      .Key("sock").Int(x.sock)
      .Key("activity_days").Int(x.activityDays)
      .Key("reward_status").BeginArray();
  for (int status : x.rewardStatus) out.Int(status);
  out.EndArray().Key("end_timestamp").Int(context.Rules().xmas.endTime).Key("days_status").BeginArray();
  // The list holds a 1 for each activity day and nothing for days to come: activityDays 3 gives
  // [1,1,1], and 0 gives an empty list.
  for (int day = 1; day <= x.activityDays; ++day) out.Int(1);
  out.EndArray().Key("payment").Int(0).EndObject();
}

}  // namespace

// Numbers and strings are mixed on purpose of the format: `counter` writes a JSON number,
// `counterText` the same kind of value in quotes. Swapping one for the other changes the type the
// client receives, even though the digits stay the same.
void WriteGameInfo(JsonText& out, const GameContext& context, const Account& account, const PlayerState& s,
                   std::int64_t lastChange) {
  const std::int64_t now = context.clock.NowSeconds();
  const auto queue = [&](const char* key, Reserve r) { out.Key(key).String(s.Queue(r)); };
  const auto counter = [&](const char* key, Daily d) { out.Key(key).Int(s.Counter(d)); };
  const auto counterText = [&](const char* key, Daily d) { out.Key(key).String(std::to_string(s.Counter(d))); };
  out.BeginObject();
  out.Key("user_id").Int(account.userId);
  out.Key("ball_lifestamp").String(std::to_string(s.ballLifeStamp));
  out.Key("ball_extra").String(std::to_string(s.ballExtra));
  // When the board cannot be written as text, a string of kBoardPositions zeros takes its place,
  // so the key is always present with a value.
  out.Key("desktop_stage").String(StateCodec::WriteBoardText(s.board).value_or(std::string(kBoardPositions, '0')));
  out.Key("jar_stage").String(s.jarStage);
  queue("jar_reserve", Reserve::Jar);
  out.Key("jar_fruit_stage").String(s.jarFruitStage);
  queue("jar_fruit_reserve", Reserve::JarFruit);
  queue("skill_reserve", Reserve::Skill);
  queue("slots_common_reserve", Reserve::SlotsCommon);
  queue("super_slots1_reserve", Reserve::SuperSlots1);
  queue("super_slots2_reserve", Reserve::SuperSlots2);
  queue("slots_ad_reserve", Reserve::SlotsAd);
  queue("fruit_1_reserve", Reserve::Fruit1);
  queue("fruit_2_reserve", Reserve::Fruit2);
  queue("float_reserve", Reserve::Float);
  counter("daily_output", Daily::DailyOutput);
  out.Key("last_change").String(std::to_string(lastChange));
  counterText("fix_slots", Daily::FixSlots);
  counterText("opportunity_ad_ball", Daily::OpportunityAdBall);
  out.Key("users_fruit").String(StateCodec::FruitToString(s.fruits));
  counter("daily_boom", Daily::DailyBoom);
  counter("daily_split_ball", Daily::DailySplitBall);
  counter("daily_big_dollar", Daily::DailyBigDollar);
  counter("daily_big_coin", Daily::DailyBigCoin);
  counter("daily_super_slots_ad", Daily::DailySuperSlotsAd);
  counter("daily_multiple_stage_reward", Daily::DailyMultipleStageReward);
  queue("span_free_reserve", Reserve::SpanFree);
  queue("span_ad_reserve", Reserve::SpanAd);
  counter("daily_span_max", Daily::DailySpanMax);
  counter("daily_span", Daily::DailySpan);
  counter("fix_span", Daily::FixSpan);
  counter("daily_span_free_ad", Daily::DailySpanFreeAd);
  out.Key("lotto");
  // The view is made with the same `now` that decides below whether the event runs, so both parts
  // of the reply agree on the time.
  WriteLottoRecord(out, context.lotto.View(s.lotto, account.userId, now));
  // Its presence switches the event on in the client.
  if (context.Rules().xmas.RunsAt(now)) {
    out.Key("christmas");
    WriteXmas(out, context, s.xmas);
  }
  out.EndObject();
}

void WriteBalance(JsonText& out, const Balance& balance) {
  // The balance is kept in whole cents; Dollars receives the cents and does the conversion while
  // writing, so no floating-point amount is handled here.
  out.BeginObject().Key("money").Dollars(balance.cents).Key("chips").Int(balance.chips).EndObject();
}

void WriteLottoInfo(JsonText& out, const LottoView& v) {
  out.BeginObject().Key("current").BeginObject();
  // "end_at" and "end_timestamp" carry the same draw time under two keys, so they must change
  // together. The date is a string in "current" but a number in "result" further down.
  out.Key("end_at").Int(v.currentDrawTime).Key("date").String(std::to_string(v.currentDate));
  out.Key("end_timestamp").Int(v.currentDrawTime).Key("choose");
  WriteTicket(out, v.currentChoose);
  out.Key("randoms").BeginArray();
  for (const LottoTicket& t : v.randoms) WriteTicket(out, t);
  out.EndArray().EndObject();
  out.Key("result").BeginObject().Key("choose");
  WriteTicket(out, v.resultChoose);
  out.Key("result");
  WriteTicket(out, v.resultResult);
  out.Key("reward").BeginObject().Key("type").Int(v.rewardType).Key("amount").Int(v.rewardAmount);
  out.Key("match_number").Int(v.matchNumber).EndObject();
  out.Key("date").Int(v.resultDate).EndObject();
  // The key is sent in both cases; an empty text stands for an official result.
  out.Key("msg").String(v.official ? "" : "no official");
  out.Key("last_day_random_numbers").BeginArray();
  for (const LottoTicket& t : v.lastDayRandoms) WriteTicket(out, t);
  out.EndArray().EndObject();
}

void WriteLottoRecord(JsonText& out, const LottoView& v) {
  out.BeginObject().Key("info");
  WriteLottoInfo(out, v);
  out.Key("history").BeginArray();
  // Without a history the loop is skipped, and the client still gets an empty list instead of a
  // missing key.
  if (v.history) {
    for (const auto& [date, draw] : *v.history) {
      out.BeginObject().Key("lucky").Int(draw.lucky).Key("commons").BeginArray();
      for (int n : draw.commons) out.Int(n);
      out.EndArray().Key("date").String(std::to_string(date)).EndObject();
    }
  }
  out.EndArray().EndObject();
}

}  // namespace pegfall::server
