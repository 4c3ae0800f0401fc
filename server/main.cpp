// pegfall-server: the game API and the administration server on two ports,
// SQLite in the data folder or PostgreSQL; "ops" reads and amends that database.
#include <CLI/CLI.hpp>
#include <spdlog/spdlog.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <optional>

#include "server/config/server_config.h"
#include "server/ops/cash_ops.h"
#include "server/ops/ops_commands.h"
#include "server/server_app.h"
#include "server/store/open_store.h"

namespace {

using namespace pegfall::server;

// Options as typed, before they meet the configuration file. An empty address or an unset optional
// means "not given", so the file's value stands.
struct Flags {
  std::string configFile;
  std::string dataDir = ".";
  std::string api;
  std::string admin;
  // Optional, because 0 is itself a valid choice (a random seed) and could not double as "not
  // given".
  std::optional<std::uint64_t> seed;
  std::optional<int> ioThreads;
  std::optional<int> dbWorkers;
  std::string logLevel = "info";
};

// Loads the file first and then lays the given flags over it, so a flag beats the file and an
// absent flag changes nothing. Serving and the operator commands both come through here and
// therefore see the same database settings.
ServerConfig ReadConfig(const Flags& flags) {
  ServerConfig config = LoadServerConfig(flags.configFile);
  if (!flags.api.empty()) config.api = ParseListenAddress(flags.api);
  if (!flags.admin.empty()) config.admin = ParseListenAddress(flags.admin);
  // Tests presence, not value: "--seed 0" replaces a fixed seed from the file with 0.
  if (flags.seed) config.seed = *flags.seed;
  if (flags.ioThreads) config.http.ioThreads = *flags.ioThreads;
  if (flags.dbWorkers) config.http.dbWorkers = *flags.dbWorkers;
  return config;
}

// Runs the server until a stop signal. The order is fixed: block the signals, build and start the
// app, print the URLs, wait, stop.
int Serve(const Flags& flags) {
  // Block the stop signals in every thread; the main thread waits for them below.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // New threads inherit this mask, so it must be set before the app can create one. A thread
  // without it could take SIGTERM with the default action and end the process before Stop runs.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  // Declared before the app, which is handed the clock, so it is destroyed after the app.
  SystemClock clock;
  ServerApp app(ReadConfig(flags), flags.dataDir, clock);
  app.Start();
  // Printed only after Start, since with port 0 the real port is not known until the listener is
  // bound.
  std::printf("pegfall-server: game API %s\npegfall-server: administration %s\n", app.ApiUrl().c_str(),
              app.AdminUrl().c_str());
  // Stdout into a pipe is fully buffered; without the flush a process waiting for the URLs would
  // see nothing while the main thread sits in sigwait.
  std::fflush(stdout);
  int signal = 0;
  // A signal that came during startup stays pending under the mask and is taken here at once.
  sigwait(&stop, &signal);
  spdlog::info("stopping on signal {}", signal);
  app.Stop();
  return 0;
}

}  // namespace

