#pragma once
// One entry of the cash-out catalogue sent with the configuration. Every
// field is text, as the server sends it; a field the server left out is empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/framework/json.h"

struct CashItem {
  std::string id;
  std::string name;
  std::string out_type;
  std::string out_amount;  ///< dollars paid out
  std::string in_type;     ///< price currency: "1" dollars, "2" tokens, "5" Christmas socks
  std::string in_amount;   ///< price
  std::string amount;      ///< stock left (wallet item)
  std::string rank;
  std::string currency;
  std::string exchange_all;
  std::string icon;

  bool operator==(const CashItem&) const = default;
};

/// A catalogue group: the items of one price tier, in catalogue order.
struct CashGroup {
  std::string key;
  std::vector<CashItem> items;
  bool operator==(const CashGroup&) const = default;
};

class CashItemExtansion {
 public:
  CashItemExtansion() = delete;
  /// The item of a catalogue element: nothing unless it is an object. Members
  /// sent as numbers are taken as their text.
  static std::optional<CashItem> ToCashItem(const Json& element);
};
