#pragma once
// The redeem history the server keeps, and the two message panels that land
// here: a gift ("upload_pic") and a cash-out return ("cash_failed_return").
// Confirming either credits it through the state machine and marks the
// message read, once.
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "client/framework/json.h"
#include "client/framework/panel_base.h"
#include "engine/scene/math.h"

class RedeemArea;

namespace engine {
class GameObject;
class Text;
}  // namespace engine

/// One past cash-out.
class RedeemHistoryCell : public engine::Component {
 public:
  static constexpr engine::Color colors[4] = {engine::Color::Hex(0xF39C12), engine::Color::Hex(0xE67E22),
                                              engine::Color::Hex(0x27AE60), engine::Color::Hex(0xC0392B)};

  static RedeemHistoryCell& Build(engine::GameObject& parent, const Json& entry, float y);

  engine::Text* title = nullptr;
  engine::Text* status = nullptr;
  engine::Text* email = nullptr;
  engine::Text* currency = nullptr;
  engine::Text* amount = nullptr;
  engine::Text* redeemDate = nullptr;
};

class RedeemHistoryPanel : public PanelBase {
 public:
  static RedeemHistoryPanel& Build(engine::GameObject& canvas);

  /// Asks the server for the history; a failure keeps the list as it was.
  void Request();
  /// Rebuilds the list from a "cash/history" answer, newest (last) first.
  void Show(const Json& history);

  Json historyData = Json::array();
  engine::GameObject* noRecoder = nullptr;
  engine::GameObject* scrollView = nullptr;
  std::vector<RedeemHistoryCell*> cells;

 protected:
  void OnShow() override { Request(); }

 private:
  engine::GameObject* mContent = nullptr;
};

/// What the gift and return panels share: the amount, its icon, and the one confirmation.
class MessagePanel : public PanelBase {
 public:
  /// `kind` 2 tokens, 3 money.
  void Fill(int kind, float amount, const std::string& messageId, std::function<void()> confirmed);
  /// Either button: the confirmation (once), then the panel closes.
  void OnGet();

  int mType = 0;
  float mAmount = 0;
  std::string mid;
  engine::Text* amountLabel = nullptr;
  engine::Text* currentIcon = nullptr;
  engine::Text* desc = nullptr;

 protected:
  static void BuildInto(MessagePanel& panel, engine::GameObject& card, const char* titleKey);
  virtual void ShowAmount() = 0;

 private:
  std::function<void()> mConfirmed;
};

class GiftConfirmPanel : public MessagePanel {
 public:
  static GiftConfirmPanel& Build(engine::GameObject& canvas);

 protected:
  void ShowAmount() override;
};

class CashReturnPanel : public MessagePanel {
 public:
  static CashReturnPanel& Build(engine::GameObject& canvas);

  std::string cashId;

 protected:
  void ShowAmount() override;
};
