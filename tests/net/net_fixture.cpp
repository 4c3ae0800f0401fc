/*
 * Plays the game server's side of a test: GameInfo and LoginData make the reply bodies, and FormOf
 * turns a sent request back into parameters that a test can compare. The NetTest constructor puts
 * the fake client in as the HTTP backend, applies the settings, ties the clock to the App's time
 * and builds the panels, so a test starts with no login installed. Paths and Sent read the fake
 * client's request list, with queries cut off by PathOf.
 */
#include "tests/net/net_fixture.h"

#include <cstdlib>

namespace nettest {
namespace {

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      // The two digits are copied out because strtol needs a terminated string; "%2F" gives 47,
      // which is "/". A "%" with fewer than two characters after it is kept as it stands.
      out += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 2)).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

Json FormOf(const engine::HttpRequest& request) {
  if (request.method == engine::HttpMethod::Post) return Json::parse(request.body);
  Json form = Json::object();
  std::string_view url = request.url;
  std::size_t q = url.find('?');
  if (q == std::string_view::npos) return form;
  std::string_view query = url.substr(q + 1);
  while (!query.empty()) {
    std::string_view pair = query.substr(0, query.find('&'));
    std::size_t eq = pair.find('=');
    form[PercentDecode(pair.substr(0, eq))] = PercentDecode(pair.substr(eq + 1));
    // The last pair has no "&" after it, so the removal is capped: "a=1&b=2" drops 4 characters,
    // then 3. Removing more than remain would be undefined.
    query.remove_prefix(std::min(query.size(), pair.size() + 1));
  }
  return form;
}

Json GameInfo(int lastChange) {
  std::string longQueue(40, 'a');
  Json info = Json::object();
  info["desktop_stage"] = std::string(49, '5');
  info["users_fruit"] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
  info["daily_output"] = 100;
  info["last_change"] = std::to_string(lastChange);
  info["jar_stage"] = "abcd";
  info["jar_fruit_stage"] = "0000";
  for (const char* queue : {"jar_reserve", "jar_fruit_reserve", "skill_reserve", "slots_common_reserve",
                            "super_slots1_reserve", "super_slots2_reserve", "slots_ad_reserve", "fruit_1_reserve",
                            "fruit_2_reserve", "span_free_reserve", "span_ad_reserve"})
    info[queue] = longQueue;
  info["daily_super_slots_ad"] = 3;
  info["opportunity_ad_ball"] = "5";
  info["fix_slots"] = "0";
  info["ball_extra"] = 0;
  info["ball_lifestamp"] = kClockStart - 30 * 600;
  info["daily_multiple_stage_reward"] = 1;
  info["daily_span_max"] = 5;
  info["daily_span"] = 5;
  info["fix_span"] = 0;
  return info;
}

Json LoginData(std::string token, int lastChange) {
  return Json{{"game_info", GameInfo(lastChange)},
              {"authorization", std::move(token)},
              {"login_days", 3},
              {"country", "DE"},
              {"country_code", "49"},
              {"user_id", "1001"},
              {"user_create_timestamp", kClockStart - 86400},
              {"balance", {{"money", 1.25}, {"chips", 500}}}};
}

NetTest::NetTest(ClientSettings settings)
    : fake(app.Get<engine::HttpService>().SetBackend(std::make_unique<engine::FakeHttpClient>())) {
  GameConfig::Apply(app, settings);
  PlayerData::Setup(app, {settings.SaveSecretOf(), [] { return 20260101; }});
  // The lambda reads clockJump at each call, so a test can move the wall clock midway. App time is
  // rounded to whole seconds: 2.6 s gives kClockStart + 3.
  NetClock::Of(app).SetSource([this] { return kClockStart + clockJump + std::llround(app.Time().RealTime()); });
  SystemPanels::Build(app);
  // As at launch: the server data is there to install the first login.
  PlayerDataServer::Instance(app);
  app.AdvanceFrames(1);
  holder = SystemPanel::Instance(app);
}

std::vector<std::string> NetTest::Paths() const {
  std::vector<std::string> paths;
  for (const auto& r : fake.Requests()) paths.push_back(PathOf(r.url));
  return paths;
}

// Returns copies, so a request can still be examined after later frames have run.
std::vector<engine::HttpRequest> NetTest::Sent(std::string_view path) const {
  std::vector<engine::HttpRequest> out;
  for (const auto& r : fake.Requests())
    if (PathOf(r.url) == path) out.push_back(r);
  return out;
}

}  // namespace nettest
