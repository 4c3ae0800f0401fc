/*
 * Checks how JSON config text becomes a ServerConfig and how bad text is turned away. The document
 * tests start from the default text; those that alter it edit the parsed JSON, dump it back to
 * text and hand that to ParseServerConfig, so the parser is given a whole document each time. A
 * refusal has to be a ConfigError whose message holds the expected words. Listen addresses and day
 * arithmetic are tested on their own, without a document.
 */
#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "server/config/server_config.h"
#include "tests/server/server_test_support.h"

namespace pegfall::server {
namespace {

using Json = nlohmann::ordered_json;
using ::testing::HasSubstr;

TEST(ServerConfig, DefaultFileHoldsEveryTable) {
  const ServerConfig config = test::DefaultConfig();
  EXPECT_EQ(config.api.host, "127.0.0.1");
  EXPECT_EQ(config.security.signingKey.size(), 32u);
  EXPECT_EQ(config.game.jarRewards.size(), 15u);
  EXPECT_EQ(config.game.spanRewards.size(), 24u);
  // A reserve of length 0 may have no outcomes; one with a length needs at least one to draw from.
  // On failure the key at the same index tells which reserve it was.
  for (std::size_t i = 0; i < kReserveCount; ++i) {
    const ReserveTable& table = config.game.reserves[i];
    EXPECT_TRUE(table.length == 0 || !table.outcomes.empty()) << kReserveKeys[i];
  }
  EXPECT_EQ(config.game.Table(Reserve::SuperSlots2).group, 3);
  EXPECT_EQ(config.game.daily.DailyOutputFor(1), 2000);
  EXPECT_EQ(config.game.daily.DailyOutputFor(16), 0);
  // The client receives the same reward tables the server pays by.
  const Json client = Json::parse(config.clientConfigJson);
  EXPECT_EQ(client["reward_configs"]["jar_reward"].size(), 15u);
}

// One refused document: the default config with a single member changed or removed, and part of
// the error that must follow.
struct BadConfig {
  const char* name;
  const char* pointer;  // JSON pointer of the member to change
  Json value;           // null: remove the member
  // Looked for as a substring, so a case may give the key path, the rule or both.
  const char* message;
};

class ServerConfigRefuses : public ::testing::TestWithParam<BadConfig> {};

// Applies one edit to a fresh copy of the default document. The rest stays as it was, so the error
// can be put down to that edit.
TEST_P(ServerConfigRefuses, NamingTheKey) {
  const BadConfig& bad = GetParam();
  Json document = Json::parse(test::DefaultConfigText());
  const Json::json_pointer pointer(bad.pointer);
  if (bad.value.is_null()) {
    // Erasing goes through the parent object: /security/signing_key splits into /security and
    // signing_key. Since null means removal here, a case cannot put a JSON null into the document.
    document[pointer.parent_pointer()].erase(pointer.back());
  } else {
    // Assigning through a pointer creates the last member when it is absent. That is how
    // /http/max_body becomes an unknown key and /reserves/jar_reserve/weights/z an extra outcome.
    document[pointer] = bad.value;
  }
  // The message matters as well as the type. FAIL leaves the test if parsing succeeds, and an
  // exception of another type passes this handler and fails the test in GoogleTest.
  try {
    ParseServerConfig(document.dump());
    FAIL() << "accepted";
  } catch (const ConfigError& e) {
    EXPECT_THAT(e.what(), HasSubstr(bad.message));
  }
}

// Several cases sit just outside a limit: z is letter 26 where fruit ids end at 25, n follows the
// last slot letter m, and abc has three characters where the group takes two. A password in the
// connection text is refused in both notations, keyword=value and URI. The case names become test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ServerConfigRefuses,
    ::testing::Values(
        BadConfig{"missing_key", "/security/signing_key", nullptr, "config.security.signing_key: missing"},
        BadConfig{"short_key", "/security/signing_key", "tooshort", "32 ASCII letters and digits"},
        BadConfig{"admin_text", "/security/admin_authorization", "ABCDE", "5 lower-case letters"},
        BadConfig{"unknown_key", "/http/max_body", 10, "unknown key \"max_body\""},
        BadConfig{"bad_port", "/listen/api", "127.0.0.1:99999", "the port is 0 to 65535"},
        BadConfig{"jar_order_unknown", "/reserves/jar_reserve/weights/z", 1, "no jar_reward has order 26"},
        BadConfig{"slot_letter", "/reserves/slots_common_reserve/weights/n", 1, "a slot outcome is a letter a-m"},
        BadConfig{"group_size", "/reserves/super_slots1_reserve/weights/abc", 1, "has 2 characters"},
        BadConfig{"pass_amount", "/reward_configs/jar_reward/3/amount", 0.7, "pays 0.5, 1, 2 or 3"},
        BadConfig{"fruit_id", "/reserves/fruit_1_reserve/weights/z", 1, "fruit ids are 1-25"},
        BadConfig{"layout", "/board/first_layout", "555", "needs 49 cell characters"},
        BadConfig{"no_outcomes", "/reserves/skill_reserve/weights", Json::object(), "needs outcomes"},
        BadConfig{"reward_text", "/client_config/reward_configs", Json::object(), "filled in by the server"},
        BadConfig{"proxy_name", "/http/trusted_proxies", Json::array({"10.0.0.1", "balancer.local"}),
                  "config.http.trusted_proxies[1]: expected a numeric IP address"},
        BadConfig{"metrics_token", "/security/metrics_token", "short", "config.security.metrics_token: must be 32"},
        BadConfig{"backend", "/database/backend", "mysql", "config.database.backend: expected \"sqlite\" or \"postgres\""},
        BadConfig{"postgres_missing", "/database/backend", "postgres", "config.database.postgres: missing"},
        BadConfig{"password_keyword", "/database",
                  Json{{"backend", "postgres"}, {"postgres", {{"connection", "host=db user=pegfall password=secret"}}}},
                  "config.database.postgres.connection: holds a password"},
        BadConfig{"password_uri", "/database",
                  Json{{"backend", "postgres"}, {"postgres", {{"connection", "postgresql://pegfall:secret@db/pegfall"}}}},
                  "config.database.postgres.connection: holds a password"},
        BadConfig{"connection_text", "/database",
                  Json{{"backend", "postgres"}, {"postgres", {{"connection", "host"}}}},
                  "config.database.postgres.connection: "},
        BadConfig{"two_passwords", "/database",
                  Json{{"backend", "postgres"},
                       {"postgres", {{"connection", "host=db"}, {"password_env", "PW"}, {"password_file", "pw"}}}},
                  "give password_env or password_file, not both"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServerConfig, TheDatabaseIsSqliteUnlessPostgresIsChosen) {
  Json document = Json::parse(test::DefaultConfigText());
  EXPECT_EQ(ParseServerConfig(document.dump()).database.backend, DatabaseBackend::Sqlite);
  // The assignment replaces the whole database object, so no backend key is present and the parser
  // has to fall back to SQLite while keeping the file name.
  document["database"] = Json{{"file", "old.sqlite3"}};  // written before there was a choice
  const ServerConfig old = ParseServerConfig(document.dump());
  EXPECT_EQ(old.database.backend, DatabaseBackend::Sqlite);
  EXPECT_EQ(old.database.file, "old.sqlite3");
  document["database"] = Json{
      {"backend", "postgres"},
      {"postgres", {{"connection", "host=db port=5433 dbname=pegfall user=pegfall"}, {"password_env", "PG_PW"}}}};
  // The connection text comes through unchanged, and passwordEnv holds the name of the variable,
  // not its content.
  const ServerConfig pg = ParseServerConfig(document.dump());
  EXPECT_EQ(pg.database.backend, DatabaseBackend::Postgres);
  EXPECT_EQ(pg.database.postgres.connection, "host=db port=5433 dbname=pegfall user=pegfall");
  EXPECT_EQ(pg.database.postgres.passwordEnv, "PG_PW");
  EXPECT_EQ(pg.database.postgres.passwordFile, "");
}

TEST(ServerConfig, ProxiesAndTheMetricsTokenMayBeLeftOutOrGiven) {
  EXPECT_TRUE(test::DefaultConfig().http.trustedProxies.empty());
  EXPECT_TRUE(test::DefaultConfig().security.metricsToken.empty());
  Json document = Json::parse(test::DefaultConfigText());
  // The second entry is ::1 written out in full. Parsing stores the canonical text, which is why
  // the list below holds the short form.
  document["http"]["trusted_proxies"] = Json::array({"10.0.0.5", "0:0:0:0:0:0:0:1"});
  document["security"]["metrics_token"] = "MetricsToken0123456789abcdefghij";
  const ServerConfig config = ParseServerConfig(document.dump());
  EXPECT_THAT(config.http.trustedProxies, ::testing::ElementsAre("10.0.0.5", "::1"));
  EXPECT_EQ(config.security.metricsToken, "MetricsToken0123456789abcdefghij");
}

TEST(ServerConfig, ListenAddressReadsHostAndPort) {
  const ListenAddress address = ParseListenAddress("0.0.0.0:8700");
  EXPECT_EQ(address.host, "0.0.0.0");
  EXPECT_EQ(address.port, 8700);
  // Both halves are required: 8700 has no host, and "host:" has no port.
  EXPECT_THROW(ParseListenAddress("8700"), ConfigError);
  EXPECT_THROW(ParseListenAddress("host:"), ConfigError);
}

TEST(DayRule, DaysBeginAtTheConfiguredMinuteAndOffset) {
  DayRule day{120, 30};  // UTC+2, days begin at 00:30 local
  const std::int64_t start = day.DayStart(20000);
  // Local midnight comes 7200 s earlier in UTC, and the 00:30 start adds 1800 s: 1728000000 - 7200
  // + 1800 = 1727994600.
  EXPECT_EQ(start, 20000LL * 86400 - 120 * 60 + 30 * 60);
  EXPECT_EQ(day.DayNumber(start), 20000);
  // The start second already belongs to the new day; one second before it is still day 19999.
  EXPECT_EQ(day.DayNumber(start - 1), 19999);
  EXPECT_EQ(DayRule{}.DayDate(0), 19700101);
  // Dates are packed as year * 10000 + month * 100 + day. Day 20819 is 57 * 365 days plus 14 leap
  // days after 1970-01-01.
  EXPECT_EQ(DayRule{}.DayDate(20819), 20270101);
}

}  // namespace
}  // namespace pegfall::server
