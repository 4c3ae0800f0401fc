#pragma once
// The lotto panel's two side panels: the history of past draws (the first 4,
// or 30 once the longer history was bought with a video) and the rules.
#include <string>
#include <vector>

#include "client/framework/panel_base.h"
#include "client/lotto/lotto_data.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

class LottoHistoryPanel : public PanelBase {
 public:
  static constexpr int kShort = 4;
  static constexpr int kLong = 30;

  /// Lists the first entries of `history` (4, or 30 after the purchase).
  void Show(const std::vector<LottoHistoryItem>& history);
  /// The "more" button: a rewarded video of placement LottoMore30, then 30 entries.
  void OnMore();
  void OnClose();

  /// "——    " + month text + " " + two-digit day + "," + year + "   ——" of an eight-digit date.
  static std::string DateText(engine::App& app, const std::string& date);

  int Rows() const { return mShown; }
  bool MoreShown() const;
  /// The date and the six numbers of row i.
  std::string RowText(int i) const;

  engine::GameObject* list = nullptr;
  engine::Button* btnMore = nullptr;
  engine::Button* btnClose = nullptr;

 private:
  void OnMoreVideo();
  void Rebuild();

  std::vector<LottoHistoryItem> mHistory;
  bool mBought = false;
  int mShown = 0;
};

class LottoRulePanel : public PanelBase {
 public:
  engine::Button* btnClose = nullptr;
  engine::Button* btnOk = nullptr;
};
