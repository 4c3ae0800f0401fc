/*
 * Turns the text of a sync reply into typed structs, or throws ReplyFormatError. Parse works from
 * the outside in: nesting depth, JSON syntax, envelope, then `data` with its two parts. Each part
 * goes through its check in server_values before its members are read. The Read helpers share one
 * rule: an absent or null member leaves the target at its default, and a member of the wrong kind
 * throws. The result is built in a local, so a caller never sees a half-read reply.
 */
#include "client/net/sync_messages.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "client/net/reply_depth.h"
#include "client/net/server_values.h"

namespace {

const Json* Member(const Json& object, const char* name) {
  auto it = object.find(name);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// Never returns, so the readers can call it in a branch and go on as if the value were good.
[[noreturn]] void Wrong(const char* name, const char* expected) {
  throw ReplyFormatError(std::string("member \"") + name + "\" is not " + expected);
}

void ReadText(const Json& object, const char* name, std::string& out) {
  const Json* v = Member(object, name);
  if (!v) return;
  if (v->is_string()) {
    out = v->get<std::string>();
  } else if (v->is_number() || v->is_boolean()) {
    // Written as JSON: 12 becomes "12" and true becomes "true".
    out = v->dump();
  } else {
    Wrong(name, "a text");
  }
}

// Takes 5, 5.0 and "5" alike. The value is gathered in 64 bits and narrowed at the end, so `out`
// changes only when everything fits.
template <class Int>
void ReadInt(const Json& object, const char* name, Int& out) {
  const Json* v = Member(object, name);
  if (!v) return;
  std::int64_t value = 0;
  if (v->is_number_integer()) {
    // Tested before the signed read, which would turn 2⁶³ into a negative number.
    if (v->is_number_unsigned() && v->get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()})
      Wrong(name, "a number in range");
    value = v->get<std::int64_t>();
  } else if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d) || d != std::trunc(d)) Wrong(name, "a whole number");
    // 9.2e18 lies just under 2⁶³ (about 9.223e18); casting a double beyond the 64-bit range is
    // undefined behaviour.
    if (d < -9.2e18 || d > 9.2e18) Wrong(name, "a number in range");
    value = static_cast<std::int64_t>(d);
  } else if (v->is_string()) {
    const std::string& text = v->get_ref<const std::string&>();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12a" stops at the "a" and is refused, as is an empty text.
    if (ec != std::errc{} || end != text.data() + text.size()) Wrong(name, "a whole number");
  } else {
    Wrong(name, "a whole number");
  }
  // For an int this refuses 3000000000; for a 64-bit target it cannot fail.
  if (value < std::numeric_limits<Int>::min() || value > std::numeric_limits<Int>::max())
    Wrong(name, "a number in range");
  out = static_cast<Int>(value);
}

void ReadReal(const Json& object, const char* name, double& out) {
  const Json* v = Member(object, name);
  if (!v) return;
  if (v->is_number()) {
    out = v->get<double>();
  } else if (v->is_string()) {
    const std::string& text = v->get_ref<const std::string&>();
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc{} || end != text.data() + text.size()) Wrong(name, "a number");
  } else {
    Wrong(name, "a number");
  }
  // Needed for texts above all: from_chars accepts "inf" and "nan" as doubles.
  if (!std::isfinite(out)) Wrong(name, "a finite number");
}

// Null means absent, which callers skip; a member that is there but no object throws.
const Json* ObjectMember(const Json& object, const char* name) {
  const Json* v = Member(object, name);
  if (v && !v->is_object()) Wrong(name, "an object");
  return v;
}

