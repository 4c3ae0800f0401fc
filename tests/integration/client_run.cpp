/*
 * Drives the client code in a headless App against a running server. The constructor puts a
 * recording HTTP backend into the App and then sets up settings, clock, scene, panels and
 * managers; Start sends the login. From there tests advance frames with RunUntil or RunFor, so
 * that requests go out and answers are handled, and read the outcome from the managers, the panels
 * or the recorded requests. Paths and Forms rebuild what was sent from that record.
 */
#include "tests/integration/client_run.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <thread>

#include "client/data/client_settings.h"
#include "client/data/game_config.h"
#include "client/data/player_config.h"
#include "client/data/player_data.h"
#include "client/framework/event_center.h"
#include "client/framework/g_event_id.h"
#include "client/framework/game_tools.h"
#include "client/framework/system_panel.h"
#include "client/net/api_manager.h"
#include "client/net/net_clock.h"
#include "client/net/player_data_server.h"
#include "client/net/system_panels.h"
#include "engine/http/curl_http_client.h"
#include "engine/http/http_service.h"
#include "engine/ui/button.h"
#include "tests/support/server_settings.h"

namespace integration {
namespace {

// The data goes into a fixed subfolder, so a second run on the same folder finds what the first
// one saved. The fixed seed keeps the App's random choices repeatable.
engine::AppOptions Options(const std::filesystem::path& folder) {
  engine::AppOptions options;
  options.dataDir = (folder / "client").string();
  options.seed = 7;
  return options;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after the sign; a cut-off "%4" at the end is copied as it stands. For
    // "a%20b" the two digits become a space, and i skips them so that "b" comes next.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

RecordingHttp::RecordingHttp() : mCurl(std::make_unique<engine::CurlHttpClient>()) {}
RecordingHttp::~RecordingHttp() = default;

engine::HttpRequestId RecordingHttp::Send(engine::HttpRequest request, Callback done) {
  // Copied before the request is moved on to curl, so the record also holds requests that fail or
  // are cancelled later.
  sent.push_back(request);
  return mCurl->Send(std::move(request), std::move(done));
}
void RecordingHttp::Cancel(engine::HttpRequestId id) { mCurl->Cancel(id); }
void RecordingHttp::Poll() { mCurl->Poll(); }

ClientRun::ClientRun(const std::filesystem::path& folder, const ServerProcess& server)
    : app(Options(folder)), apiBase(server.ApiUrl()) {
  // The App owns the backend; http only points to it for reading the record. It is put in place
  // before the managers are set up, so their requests are recorded too.
  http = &app.Get<engine::HttpService>().SetBackend(std::make_unique<RecordingHttp>());
  ClientSettings settings = pegtest::SettingsFor(server, "integration password", 3);
  GameConfig::Apply(app, settings);
  PlayerData::Setup(app, {settings.SaveSecretOf(), {}});
  // Real time plus the App's virtual time, so the monitor's seconds pass
  // without waiting for them; the sum stays well inside the server's window.
  NetClock::Of(app).SetSource(
      [this] { return GameTools::GetTimeStamp(true) + std::llround(app.Time().RealTime()); });
  app.Scenes().Register("Launch", [](engine::App&, engine::Scene&) {});
  app.Scenes().LoadSceneAsync("Launch", engine::LoadSceneMode::Single);
  app.AdvanceFrames(1);
  SystemPanels::Build(app);  // it moves to the persistent scene on its first frame
  app.AdvanceFrames(1);

  // The login manager calls back into this object, and the callbacks above and below hold its
  // address as well, so a ClientRun must stay where it was built.
  LoginManager::Instance(app)->launch = this;
  APIManager::Instance(app)->Setup();
  PlayerConfig::Instance(app);
  PlayerDataServer::Instance(app)->Setup();
  EventCenter::Get(app).Add(GEventId::kLoginSuccess, EventCallback<>(this, [this] { ++loginSuccesses; }));
}

ClientRun::~ClientRun() = default;

void ClientRun::Start() { LoginManager::Instance(app)->SendLoginRequest(); }

// The limit is in real time because the server answers in real time, however fast the frames run.
// The condition is tested before the clock, so one that already holds returns true without running
// a frame.
bool ClientRun::RunUntil(const std::function<bool()>& done, double realSeconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    app.AdvanceFrames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// The length is rounded to whole frames. The short pause on every tenth frame, starting with the
// first, gives the server and the network some real time: 25 frames pause three times.
void ClientRun::RunFor(double virtualSeconds) {
  int frames = static_cast<int>(std::lround(virtualSeconds / engine::App::kHeadlessFrameDelta));
  for (int i = 0; i < frames; ++i) {
    app.AdvanceFrames(1);
    if (i % 10 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

APIManager& ClientRun::Api() { return *APIManager::Instance(app); }
PlayerDataServer& ClientRun::Server() { return *PlayerDataServer::Instance(app); }
PlayerAccountData& ClientRun::Account() { return PlayerData::Account(app); }

// The caller names the panel by a pointer to member. False also when no panel holder exists.
bool ClientRun::Shown(PanelBase* SystemPanel::*which) {
  SystemPanel* holder = SystemPanel::Instance(app);
  return holder && (holder->*which)->isShow;
}

void ClientRun::Click(PanelBase* SystemPanel::*which, const char* button) {
  // A button that is not found is passed over silently, so a test has to check the effect of the
  // click.
  if (engine::Button* b = SystemPanels::FindButton(*(SystemPanel::Instance(app)->*which), button)) b->HandleClick();
}

std::vector<std::string> ClientRun::Paths() const {
  std::vector<std::string> paths;
  for (const auto& r : http->sent) {
    // Requests to other addresses share the same backend and are left out.
    if (!r.url.starts_with(apiBase)) continue;
    std::string path = r.url.substr(apiBase.size());
    paths.push_back(path.substr(0, path.find('?')));
  }
  return paths;
}

// Gives one JSON object per matching request, in sending order. A POST body keeps its JSON types,
// while values from a query are all strings, so a test compares with "3" there and not with 3.
std::vector<Json> ClientRun::Forms(std::string_view path) const {
  std::vector<Json> forms;
  for (const auto& r : http->sent) {
    if (!r.url.starts_with(apiBase)) continue;
    std::string rest = r.url.substr(apiBase.size());
    if (rest.substr(0, rest.find('?')) != path) continue;
    if (r.method == engine::HttpMethod::Post) {
      forms.push_back(Json::parse(r.body));
      continue;
    }
    Json form = Json::object();
    std::string_view query = std::string_view(rest).substr(std::min(rest.size(), rest.find('?') + 1));
    while (!query.empty()) {
      std::string_view pair = query.substr(0, query.find('&'));
      std::size_t eq = pair.find('=');
      form[PercentDecode(pair.substr(0, eq))] = PercentDecode(pair.substr(eq + 1));
      // Also drops the "&" after the pair; the last pair has none, hence the limit. "a=1&b=2"
      // loses 4 characters, then the 3 that remain, and the loop ends.
      query.remove_prefix(std::min(query.size(), pair.size() + 1));
    }
    forms.push_back(form);
  }
  return forms;
}

}  // namespace integration
