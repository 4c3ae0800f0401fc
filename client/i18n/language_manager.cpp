/*
 * Holds the current language, the text table and the picture folder, and resolves keys and picture
 * names against them. Install fills these in and hooks the manager to the network bridge, so a
 * language can be applied from there. Apply sets the language before it runs the registered
 * callbacks, because they read their texts through the manager. The static helpers look the
 * manager up on each call and cope with its absence.
 */
#include "client/i18n/language_manager.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "client/app/debuger.h"
#include "client/app/t_logger.h"
#include "client/i18n/language_table.h"
#include "client/net/net_bridge.h"

void LanguageManager::Setup() { LoadLocalConfig(); }

void LanguageManager::LoadLocalConfig() { LoadLocalConfig(BuiltInLanguageTable()); }

void LanguageManager::LoadLocalConfig(std::optional<std::string_view> resource) {
  // A table that could not be read stays unread: the failure is logged once.
  if (m_LanguageData || mLoadTried) return;
  // A missing resource counts as a try as well, so a later call with a good table is ignored.
  mLoadTried = true;
  if (resource) m_LanguageData = LanguageConfig::Parse(*resource);
  if (!m_LanguageData) {
    Debuger::LogError(GetApp(), "Json / LocalLanguage 资源读取失败！");
    TLogger::Error("the language table cannot be read: every text shows its key");
  }
}

std::string LanguageManager::GetTextWithKey(std::string_view key) const {
  return FindText(key).value_or(std::string(key));
}

std::optional<std::string> LanguageManager::FindText(std::string_view key) const {
  const LanguageItem* item = m_LanguageData ? m_LanguageData->Find(key) : nullptr;
  // An empty translation counts as missing: the player then sees the key, not the English text.
  if (!item || item->Text(Language).empty()) return std::nullopt;
  return item->Text(Language);
}

std::optional<std::string> LanguageManager::FindPicture(std::string_view resource) const {
  // Joined to an empty folder, the name would be looked up relative to the working directory.
  if (mPictureFolder.empty()) return std::nullopt;
  std::filesystem::path file = std::filesystem::path(mPictureFolder) / (std::string(resource) + ".png");
  // The error_code overload reports a file system error as "not a file" instead of throwing.
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
  return file.string();
}

std::optional<std::string> LanguageManager::GetLanguageSpr(std::string_view pre, std::string_view path,
                                                           std::string_view name) const {
  if (Language != ::Language::EN) {
    // In German, pre "Language/", path "EN/" and name "redeem" try Language/GER/redeem.png, then
    // Language/EN/redeem.png. A slash is added only here, so `path` has to bring its own.
    std::string localized = std::string(pre) + std::string(LanguageName(Language)) + "/" + std::string(name);
    if (auto file = FindPicture(localized)) return file;
  }
  return FindPicture(std::string(pre) + std::string(path) + std::string(name));
}

int LanguageManager::Register(std::function<void()> callback) {
  // Ids count up and are not handed out again after Unregister, so an old id does not remove a
  // newer callback.
  int id = mNextCallbackId++;
  m_Callback.emplace_back(id, std::move(callback));
  return id;
}

void LanguageManager::Unregister(int id) {
  std::erase_if(m_Callback, [id](const auto& entry) { return entry.first == id; });
}

void LanguageManager::UpdateSprAndText() {
  // A callback may unregister itself or others (an object destroyed by a
  // refresh): run over a copy of the ids and skip those gone meanwhile.
  std::vector<int> ids;
  ids.reserve(m_Callback.size());
  // Callbacks registered during the refresh are not in this list and wait for the next one.
  for (const auto& entry : m_Callback) ids.push_back(entry.first);
  for (int id : ids) {
    auto it = std::find_if(m_Callback.begin(), m_Callback.end(), [id](const auto& e) { return e.first == id; });
    if (it == m_Callback.end()) continue;
    // Runs a copy, because the callback may erase its own entry or make the vector reallocate
    // while it is still executing.
    std::function<void()> callback = it->second;
    callback();
  }
}

void LanguageManager::Install(engine::App& app, std::string pictureFolder) {
  LanguageManager* manager = Instance(app);
  if (!manager) return;
  manager->SetPictureFolder(std::move(pictureFolder));
  manager->Setup();
  engine::App* owner = &app;
  // The hooks capture a plain pointer to the app, so it must outlive their use. A value outside
  // the known languages applies English.
  NetBridge::Of(app).applyLanguage = [owner](int value) {
    Apply(*owner, LanguageOfValue(value).value_or(::Language::EN));
  };
  NetBridge::Of(app).languageText = [owner](const std::string& key) { return Text(*owner, key); };
}

std::string LanguageManager::Text(engine::App& app, std::string_view key) {
  LanguageManager* manager = Instance(app);
  if (!manager) return std::string(key);
  // Makes texts available before Install has run; after the first attempt this returns at once.
  manager->LoadLocalConfig();
  return manager->GetTextWithKey(key);
}

std::string LanguageManager::TextWith(engine::App& app, std::string_view key, std::string_view value) {
  std::string text = Text(app, key);
  // "Next in ###" with "5" gives "Next in 5". A text without the mark comes back unchanged and the
  // value is dropped.
  if (std::size_t at = text.find(kMark); at != std::string::npos) text.replace(at, kMark.size(), value);
  return text;
}

void LanguageManager::Apply(engine::App& app, ::Language language) {
  LanguageManager* manager = Instance(app);
  if (!manager) return;
  manager->SetLanguage(language);
  manager->UpdateSprAndText();
}
