#pragma once
// The configuration of cash-outs: the catalogue the server prices them by
// (the same items the client gets with "configs"), the one-time codes, and
// where mails and SMS go. Empty delivery addresses keep everything in the
// outbox for the operator ("pegfall-server ops outbox").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pegfall::server {

/// One catalogue item as the server books it.
struct CashOffer {
  std::int64_t id = 0;
  std::string name;       ///< "Zorbo Wallet" and "Christmas Card" are paid to the wallet
  std::string icon;       ///< "PAYPAL", "AMAZON", "ZORBO", "KIEVSTAR", "VODAFONE", "LIFECELL"
  std::string outAmount;  ///< dollars paid out, as the catalogue writes them
  int inType = 1;         ///< 1 dollars, 2 tokens, 5 Christmas socks
  std::int64_t price = 0;  ///< in cents for dollars, else tokens or socks
  std::optional<std::int64_t> stock;  ///< the item's "amount", when it has one

  bool PaidToWallet() const { return name == "Zorbo Wallet" || name == "Christmas Card"; }
  bool IsTopUp() const { return icon == "KIEVSTAR" || icon == "VODAFONE" || icon == "LIFECELL"; }
};

struct CodeSettings {
  std::int64_t lifetimeSeconds = 600;
  int maxChecks = 5;      ///< submissions one code may be tried with
  int maxSendsPerDay = 5;  ///< codes sent to one phone or address in 24 hours
};

struct MailSettings {
  std::string smtpUrl;  ///< "smtp://host:port" or "smtps://…"; empty: the outbox only
  std::string from;
  std::string username;  ///< never logged
  std::string password;  ///< never logged
  /// What the confirmation link starts with: the game API's public address.
  std::string confirmBaseUrl;
};

struct SmsSettings {
  std::string gatewayUrl;  ///< HTTP(S) POST {"to", "text"}; empty: the outbox only
  std::string authorization;  ///< sent as the "Authorization" header when not empty; never logged
};

struct CashOutSettings {
  std::vector<CashOffer> catalogue;
  CodeSettings codes;
  MailSettings mail;
  SmsSettings sms;

  const CashOffer* Offer(std::int64_t id) const {
    for (const CashOffer& offer : catalogue) {
      if (offer.id == id) return &offer;
    }
    return nullptr;
  }
};

}  // namespace pegfall::server
