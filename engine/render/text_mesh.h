#pragma once
#include <string>

#include "engine/render/renderer.h"
#include "engine/render/world_drawable.h"
#include "engine/scene/visual_props.h"

namespace engine {

/// Text in the world (score pop-ups over the board): laid out at its
/// object's position, upright and facing the camera, sized in world units
/// so it shrinks with distance like the rest of the world.
class TextMesh final : public WorldDrawable, public Fadeable {
 public:
  const std::string& GetText() const { return mText; }
  void SetText(std::string utf8) { mText = std::move(utf8); }
  FontFace Face() const { return mFace; }
  void SetFace(FontFace face) { mFace = face; }
  /// Line height in world units, before the object's scale.
  float FontSize() const { return mSize; }
  void SetFontSize(float size) { mSize = size; }
  Color GetColor() const { return mColor; }
  void SetColor(Color color) { mColor = color; }
  HAlign HorizontalAlignment() const { return mHAlign; }
  VAlign VerticalAlignment() const { return mVAlign; }
  void SetAlignment(HAlign h, VAlign v) {
    mHAlign = h;
    mVAlign = v;
  }
  /// The box the text is aligned in, world units, centred on the object;
  /// (0, 0) aligns the text around the object's position.
  Vec2 BoxSize() const { return mBox; }
  void SetBoxSize(Vec2 size) { mBox = size; }
  bool Wrap() const { return mWrap; }
  void SetWrap(bool wrap) { mWrap = wrap; }

  float Alpha() const override { return mColor.a; }
  void SetAlpha(float alpha) override { mColor.a = alpha; }

  void Draw(Renderer& renderer, const CameraView& view) const override;

 private:
  std::string mText;
  FontFace mFace = FontFace::Comfortaa;
  float mSize = 0.5f;
  Color mColor = Color::White();
  HAlign mHAlign = HAlign::Center;
  VAlign mVAlign = VAlign::Middle;
  Vec2 mBox;
  bool mWrap = false;
};

}  // namespace engine
