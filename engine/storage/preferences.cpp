/*
 * Keeps typed values in a map and mirrors them to a JSON file. The constructor loads the file;
 * setters change only the map and set mDirty. Save writes on the calling thread, while
 * SaveInBackground gives the FileWriter a copy of the map. An end-of-frame hook collects the
 * outcome of background writes and starts those that SaveSoon asked for. A failed background write
 * sets mDirty and asks again, so the values reach a later save or the destructor's.
 */
#include "engine/storage/preferences.h"

#include <charconv>
#include <cmath>
#include <ctime>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <iterator>
#include <system_error>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/app/utf8.h"
#include "engine/storage/storage.h"

namespace engine {

namespace {

using Json = nlohmann::ordered_json;

/// Floats are written in their shortest form ("0.1", not "0.10000000149011612")
/// unless that would not read back as the same float (near FLT_MAX the short
/// form lies outside the float range, which the reader refuses).
Json FloatJson(float value) {
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double shortest = 0;
  std::from_chars(text, end, shortest);
  // The range is tested before the cast, which is undefined for a double outside it. 0.1f gives
  // "0.1" and casts back to the same float; FLT_MAX shortens to 3.4028235e+38, just above the
  // limit, so its exact value is written instead.
  bool exact = std::fabs(shortest) <= std::numeric_limits<float>::max() && static_cast<float>(shortest) == value;
  return exact ? Json(shortest) : Json(static_cast<double>(value));
}

// Local time to the second. Two calls within a second give the same text, which is why SetAside
// may add a number.
std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

}  // namespace

// The writer is made first, so it outlives these preferences.
Preferences::Preferences(App& app)
    : mApp(app), mWriter(app.Get<FileWriter>()), mPath(app.Get<Storage>().PathOf(kFileName)) {
  Load();
  // After the frame's drawing: the last thing a frame does.
  mHook = app.AddHook(App::Phase::Render, App::kEndOfFrameOrder, [this] {
    // Comes first, because the next line may replace mWriting and with it the result of a failed
    // write.
    CheckBackgroundWrite();
    if (mSoon.Due(mApp.Time().RealTime())) mWriting = SaveInBackground();
  });
}

// The hook captures `this`, so it goes first. Flush then settles the last background write, and
// CheckBackgroundWrite sets mDirty again if it failed, which makes the final Save try once more.
Preferences::~Preferences() {
  mApp.RemoveHook(mHook);
  mWriter.Flush();
  CheckBackgroundWrite();
  if (mDirty) (void)Save();
}

void Preferences::CheckBackgroundWrite() {
  // An empty ticket counts as done and successful, so with no write outstanding this does nothing.
  if (!mWriting.Done()) return;
  WriteResult result = mWriting.Result();
  mWriting = {};
  if (result.Ok()) return;
  LogError("preferences were not saved: " + result.error);
  // SaveInBackground cleared the flag when it handed the values over. The retry still waits for
  // the gap that DeferredSave counts from that moment.
  mDirty = true;
  mSoon.Ask();
}

void Preferences::Load() {
  std::error_code ec;
  auto status = std::filesystem::status(mPath, ec);
  // Tested before `ec`, which may also be set for a missing file. No file is the normal first
  // start and needs no warning.
  if (status.type() == std::filesystem::file_type::not_found) return;
  if (ec) return SetAside("cannot be examined: " + ec.message());
  if (status.type() != std::filesystem::file_type::regular) return SetAside("is not a regular file");

  std::ifstream in(mPath, std::ios::binary);
  if (!in) return SetAside("cannot be opened");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return SetAside("is not valid JSON");
  if (!doc.is_object()) return SetAside("does not hold a JSON object");
  // Filled apart from mValues and moved in only after every entry has passed, so one bad entry
  // means that none are taken.
  std::map<std::string, Value, std::less<>> values;
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else if (value.is_number_integer()) {
      // Compared at 64 bits, because get<int> would narrow silently: 3000000000 would become
      // -1294967296. The parser stores non-negative integers as unsigned, so the two kinds are
      // tested separately.
      bool fits = value.is_number_unsigned()
                      ? value.get<std::uint64_t>() <= std::uint64_t{std::numeric_limits<int>::max()}
                      : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                            value.get<std::int64_t>() <= std::numeric_limits<int>::max();
      if (!fits) return SetAside("holds an integer out of range at \"" + key + "\"");
      values.emplace(key, value.get<int>());
    } else if (value.is_number_float()) {
      double d = value.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        return SetAside("holds a number out of range at \"" + key + "\"");
      values.emplace(key, static_cast<float>(d));
    } else {
      return SetAside("holds a value that is not text or a number at \"" + key + "\"");
    }
  }
  mValues = std::move(values);
}

