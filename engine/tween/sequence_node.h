#pragma once
// Inside the tween module only: the timeline of a Sequence.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/tween/tween_node.h"

namespace engine::detail {

class SequenceNode final : public TweenNode {
 public:
  using TweenNode::TweenNode;

  bool IsSequence() const override { return true; }
  double LoopDuration() const override { return mDuration; }

  /// Seconds from the start of the timeline where the last thing added went.
  double LastInsert() const { return mLastInsert; }
  void Insert(double at, std::shared_ptr<TweenNode> child);
  void InsertCallback(double at, std::function<void()> fn);
  void AppendInterval(double seconds);
  void PrependInterval(double seconds);

 protected:
  bool HasInnerEvents() const override { return true; }
  void Play(double to) override;
  void ShowEdge(bool end) override;
  void RetireChildren() override;

 private:
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  struct Entry {
    std::shared_ptr<TweenNode> node;  ///< a tween, or empty for a callback
    std::function<void()> callback;
    double at = 0;
    double end = 0;
    /// Callbacks: where the playhead was relative to `at` last time (below
    /// zero: before it). A callback fires when that changes sign.
    double seen = -kNever;
  };
  /// Brings one entry to the sequence time `time`; false when the outermost tween must stop.
  bool Step(Entry& entry, double time, bool forward);

  std::vector<Entry> mEntries;
  double mDuration = 0;
  double mLastInsert = 0;
};

}  // namespace engine::detail