// Runs after CheckGameInfo has passed the same object. Some counters are kept as texts, so a
// `ball_extra` of 3 arrives here as "3", while `daily_output` stays a number.
GameInfoData ReadGameInfo(const Json& j) {
  GameInfoData g;
  ReadInt(j, "user_id", g.user_id);
  ReadText(j, "ball_lifestamp", g.ball_lifestamp);
  ReadText(j, "ball_extra", g.ball_extra);
  ReadText(j, "desktop_stage", g.desktop_stage);
  ReadText(j, "jar_stage", g.jar_stage);
  ReadText(j, "jar_reserve", g.jar_reserve);
  ReadText(j, "jar_fruit_stage", g.jar_fruit_stage);
  ReadText(j, "jar_fruit_reserve", g.jar_fruit_reserve);
  ReadText(j, "skill_reserve", g.skill_reserve);
  ReadText(j, "slots_common_reserve", g.slots_common_reserve);
  ReadText(j, "super_slots1_reserve", g.super_slots1_reserve);
  ReadText(j, "super_slots2_reserve", g.super_slots2_reserve);
  ReadText(j, "slots_ad_reserve", g.slots_ad_reserve);
  ReadText(j, "fruit_1_reserve", g.fruit_1_reserve);
  ReadText(j, "fruit_2_reserve", g.fruit_2_reserve);
  ReadText(j, "float_reserve", g.float_reserve);
  ReadInt(j, "daily_output", g.daily_output);
  ReadText(j, "last_change", g.last_change);
  ReadText(j, "fix_slots", g.fix_slots);
  ReadText(j, "opportunity_ad_ball", g.opportunity_ad_ball);
  ReadText(j, "users_fruit", g.users_fruit);
  ReadInt(j, "daily_boom", g.daily_boom);
  ReadInt(j, "daily_split_ball", g.daily_split_ball);
  ReadInt(j, "daily_big_dollar", g.daily_big_dollar);
  ReadInt(j, "daily_big_coin", g.daily_big_coin);
  ReadInt(j, "daily_super_slots_ad", g.daily_super_slots_ad);
  ReadInt(j, "daily_multiple_stage_reward", g.daily_multiple_stage_reward);
  ReadText(j, "span_free_reserve", g.span_free_reserve);
  ReadText(j, "span_ad_reserve", g.span_ad_reserve);
  ReadInt(j, "daily_span_max", g.daily_span_max);
  ReadInt(j, "daily_span", g.daily_span);
  ReadInt(j, "fix_span", g.fix_span);
  ReadInt(j, "daily_span_free_ad", g.daily_span_free_ad);
  // Copied as received, without a look at their kind; whoever reads them must check it.
  if (const Json* v = Member(j, "lotto")) g.lotto = *v;
  if (const Json* v = Member(j, "christmas")) g.christmas = *v;
  g.source = j;
  return g;
}

}  // namespace

SyncMsgResponce SyncMsgResponce::Parse(const std::string& content) {
  // Measured on the raw text, before a tree is built from it.
  if (!net::NestedWithin(content)) {
    throw ReplyFormatError("the reply nests deeper than " + std::to_string(net::kMaxReplyDepth) + " levels");
  }
  // With exceptions off, a syntax error comes back as a discarded value, which the next line turns
  // into this file's own error type.
  Json reply = Json::parse(content, nullptr, /*allow_exceptions=*/false);
  if (reply.is_discarded()) throw ReplyFormatError("the reply is not JSON");
  if (!reply.is_object()) throw ReplyFormatError("the reply is not a JSON object");
  SyncMsgResponce out;
  ReadInt(reply, "code", out.code);
  ReadInt(reply, "time", out.time);
  ReadText(reply, "message", out.message);
  if (const Json* list = Member(reply, "notification")) {
    if (!list->is_array()) Wrong("notification", "a list");
    for (const Json& item : *list) {
      if (!item.is_object()) Wrong("notification", "a list of objects");
      BaseNotification n;
      ReadText(item, "name", n.name);
      // Kept in whatever kind it came; without one it stays null.
      if (const Json* v = Member(item, "value")) n.value = *v;
      out.notification.push_back(std::move(n));
    }
  }
  // A `data` object without `game_info` still yields a SyncData, with that part at its defaults.
  if (const Json* data = ObjectMember(reply, "data")) {
    SyncData d;
    if (const Json* info = ObjectMember(*data, "game_info")) {
      if (auto error = net::CheckGameInfo(*info)) throw ReplyFormatError("game_info." + *error);
      d.game_info = ReadGameInfo(*info);
    }
    if (const Json* balance = ObjectMember(*data, "balance")) {
      if (auto error = net::CheckBalance(*balance)) throw ReplyFormatError("balance." + *error);
      // An empty balance object gives 0 and 0; only an absent or null one leaves the optional
      // empty.
      BalanceData b;
      ReadReal(*balance, "money", b.money);
      ReadInt(*balance, "chips", b.chips);
      d.balance = b;
    }
    ReadInt(*data, "daily_video_times", d.daily_video_times);
    out.data = std::move(d);
  }
  return out;
}
