#pragma once
// Localizes the UI object it sits on: the text of `text_key`, and pictures
// looked up by language under "Language". It does so when it is created and
// whenever it is enabled, and again on every refresh of the language manager
// while its object is active.
//
//   LocalTool::ForText(label, "string_submit");
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

class LocalTool : public engine::Component {
 public:
  static constexpr std::string_view defaultThemePath = "Language";

  /// What to localize; set before the component is added (see the factories).
  struct Targets {
    engine::Image* image_Target = nullptr;
    std::string image_path;        ///< folder under "Language"; a "/" is appended when missing
    std::string image_name;        ///< the picture's name
    engine::SpriteRenderer* render_Target = nullptr;
    std::string render_path;
    std::string render_name;
    engine::Text* text_Target = nullptr;
    std::string text_key;
    bool bNativeSize = true;       ///< resize the image to its new picture
  };

  explicit LocalTool(Targets targets) : mTargets(std::move(targets)) {}

  /// A tool on the text's object that shows the text of `key`.
  static LocalTool& ForText(engine::Text& text, std::string key);
  /// A tool on the image's object that swaps in the picture `name` of `path`.
  static LocalTool& ForImage(engine::Image& image, std::string path, std::string name, bool nativeSize = true);

  const Targets& Settings() const { return mTargets; }
  /// Another key for the text (a label that changes meaning), shown at once.
  void SetTextKey(std::string key);

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  /// Text, picture and texture again in the current language.
  void Localize();

 private:
  void LocalizeImage();
  void LocalizeSprite();
  /// The first picture found by the lookup order, for `path` and `name`.
  std::string FindPictureFile(const std::string& path, const std::string& name) const;

  Targets mTargets;
  int mRegistration = 0;
};
