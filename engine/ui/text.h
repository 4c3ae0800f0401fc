#pragma once
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

/// UTF-8 text laid out in the element's rect: font face, size in canvas
/// units (scaled with the canvas and the element), alignment and wrapping.
/// Its colour and alpha come from Graphic. A rotated element lays its text
/// out upright in its bounds.
class Text : public Graphic {
 public:
  const std::string& GetText() const { return mText; }
  void SetText(std::string utf8) { mText = std::move(utf8); }
  FontFace Face() const { return mFace; }
  void SetFace(FontFace face) { mFace = face; }
  float FontSize() const { return mSize; }
  void SetFontSize(float size) { mSize = size; }
  HAlign HorizontalAlignment() const { return mHAlign; }
  VAlign VerticalAlignment() const { return mVAlign; }
  void SetAlignment(HAlign h, VAlign v) {
    mHAlign = h;
    mVAlign = v;
  }
  bool Wrap() const { return mWrap; }
  void SetWrap(bool wrap) { mWrap = wrap; }

  void Draw(Renderer& renderer, const GraphicDrawArgs& args) const override;

 private:
  std::string mText;
  FontFace mFace = FontFace::Comfortaa;
  float mSize = 32;
  HAlign mHAlign = HAlign::Center;
  VAlign mVAlign = VAlign::Middle;
  bool mWrap = false;
};

}  // namespace engine
