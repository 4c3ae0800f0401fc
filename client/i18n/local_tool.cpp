/*
 * Puts the current language's text or picture on a UI object. The factories fill a Targets and add
 * the component to the target's own object; Awake then registers a refresh callback with the
 * language manager, and OnDestroy takes it back. Awake, OnEnable, SetTextKey and that callback all
 * end in Localize, which goes through image, sprite and text and skips a target that is not set.
 * Pictures are first resolved to a file and then loaded through the render backend.
 */
#include "client/i18n/local_tool.h"

#include <exception>

#include "client/app/t_logger.h"
#include "client/i18n/language_manager.h"
#include "engine/app/app.h"
#include "engine/render/render_service.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

LocalTool& LocalTool::ForText(engine::Text& text, std::string key) {
  Targets targets;
  targets.text_Target = &text;
  targets.text_key = std::move(key);
  return text.Object().AddComponent<LocalTool>(std::move(targets));
}

LocalTool& LocalTool::ForImage(engine::Image& image, std::string path, std::string name, bool nativeSize) {
  Targets targets;
  targets.image_Target = &image;
  targets.image_path = std::move(path);
  targets.image_name = std::move(name);
  targets.bNativeSize = nativeSize;
  return image.Object().AddComponent<LocalTool>(std::move(targets));
}

void LocalTool::SetTextKey(std::string key) {
  mTargets.text_key = std::move(key);
  Localize();
}

void LocalTool::Awake() {
  // The empty test must come first, as back() needs a character. "icons" becomes "icons/", while
  // an empty path stays empty.
  if (!mTargets.image_path.empty() && mTargets.image_path.back() != '/') mTargets.image_path += '/';
  if (LanguageManager* manager = LanguageManager::Instance(GetApp()))
    mRegistration = manager->Register([this] {
      // An inactive object skips the refresh and catches up in OnEnable. The callback holds
      // `this`, so it must be unregistered before the component goes.
      if (Object().ActiveInHierarchy()) Localize();
    });
  Localize();
}

void LocalTool::OnEnable() { Localize(); }

void LocalTool::OnDestroy() {
  // 0 means nothing was registered, as when Awake found no manager.
  if (mRegistration == 0) return;
  if (LanguageManager* manager = LanguageManager::Instance(GetApp())) manager->Unregister(mRegistration);
  mRegistration = 0;
}

void LocalTool::Localize() {
  LocalizeImage();
  LocalizeSprite();
  if (mTargets.text_Target && !mTargets.text_key.empty())
    mTargets.text_Target->SetText(LanguageManager::Text(GetApp(), mTargets.text_key));
}

std::string LocalTool::FindPictureFile(const std::string& path, const std::string& name) const {
  LanguageManager* manager = LanguageManager::Instance(GetApp());
  if (!manager || name.empty()) return {};
  // "Language/GER/name", then "Language/" + path + name; the same again
  // without the slash after "Language" for pictures kept beside the folders.
  std::string pre(defaultThemePath);
  if (auto file = manager->GetLanguageSpr(pre + "/", path, name)) return *file;
  if (auto file = manager->GetLanguageSpr(pre, path, name)) return *file;
  return {};
}

void LocalTool::LocalizeImage() {
  if (!mTargets.image_Target) return;
  std::string file = FindPictureFile(mTargets.image_path, mTargets.image_name);
  // With no file for this language the picture already shown stays.
  if (file.empty()) return;
  try {
    engine::Renderer& renderer = GetApp().Get<engine::RenderService>().Backend();
    // A throwing load leaves before SetTexture, so the old texture and size remain.
    engine::TextureId texture = renderer.LoadTexture(file);
    mTargets.image_Target->SetTexture(texture);
    if (mTargets.bNativeSize)
      engine::RectTransform::Of(mTargets.image_Target->Object()).SetSizeDelta(renderer.TextureSize(texture));
  } catch (const std::exception& failure) {
    TLogger::LogEx(failure, "a localized picture cannot be loaded: " + file);
  }
}

void LocalTool::LocalizeSprite() {
  if (!mTargets.render_Target) return;
  std::string file = FindPictureFile(mTargets.render_path, mTargets.render_name);
  if (file.empty()) return;
  try {
    mTargets.render_Target->SetTexture(GetApp().Get<engine::RenderService>().Backend().LoadTexture(file));
  } catch (const std::exception& failure) {
    TLogger::LogEx(failure, "a localized picture cannot be loaded: " + file);
  }
}
