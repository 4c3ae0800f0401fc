#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/app/service.h"
#include "engine/storage/deferred_save.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/write_file_atomically.h"

namespace engine {

class App;

/// Stored preferences: text, int and float values by key, kept in
/// "preferences.json" in the data folder. Changes live in memory until a save
/// (or the App closing) writes them crash-safely; saves made during play go
/// to the App's FileWriter, off the frame. A preference file that cannot
/// be read or parsed is renamed aside ("preferences.json.corrupt-<time>") with a
/// warning, and the preferences start empty.
class Preferences : public Service {
 public:
  static constexpr const char* kFileName = "preferences.json";

  explicit Preferences(App& app);
  /// Saves unsaved changes.
  ~Preferences() override;

  /// The value at `key`, or `fallback` when there is none or it has another type.
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0) const;

  /// False (with a warning, nothing changed) when the key or text is not valid
  /// UTF-8 or the float is not finite: the file could not hold it.
  bool SetString(std::string_view key, std::string_view value);
  bool SetInt(std::string_view key, int value);
  bool SetFloat(std::string_view key, float value);

  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  /// Writes every value now and waits for it. A failure is logged and
  /// returned; the previous file stays as it was and the values stay in memory.
  WriteResult Save();
  /// Hands every value to the FileWriter and returns at once; the ticket says
  /// when they are on disk. A failed write is logged at the end of a later
  /// frame and tried again a second after.
  WriteTicket SaveInBackground();
  /// Saves in the background at the end of a frame, at most once a second
  /// (and when the App closes): for changes that come many a second.
  void SaveSoon() { mSoon.Ask(); }
  const std::filesystem::path& FilePath() const { return mPath; }

 private:
  using Value = std::variant<std::string, int, float>;
  using Values = std::map<std::string, Value, std::less<>>;
  static std::string TextOf(const Values& values);
  void Load();
  void SetAside(std::string_view reason);
  bool Store(std::string_view key, Value value);
  std::string Text() const;
  void CheckBackgroundWrite();

  App& mApp;
  FileWriter& mWriter;
  WriteTicket mWriting;  ///< the last background save
  int mHook = 0;
  std::filesystem::path mPath;
  Values mValues;
  bool mDirty = false;
  DeferredSave mSoon;
};

}  // namespace engine