void Preferences::SetAside(std::string_view reason) {
  mValues.clear();
  std::filesystem::path aside;
  std::string stamp = TimeStamp();
  // Looks for a free name: the plain stamp first, then the stamp with "-2", "-3" and so on, so an
  // earlier set-aside file is not replaced.
  for (int n = 1;; ++n) {
    aside = mPath;
    aside += ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
    std::error_code ec;
    // Also false when the check itself fails, so the loop ends and the rename reports the error.
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::error_code ec;
  std::filesystem::rename(mPath, aside, ec);
  if (ec) {
    LogError("preferences: " + mPath.string() + " " + std::string(reason) + ", and moving it aside to " +
             aside.string() + " failed: " + ec.message() + "; starting with empty preferences");
    return;
  }
  LogWarning("preferences: " + mPath.string() + " " + std::string(reason) + "; moved it to " + aside.string() +
             " and started with empty preferences");
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
  auto it = mValues.find(key);
  if (it == mValues.end()) return std::string(fallback);
  const auto* text = std::get_if<std::string>(&it->second);
  return text ? *text : std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
  auto it = mValues.find(key);
  if (it == mValues.end()) return fallback;
  const int* n = std::get_if<int>(&it->second);
  return n ? *n : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
  auto it = mValues.find(key);
  if (it == mValues.end()) return fallback;
  // Types are not converted: after SetInt(key, 3), GetFloat(key, 1) returns 1.
  const float* f = std::get_if<float>(&it->second);
  return f ? *f : fallback;
}

// TextOf's dump() throws on invalid UTF-8, so keys are checked here, and text in SetString, before
// they enter the map.
bool Preferences::Store(std::string_view key, Value value) {
  if (!utf8::IsValid(key)) {
    LogWarning("preferences: a key that is not valid UTF-8 was not stored");
    return false;
  }
  auto it = mValues.find(key);
  if (it == mValues.end())
    mValues.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
  // Only marks the change. It is written when a save is asked for, or by the destructor.
  mDirty = true;
  return true;
}

bool Preferences::SetString(std::string_view key, std::string_view value) {
  if (!utf8::IsValid(value)) {
    LogWarning("preferences: text for \"" + std::string(key) + "\" is not valid UTF-8 and was not stored");
    return false;
  }
  return Store(key, std::string(value));
}

bool Preferences::SetInt(std::string_view key, int value) { return Store(key, value); }

bool Preferences::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    LogWarning("preferences: a float that is not finite was not stored at \"" + std::string(key) + "\"");
    return false;
  }
  return Store(key, value);
}

bool Preferences::HasKey(std::string_view key) const { return mValues.find(key) != mValues.end(); }

void Preferences::DeleteKey(std::string_view key) {
  auto it = mValues.find(key);
  // A missing key leaves mDirty alone, so it causes no write at close.
  if (it == mValues.end()) return;
  mValues.erase(it);
  mDirty = true;
}

void Preferences::DeleteAll() {
  mValues.clear();
  mDirty = true;
}

std::string Preferences::Text() const { return TextOf(mValues); }

// Static and given its values, so the writer's thread can run it on a copy without touching
// mValues. The map is sorted and ordered_json keeps that order, so equal values give equal text.
std::string Preferences::TextOf(const Values& values) {
  Json doc = Json::object();
  for (const auto& [key, value] : values) {
    if (const auto* text = std::get_if<std::string>(&value))
      doc[key] = *text;
    else if (const int* n = std::get_if<int>(&value))
      doc[key] = *n;
    else
      doc[key] = FloatJson(std::get<float>(value));
  }
  return doc.dump(2) + "\n";
}

WriteResult Preferences::Save() {
  // A background save of the same file must not race this one.
  mWriter.Flush();
  CheckBackgroundWrite();
  // Must follow CheckBackgroundWrite: a failure found there asks for another save, and this drops
  // that request because the write below carries all the values.
  mSoon.Written(mApp.Time().RealTime());
  WriteResult result = WriteFileAtomically(mPath, Text());
  if (result.Ok())
    mDirty = false;
  else
    LogError("preferences were not saved: " + result.error);
  return result;
}

WriteTicket Preferences::SaveInBackground() {
  mSoon.Written(mApp.Time().RealTime());
  // Cleared at the hand-over, not at completion, so a change made while the write runs sets it
  // again and is not lost.
  mDirty = false;
  // A copy of the values is cheap next to serialising them (the stored shot
  // alone is tens of kilobytes to escape): that runs on the writer's thread.
  mWriting = mWriter.Write(mPath, std::function<std::string()>([values = mValues] { return TextOf(values); }));
  return mWriting;
}

}  // namespace engine
