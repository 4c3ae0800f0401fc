/*
 * Turns a text element's settings into one DrawText call, skipping text that could not show.
 */
#include "engine/ui/text.h"

namespace engine {

void Text::Draw(Renderer& renderer, const GraphicDrawArgs& args) const {
  TextStyle style;
  style.color = FinalColor(args.alpha);
  // Follows the vertical scale alone: size 32 at ScaleY 0.5 draws at 16.
  style.size = mSize * args.toOutput.ScaleY();
  if (mText.empty() || style.color.a <= 0 || style.size <= 0) return;
  style.face = mFace;
  style.hAlign = mHAlign;
  style.vAlign = mVAlign;
  style.wrap = mWrap;

  renderer.DrawText(style, mText, args.toOutput.Bounds(args.rect));
}

}  // namespace engine
