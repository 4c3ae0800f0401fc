// A whole game request from outside, as the API handles it: parameters
// decoded and checked, the login token, the claims, the command and its
// replay against a temporary SQLite store. Each input plays one fresh guest:
//
//   byte 0     what it is: 0 "sync/sync" as a POST body, 1 "sync/sync" as a
//              GET query, 2 an automatic login (its "sync_data" replays too)
//   the rest   the body or query; when it decodes, the harness adds the
//              device's common parameters and signs it as the client does,
//              so the request reaches the replay; otherwise it goes as it is
//
// Whatever arrives, the answer is an envelope with a code, and the player's
// balances stay at zero or above and equal the sum of the ledger.
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include <unistd.h>

#include "client/net/url_escape.h"
#include "server/auth/request_params.h"
#include "server/auth/request_verifier.h"
#include "server/config/server_config.h"
#include "server/core/clock.h"
#include "server/game/game_api.h"
#include "server/game/game_context.h"
#include "server/store/sqlite/sqlite_store.h"

namespace {

using namespace pegfall::server;
using Json = nlohmann::ordered_json;

constexpr std::int64_t kNow = 1'800'000'000;
// A fresh database now and then keeps the temporary file small on long runs.
constexpr int kPlayersPerStore = 2000;

ServerConfig Config() {
  std::ifstream in(std::string(PEGFALL_SOURCE_DIR) + "/server/config/default.json");
  std::ostringstream text;
  text << in.rdbuf();
  ServerConfig config = ParseServerConfig(text.str());
  config.security.signingKey = "FuzzSigningKey0123456789abcdefgh";
  // Every input logs in a new guest from the same address.
  config.security.guestLoginsPerAddress = 1 << 30;
  config.security.newAccountsPerAddress = 1 << 30;
  return config;
}

std::filesystem::path ScratchFolder() {
  const std::filesystem::path shm = "/dev/shm";
  std::error_code ignored;
  const std::filesystem::path base =
      std::filesystem::is_directory(shm, ignored) ? shm : std::filesystem::temp_directory_path();
  return base / ("pegfall-request-fuzz-" + std::to_string(::getpid()));
}

class World {
 public:
  World() : mConfig(Config()), mClock(kNow), mFolder(ScratchFolder()) { spdlog::set_level(spdlog::level::off); }
  ~World() {
    mApi.reset();
    mContext.reset();
    mStore.reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }

  /// The API for the next player, on a fresh store every kPlayersPerStore players.
  const GameApi& Api() {
    if (!mApi || mPlayers % kPlayersPerStore == 0) Reopen();
    ++mPlayers;
    return *mApi;
  }
  Store& GetStore() { return *mStore; }
  const ServerConfig& Settings() const { return mConfig; }
  int Players() const { return mPlayers; }

 private:
  void Reopen() {
    mApi.reset();
    mContext.reset();
    mStore.reset();
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
    std::filesystem::create_directories(mFolder);
    mStore = std::make_unique<SqliteStore>((mFolder / "game.db").string(), 1);
    mContext = std::make_unique<GameContext>(mConfig, *mStore, mClock, 7);
    mApi = std::make_unique<GameApi>(*mContext);
  }

  ServerConfig mConfig;
  ManualClock mClock;
  std::filesystem::path mFolder;
  std::unique_ptr<SqliteStore> mStore;
  std::unique_ptr<GameContext> mContext;
  std::unique_ptr<GameApi> mApi;
  int mPlayers = 0;
};

World& TheWorld() {
  static World world;
  return world;
}

ParamMap Common(const std::string& udid) {
  return {{"udid", udid},
          {"bundle_id", "com.zorbo.pegfall.coin"},
          {"version", "21"},
          {"timestamp", std::to_string(kNow)}};
}

std::string Signed(ParamMap params, std::string_view token, const ServerConfig& config) {
  params["signature"] = RequestSignature(token, params, config.security.signingKey);
  Json body = Json::object();
  for (const auto& [name, value] : params) body[name] = value;
  return body.dump();
}

// The query as the client writes it.
std::string QueryOf(const ParamMap& params) {
  std::string query;
  for (const auto& [name, value] : params) {
    if (!query.empty()) query += '&';
    query += net::PercentEncode(name) + "=" + net::PercentEncode(value);
  }
  return query;
}

/// The envelope's code; traps on anything that is no envelope.
std::int64_t CodeOf(const HttpReply& reply) {
  const Json json = Json::parse(reply.body, nullptr, /*allow_exceptions=*/false);
  if (!json.is_object() || !json.contains("code") || !json["code"].is_number_integer()) __builtin_trap();
  return json["code"].get<std::int64_t>();
}

struct Guest {
  std::string udid;
  std::string token;
  std::int64_t userId = 0;
};

Guest LogIn(const GameApi& api, const ServerConfig& config, int number) {
  Guest guest{"fuzzdevice" + std::to_string(number), "", 0};
  ParamMap params = Common(guest.udid);
  params["timezone"] = "Europe/Berlin";
  params["language"] = "German";
  params["device_info"] = R"({"name":"fuzz","os":"linux"})";
  HttpRequest request;
  request.method = "POST";
  request.path = "/api/user/guest";
  request.body = Signed(params, "", config);
  request.peer = "10.0.0.1";
  const HttpReply reply = api.Handle(request);
  const Json json = Json::parse(reply.body, nullptr, false);
  if (!json.is_object() || json.value("code", -1) != 0) __builtin_trap();  // an honest login always passes
  const Json& data = json.at("data");
  guest.token = data.at("authorization").get<std::string>();
  const Json& id = data.at("user_id");
  guest.userId = id.is_string() ? std::stoll(id.get<std::string>()) : id.get<std::int64_t>();
  return guest;
}

}  // namespace

// OpenSSL keeps a random generator per thread and frees it only at its own
// clean-up, after the leak check has run: not a leak of the server's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libcrypto.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  World& world = TheWorld();
  const GameApi& api = world.Api();
  const ServerConfig& config = world.Settings();
  const Guest guest = LogIn(api, config, world.Players());

  const int kind = data[0] % 3;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  HttpRequest request;
  request.peer = "10.0.0.2";
  request.hasAuthorization = true;
  request.authorization = guest.token;
  if (kind == 1) {
    request.method = "GET";
    request.path = "/api/sync/sync";
    ParamDecode decoded = DecodeQuery(text);
    if (decoded) {
      ParamMap params = Common(guest.udid);
      params.merge(decoded.params);  // the device's own parameters win
      params["signature"] = RequestSignature(guest.token, params, config.security.signingKey);
      request.query = QueryOf(params);
    } else {
      request.query = std::string(text);
    }
  } else {
    request.method = "POST";
    request.path = kind == 0 ? "/api/sync/sync" : "/api/user/auto_login";
    ParamDecode decoded = DecodeJsonBody(text);
    if (decoded) {
      ParamMap params = Common(guest.udid);
      params.merge(decoded.params);
      request.body = Signed(std::move(params), guest.token, config);
    } else {
      request.body = std::string(text);
    }
  }
  const HttpReply reply = api.Handle(request);
  if (reply.status != 200) __builtin_trap();
  (void)CodeOf(reply);

  world.GetStore().Read([&](StoreTx& tx) {
    const Balance balance = tx.GetBalance(guest.userId);
    const Balance sum = tx.LedgerSum(guest.userId);
    if (balance.cents < 0 || balance.chips < 0) __builtin_trap();
    if (balance.cents != sum.cents || balance.chips != sum.chips) __builtin_trap();
  });
  return 0;
}
