#pragma once
#include <cstddef>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace engine {

class CameraView;
class Renderer;
struct Vertex;

/// A component drawn in the world through the camera. While enabled it is
/// registered with the RenderService, which draws lower sorting orders
/// first and, within one order, the farther from the camera first.
class WorldDrawable : public Component {
 public:
  int SortingOrder() const { return mSortingOrder; }
  void SetSortingOrder(int order) { mSortingOrder = order; }

  /// Draws the current state; called at the render phase, changes nothing.
  virtual void Draw(Renderer& renderer, const CameraView& view) const = 0;

  void OnEnable() final;
  void OnDisable() final;

 protected:
  /// Sets the positions of `out` to the output pixels of points in this
  /// object's plane (local x, y; z = 0). False when one lies nearer than the
  /// near plane, and then nothing should be drawn.
  bool ProjectLocal(const CameraView& view, const Vec2* local, std::size_t count, Vertex* out) const;

 private:
  friend class RenderService;
  int mSortingOrder = 0;
  /// Where the render service keeps it while enabled, so leaving costs no search.
  std::size_t mRenderSlot = static_cast<std::size_t>(-1);
};

}  // namespace engine
