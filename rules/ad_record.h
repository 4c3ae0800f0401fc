#pragma once
// The video record of a shot: for each change a video paid for, the ad
// network that showed it. Sent as "ad_info", a JSON object whose member names
// are change numbers in decimal and whose values are [network id, network name].
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/change_grammar.h"

namespace economy {

struct AdInfo {
  std::string networkId;
  std::string networkName;

  bool operator==(const AdInfo&) const = default;
};

/// Change number → the video that paid for it.
using AdRecord = std::map<int, AdInfo>;

/// {"42":["id","name"],…} in change order. Bytes that are not UTF-8 cannot
/// travel in JSON and are written as U+FFFD.
std::string WriteAdInfo(const AdRecord& record);

struct AdInfoParse {
  AdRecord record;  ///< empty when refused
  std::optional<std::string> error;

  explicit operator bool() const { return !error; }
};

/// The record of an "ad_info" text; refused unless it is one object of
/// distinct decimal change numbers, each with exactly two texts.
AdInfoParse ParseAdInfo(std::string_view text);

/// Why `record` does not fit the shot whose changes, numbered from
/// `firstChange`, are `changes`: a record for a change outside it or for one no
/// video pays. Nothing when it fits.
std::optional<std::string> CheckAdRecord(const AdRecord& record, std::span<const Change> changes, int firstChange);

}  // namespace economy
