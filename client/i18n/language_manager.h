#pragma once
// Texts by key and pictures by language. A shared manager on
// "GlobalSingleton": `LanguageManager::Text(app, "string_submit")`.
//
// Every text the player reads is a key of the table "Language"
// (client/i18n/language_table.json, built into the game): a new key is one
// line there, with its text in all ten languages.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/app/base_singleton.h"
#include "client/i18n/language.h"
#include "client/i18n/language_config.h"

class LanguageManager : public BaseSingleton<LanguageManager> {
 public:
  /// The name of the text table.
  static constexpr std::string_view mCfgPath = "Language";
  /// What language texts replace with a number or a name.
  static constexpr std::string_view kMark = "###";

  /// Loads the built-in table (LoadLocalConfig).
  void Setup() override;
  /// Loads the built-in table unless one is loaded.
  void LoadLocalConfig();
  /// Loads the table from `resource` unless a table was loaded or tried;
  /// nothing (or a text that is not a table) logs the failure and leaves the
  /// table empty.
  void LoadLocalConfig(std::optional<std::string_view> resource);
  bool HasTable() const { return m_LanguageData.has_value(); }
  const LanguageConfig* Table() const { return m_LanguageData ? &*m_LanguageData : nullptr; }

  /// Sets the current language; refreshes nothing by itself.
  void SetLanguage(::Language language) { Language = language; }
  ::Language GetLanguage() const { return Language; }

  /// The key's text in the current language, or the key itself when the
  /// table is not loaded, has no such key, or has an empty text for it.
  std::string GetTextWithKey(std::string_view key) const;
  /// The key's text in the current language; nothing where GetTextWithKey shows the key.
  std::optional<std::string> FindText(std::string_view key) const;

  /// Where the pictures are (the game's assets folder); none: no picture is found.
  void SetPictureFolder(std::string folder) { mPictureFolder = std::move(folder); }
  /// The file of a picture: for a language other than English first
  /// pre + "GER" (the language's name) + "/" + name, then pre + path + name;
  /// nothing when neither exists.
  std::optional<std::string> GetLanguageSpr(std::string_view pre, std::string_view path,
                                            std::string_view name) const;
  /// The same rule, for textures of world objects.
  std::optional<std::string> GetLanuageMaterial(std::string_view pre, std::string_view path,
                                                std::string_view name) const {
    return GetLanguageSpr(pre, path, name);
  }
  /// The file of one picture resource ("Language/GER/redeem"), if it exists.
  std::optional<std::string> FindPicture(std::string_view resource) const;

  /// Refresh callbacks, run by UpdateSprAndText; the id unregisters.
  int Register(std::function<void()> callback);
  void Unregister(int id);
  /// Runs every registered callback: every visible text and picture again.
  void UpdateSprAndText();

  // --- For the rest of the game ------------------------------------------------
  /// Creates the manager, loads the table, takes the pictures from
  /// `pictureFolder`, and lets the launch and the login apply a language
  /// (set it and refresh every visible text).
  static void Install(engine::App& app, std::string pictureFolder);
  /// GetTextWithKey on the app's manager (made and loaded on first use); the
  /// key itself once the manager is gone.
  static std::string Text(engine::App& app, std::string_view key);
  /// The key's text with its first "###" replaced by `value`.
  static std::string TextWith(engine::App& app, std::string_view key, std::string_view value);
  /// Sets the language and refreshes every visible text.
  static void Apply(engine::App& app, ::Language language);

 private:
  ::Language Language = ::Language::EN;
  std::vector<std::pair<int, std::function<void()>>> m_Callback;
  int mNextCallbackId = 1;
  std::optional<LanguageConfig> m_LanguageData;
  bool mLoadTried = false;
  std::string mPictureFolder;
};
