#pragma once
// What the network layer asks of the subsystems above it: the SDK stand-ins
// (attribution, push, ads), the language manager, the game scene and its
// redeem panels. Each subsystem fills its entries when it starts; an entry
// left empty does nothing, so the login flow runs before (and without) them.
#include <functional>
#include <string>
#include <string_view>

#include "engine/app/service.h"

namespace engine {
class App;
class Text;
}  // namespace engine

class NetBridge : public engine::Service {
 public:
  explicit NetBridge(engine::App&) {}
  static NetBridge& Of(engine::App& app);

  /// The attribution service's device id ("af_id", "appsflyer_id"); "" when unknown.
  std::function<std::string()> attributionId;
  /// Sets one push-service tag; may throw, which the caller logs and survives.
  std::function<void(const std::string& name, const std::string& value)> setPushTag;
  /// Starts loading the rewarded videos (once the game may be entered).
  std::function<void()> loadRewardVideos;
  /// Rebuilds the board after a new login while the game scene runs.
  std::function<void()> refreshGame;
  /// The server's organic verdict from a login ("Organic" or "Non-organic").
  std::function<void(const std::string& serverOrganic)> organicDecision;
  /// Applies a `Language` value at once.
  std::function<void(int language)> applyLanguage;
  /// The text of a language-table key in the current language.
  std::function<std::string(const std::string& key)> languageText;
  /// Shows the text of a language-table key on `label`, again after every
  /// change of language (the system panels). Unset, the label shows the key.
  std::function<void(engine::Text& label, const std::string& key)> localizeLabel;
  /// The slot machine's variant flag (2 or −2: the new machine). Until the
  /// slot machine sets it, group "B" of the New_Slots test stands for 2.
  std::function<int()> slotVariantFlag;
  /// The attribution error panel's retry: the platform's exit request.
  std::function<void()> exitRequest;

  // Server messages (the redeem panels). `closed` runs when the player closes the panel.
  /// Whether the game scene's panel holder exists yet.
  std::function<bool()> hasGamePanels;
  std::function<void()> openWalletVerified;
  /// `kind` 2 tokens, 3 money.
  std::function<void(int kind, float amount, const std::string& messageId, std::function<void()> closed)> openGift;
  std::function<void(int kind, float amount, const std::string& messageId, const std::string& cashId,
                     std::function<void()> closed)>
      openCashReturn;

  std::string AttributionId() const { return attributionId ? attributionId() : std::string(); }
};
