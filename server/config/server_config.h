#pragma once
// pegfall-server's one configuration file (server/config/default.json holds
// the defaults): where to listen, limits, the database file, the shared
// signing key and admin authorization text, account defaults, and every
// economy table. Read once at start; every key is required, unknown keys are
// refused, so a typo fails the start instead of silently taking a default.
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/config/cash_out_settings.h"
#include "server/game/facebook_verifier.h"
#include "server/game/game_rules.h"
#include "server/game/outcome_generator.h"
#include "server/store/database_settings.h"

namespace pegfall::server {

/// A configuration that cannot be used; what() names the key and the problem.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ListenAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = 0;  ///< 0: any free port
};

/// Reads "HOST:PORT"; throws ConfigError.
ListenAddress ParseListenAddress(std::string_view text);

struct HttpSettings {
  int ioThreads = 2;
  /// Request workers. Most of the time they wait on the store's group commit, so their
  /// number bounds how many syncs share one disk sync.
  int dbWorkers = 32;
  std::size_t maxBodyBytes = 1 << 20;
  std::size_t maxHeaderBytes = 8192;
  int readTimeoutSeconds = 10;  ///< for one request; the first one of a connection counted from its accept
  int idleTimeoutSeconds = 75;  ///< for a kept-alive connection waiting for its next request
  std::size_t maxConnections = 10000;          ///< per listener
  std::size_t maxPendingBodyBytes = 64 << 20;  ///< what unfinished bodies may hold together, per listener
  /// Load balancers whose "X-Forwarded-For" names the client, as canonical addresses; may be left out.
  std::vector<std::string> trustedProxies;
};

struct SecuritySettings {
  std::string signingKey;          ///< shared with the client's settings; never logged
  std::string adminAuthorization;  ///< shared with the client's settings; never logged
  int timestampWindowSeconds = 300;
  std::int64_t tokenLifetimeSeconds = 30LL * 86400;
  /// Guest logins, new accounts and failed admin credentials are counted over this window.
  int limitWindowSeconds = 3600;
  int guestLoginsPerDevice = 20;
  int guestLoginsPerAddress = 300;
  int newAccountsPerAddress = 100;
  /// Beyond it, every admin request from that address is answered "unauthorized" unchecked.
  int adminFailuresPerAddress = 10;
  /// What "/metrics" on the administration port must be sent as "Authorization: Bearer …";
  /// may be left out, and without it the page is never shown. Never logged.
  std::string metricsToken;
};

struct AccountDefaults {
  std::string country = "US";
  std::string countryCode = "1";
  std::vector<AbTestTable> abtests;  ///< drawn for each new account
};

struct UpgradeSettings {
  int minVersion = 0;  ///< clients sending a lower "version" are told to upgrade
  std::string url;
};

struct ServerConfig {
  ListenAddress api{"127.0.0.1", 8700};
  ListenAddress admin{"127.0.0.1", 8701};
  HttpSettings http;
  DatabaseSettings database;
  SecuritySettings security;
  std::uint64_t seed = 0;  ///< 0: a random seed at each start
  std::string bundleId;
  UpgradeSettings upgrade;
  AccountDefaults accounts;
  GameRules game;
  int refreshLoginDays = 2;  ///< day starts listed in "configs" for the pass-day login
  /// The "configs" reply without "refresh": `client_config` with `reward_configs` added.
  std::string clientConfigJson;
  /// Cash-outs: the catalogue of `client_config` "cash", codes and delivery.
  CashOutSettings cashOut;
  FacebookSettings facebook;  ///< absent from the file: no Facebook binding
  /// "/api/configuration" answers by key.
  std::map<std::string, std::map<std::string, std::string>> adminConfigs;
};

/// Throws ConfigError.
ServerConfig ParseServerConfig(std::string_view jsonText);
/// Throws ConfigError, naming the file.
ServerConfig LoadServerConfig(const std::filesystem::path& file);

}  // namespace pegfall::server