// Declares the options and subcommands, parses, then either serves or runs the one operator
// command that was named. The variables declared on the way are bound by reference and filled
// during the parse.
int main(int argc, char** argv) {
  CLI::App cli{
      "pegfall-server: the pegfall game API and administration server.\n"
      "Serves until SIGINT or SIGTERM, printing the two base URLs once listening.\n"
      "The database lives in the data folder (config database.file, relative to --data-dir),\n"
      "or in PostgreSQL (config database.backend \"postgres\")."};
  Flags flags;
  // Required for the operator commands too, as they find the database through it.
  cli.add_option("--config", flags.configFile, "configuration file (server/config/default.json holds the defaults)")
      ->required()
      ->check(CLI::ExistingFile);
  cli.add_option("--data-dir", flags.dataDir, "folder of the database, created when missing")->capture_default_str();
  cli.add_option("--api", flags.api, "game API listen address HOST:PORT, over the config (port 0: any free port)");
  cli.add_option("--admin", flags.admin, "administration listen address HOST:PORT, over the config");
  cli.add_option("--seed", flags.seed, "seed of every drawn outcome, over the config (0: random)");
  cli.add_option("--io-threads", flags.ioThreads, "HTTP I/O threads, over the config")->check(CLI::Range(1, 256));
  cli.add_option("--db-workers", flags.dbWorkers, "request worker threads, over the config")->check(CLI::Range(1, 256));
  cli.add_option("--log-level", flags.logLevel, "trace, debug, info, warn, error or off")->capture_default_str();

  CLI::App* ops = cli.add_subcommand("ops", "operator commands on the database (the server may be running)");
  // Exactly one command must follow "ops", so at most one of the command tests after the parse is
  // true.
  ops->require_subcommand(1);
  // Several commands bind the same variables below. That works because only one command is parsed
  // per run; the others leave the defaults alone.
  int limit = 100;
  int offset = 0;
  std::int64_t user = 0;
  // Stays empty without --user, and the listing is then not narrowed to one player.
  std::optional<std::int64_t> onlyUser;
  std::int64_t chips = 0;
  std::int64_t money = 0;
  CLI::App* players = ops->add_subcommand("players", "players with their balances and discrepancy counts");
  players->add_option("--limit", limit, "rows")->capture_default_str();
  players->add_option("--offset", offset, "rows to skip")->capture_default_str();
  CLI::App* balance = ops->add_subcommand("balance", "a player's balance and the ledger sum it must equal");
  balance->add_option("user", user, "user id")->required();
  CLI::App* ledger = ops->add_subcommand("ledger", "a player's ledger, oldest entry first");
  ledger->add_option("user", user, "user id")->required();
  CLI::App* diffs = ops->add_subcommand("discrepancies", "claims that differed from the server's figures, newest first");
  diffs->add_option("--user", onlyUser, "only this user id");
  diffs->add_option("--limit", limit, "rows")->capture_default_str();
  CLI::App* refusals = ops->add_subcommand("refusals", "sync batches the server refused, newest first");
  refusals->add_option("--user", onlyUser, "only this user id");
  refusals->add_option("--limit", limit, "rows")->capture_default_str();
  CLI::App* gift = ops->add_subcommand("gift", "grant a gift; the player's client confirms it and it is booked once");
  gift->add_option("user", user, "user id")->required();
  // Zero and negative amounts are rejected here, so after the parse a 0 can only mean that the
  // option was not given. The callback below relies on this.
  auto* chipsOption = gift->add_option("--chips", chips, "tokens")->check(CLI::PositiveNumber);
  auto* moneyOption = gift->add_option("--money", money, "whole dollars")->check(CLI::PositiveNumber);
  chipsOption->excludes(moneyOption);
  // Runs inside the parse, once the options are filled. The error is therefore reported by
  // CLI11_PARSE like any other usage error, before the database is opened. Both options together
  // are already ruled out by excludes.
  gift->callback([&] {
    if (chips == 0 && money == 0) throw CLI::ValidationError("gift", "give --chips or --money");
  });
  std::int64_t date = 0;
  CLI::App* lotto = ops->add_subcommand("lotto", "a day's lotto draw and the tickets that won");
  lotto->add_option("date", date, "the draw's date, YYYYMMDD")->required();
  std::int64_t cashOut = 0;
  std::string reference;
  CLI::App* cash = ops->add_subcommand("cash", "cash-outs: list the pending, settle or fail one");
  cash->require_subcommand(1);
  CLI::App* pending = cash->add_subcommand("pending", "pending cash-outs, oldest first");
  pending->add_option("--limit", limit, "rows")->capture_default_str();
  CLI::App* settle = cash->add_subcommand("settle", "a cash-out was paid");
  settle->add_option("id", cashOut, "cash-out id")->required();
  settle->add_option("reference", reference, "the payment's reference")->required();
  CLI::App* fail = cash->add_subcommand("fail", "a cash-out cannot be paid; its price goes back to the player");
  fail->add_option("id", cashOut, "cash-out id")->required();
  CLI::App* wallet = ops->add_subcommand("wallet", "wallet accounts");
  wallet->require_subcommand(1);
  CLI::App* confirm = wallet->add_subcommand("confirm", "confirm a player's wallet e-mail address by hand");
  confirm->add_option("user", user, "user id")->required();
  CLI::App* outbox = ops->add_subcommand("outbox", "mails and SMS, newest first; waiting ones with their text");
  outbox->add_option("--limit", limit, "rows")->capture_default_str();
  // Returns from main on a usage error and also after --help.
  CLI11_PARSE(cli, argc, argv);

  try {
    // A name spdlog does not know turns logging off.
    spdlog::set_level(spdlog::level::from_str(flags.logLevel));
    // A CLI::App converts to true when it was named on the command line; without "ops" the process
    // serves.
    if (!*ops) return Serve(flags);
    const ServerConfig config = ReadConfig(flags);
    const std::unique_ptr<Store> opened = OpenStore(config.database, flags.dataDir, 1);
    Store& store = *opened;
    SystemClock clock;
    // Listings fall through to the final return 0. Commands that answer a bool turn false into
    // exit code 1, so scripts can tell that nothing was done.
    if (*players) ops::ListPlayers(store, std::cout, limit, offset);
    // Exit code 1 covers both an unknown player and a balance that differs from its ledger sum.
    if (*balance) return ops::ShowBalance(store, std::cout, user) ? 0 : 1;
    if (*ledger) ops::ShowLedger(store, std::cout, user);
    if (*diffs) ops::ListDiscrepancies(store, std::cout, onlyUser, limit);
    if (*refusals) ops::ListRefusals(store, std::cout, onlyUser, limit);
    if (*gift) return ops::GrantGift(store, std::cout, clock, user, chips, money) ? 0 : 1;
    if (*lotto) return ops::ShowLottoDraw(store, config.game, std::cout, date) ? 0 : 1;
    if (*pending) ops::ListPendingCashOuts(store, std::cout, limit);
    if (*settle) return ops::SettleCashOut(store, std::cout, clock, cashOut, reference) ? 0 : 1;
    if (*fail) return ops::FailCashOut(store, std::cout, clock, cashOut) ? 0 : 1;
    if (*confirm) return ops::ConfirmWallet(store, std::cout, clock, user) ? 0 : 1;
    if (*outbox) ops::ShowOutbox(store, std::cout, limit);
    return 0;
  } catch (const std::exception& e) {
    // Exceptions from the configuration, the store, the server or a command end up here as one
    // line on stderr, with the same exit code 1.
    std::fprintf(stderr, "pegfall-server: %s\n", e.what());
    return 1;
  }
}
