#pragma once
// One run of the real client code against a real server: a headless App
// with the real curl backend (its requests recorded on the way out), the
// settings of the running server, the system panels and the shared managers
// as the launch scene sets them up. A second ClientRun on the same folder is
// the same device started again.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/framework/json.h"
#include "client/net/login_manager.h"
#include "engine/app/app.h"
#include "engine/http/http_client.h"
#include "server/testing/server_process.h"

class APIManager;
class PlayerDataServer;
class PanelBase;
class SystemPanel;
struct PlayerAccountData;

namespace integration {

using pegfall::server::testing::ServerProcess;

/// The curl backend, with every request kept as it was sent.
class RecordingHttp final : public engine::HttpClient {
 public:
  RecordingHttp();
  ~RecordingHttp() override;
  engine::HttpRequestId Send(engine::HttpRequest request, Callback done) override;
  void Cancel(engine::HttpRequestId id) override;
  void Poll() override;

  std::vector<engine::HttpRequest> sent;

 private:
  std::unique_ptr<engine::HttpClient> mCurl;
};

class ClientRun : public LaunchDriver {
 public:
  ClientRun(const std::filesystem::path& folder, const ServerProcess& server);
  ~ClientRun() override;

  /// The launch driver's start: version check and login.
  void Start();
  /// Runs frames (virtual time) with short real pauses until `done` or `realSeconds` pass.
  bool RunUntil(const std::function<bool()>& done, double realSeconds = 30);
  /// Runs `virtualSeconds` of frames, pausing a little in real time between them.
  void RunFor(double virtualSeconds);

  void StartLoadMainGame() override { ++gameLoads; }
  void StartLoadSingleGame() override {}

  APIManager& Api();
  PlayerDataServer& Server();
  PlayerAccountData& Account();
  bool Shown(PanelBase* SystemPanel::*which);
  void Click(PanelBase* SystemPanel::*which, const char* button);

  /// The paths of the requests sent to the game API, in order.
  std::vector<std::string> Paths() const;
  /// The parameters of the requests sent to `path`.
  std::vector<Json> Forms(std::string_view path) const;

  engine::App app;
  RecordingHttp* http = nullptr;
  int gameLoads = 0;
  int loginSuccesses = 0;
  std::string apiBase;
};

}  // namespace integration
