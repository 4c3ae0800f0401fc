#pragma once
// The Christmas event on the board, while the server runs it: counts the
// player's drops and places the sock-carrying block (XmasAttr) in one of
// rows 4–6, books each collected sock, shows the day's login socks and pays
// the tree's levels. One per App (`XmasController::Get`).
//
// The event is on while the data source answers a record: the launch code
// installs one that answers the server's record until its end time.
#include <array>
#include <functional>
#include <string>

#include "engine/app/service.h"
#include "engine/scene/math.h"
#include "engine/scene/ref.h"

namespace engine {
class App;
class GameObject;
}  // namespace engine

struct CashItem;
struct XmasData;
class XmasAttr;
class XmasDailyPanel;
class XmasRewardPanel;

class XmasController final : public engine::Service {
 public:
  /// Tokens paid by tree levels 1–5.
  static constexpr std::array<int, 5> rewards{30000, 100000, 150000, 300000, 500000};
  /// Socks that reach tree levels 1–6.
  static constexpr std::array<int, 6> kThresholds{10, 40, 60, 120, 200, 320};
  /// Drops after the last block from which a new one may come, and after which it surely does.
  static constexpr int kFirstChanceDrop = 20;
  static constexpr int kSureAfterDrop = 27;
  /// The event's last day gives no socks for the next.
  static constexpr int kLastDay = 10;
  static constexpr const char* kRowKey = "xmas_grid";
  static constexpr const char* kBlockName = "XmasGrid";

  explicit XmasController(engine::App& app) : mApp(app) {}
  static XmasController& Get(engine::App& app);

  /// Where the event record comes from; null (or answering null): the event is off.
  void SetDataSource(std::function<XmasData*()> source) { mSource = std::move(source); }
  /// The record while the event runs, else null.
  XmasData* Data() const { return mSource ? mSource() : nullptr; }
  bool Enabled() const { return Data() != nullptr; }

  /// The cells' parent (the block is placed under it) and the event's panels.
  void SetScene(engine::GameObject& cellsParent, XmasDailyPanel* daily, XmasRewardPanel* reward);
  /// The sock's flight to the main panel's sock counter, from a world point;
  /// the main panel installs it. Unset: the sock is counted without a flight.
  void SetSockFlight(std::function<void(engine::Vec3 from)> fly) { mSockFlight = std::move(fly); }
  /// The redemption area's doors for the tree's last level: its list on the
  /// "dollar" tab, and the gift-card panel of an item. Unset: nothing opens.
  void SetRedeemDoors(std::function<void()> dollarList, std::function<void(const CashItem&)> giftCard) {
    mOpenDollarList = std::move(dollarList);
    mOpenGiftCard = std::move(giftCard);
  }

  /// At game entry: the block again in its stored row while today allows
  /// one, and the day's login socks.
  void InitFromServer();
  /// Each player drop, before it is paid.
  void CostOneBall();
  void SpawnOneGrid();
  /// A ball collected the block.
  void HitOneGrid(XmasAttr& block);
  int GridRow() const;
  void SetGridRow(int row);
  /// Places the block in row `lasRow` (4–6; any other value: a random one of
  /// them) and returns the row. With a block already on the board nothing is
  /// placed and a random row is returned.
  int SpawnOneXmasGrid(int lasRow);

  /// Tree level `index` (1–5) paid; level 6 is Get10DollarCard.
  void GetReward(int index);
  void Get10DollarCard();
  /// Tree level `index` (1–6) is claimed; false for any other index.
  bool GetRewardStateByIndex(int index) const;
  /// What a tap on tree level `index` (1–6) does.
  void ClaimLevel(int index);

  int BallProcess() const { return ballProcess; }
  /// The block on the board now, or null.
  XmasAttr* Block() const;

 private:
  int RandomRow() const;

  engine::App& mApp;
  std::function<XmasData*()> mSource;
  std::function<void(engine::Vec3)> mSockFlight;
  std::function<void()> mOpenDollarList;
  std::function<void(const CashItem&)> mOpenGiftCard;
  engine::Ref<engine::GameObject> mCells;
  engine::Ref<XmasDailyPanel> mDaily;
  engine::Ref<XmasRewardPanel> mReward;
  int ballProcess = 0;
};
