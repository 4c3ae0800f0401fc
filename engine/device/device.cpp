/*
 * Collects facts about the machine once at construction, and asks the system afresh on each call
 * for those that can change while the program runs, the language and the time zone. The
 * constructor needs Preferences, since the device id is read from there and only generated when
 * none is stored. URLs pass CheckUrl first, then go to SDL, or into a list when the App is
 * headless.
 */
#include "engine/device/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <random>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/device/url_check.h"
#include "engine/storage/preferences.h"

namespace engine {

namespace {

/// A device id must differ between installs even when a test seeds the App's
/// random source, so it comes from the system's entropy instead.
std::string NewUuidV4() {
  // Four 32-bit draws fill the 16 bytes, each split low byte first. Fixing the top bits of bytes 6
  // and 8 gives the form the header promises: 0xff becomes 0x4f in byte 6 and 0xbf in byte 8.
  std::random_device entropy;
  unsigned char bytes[16];
  for (int i = 0; i < 16; i += 4) {
    unsigned int word = entropy();
    for (int b = 0; b < 4; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
  }
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789abcdef";
  std::string id;
  for (int i = 0; i < 16; ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0x0f];
  }
  return id;
}

bool LanguageCode(const char* language) {
  std::string_view code(language);
  return code.size() >= 2 && code.size() <= 3 &&
         std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c); });
}

}  // namespace

Device::Device(App& app) : mHeadless(app.Headless()) {
  auto& prefs = app.Get<Preferences>();
  mDeviceId = prefs.GetString(kDeviceIdKey);
  if (mDeviceId.empty()) {
    mDeviceId = NewUuidV4();
    prefs.SetString(kDeviceIdKey, mDeviceId);
    (void)prefs.Save();  // at once: a crash must not hand out a second id
  }

  utsname system{};
  if (uname(&system) == 0) {
    mModel = system.machine;
    mOperatingSystem = std::string(SDL_GetPlatform()) + " " + system.release;
  } else {
    mModel = "unknown";
    mOperatingSystem = SDL_GetPlatform();
  }
}

std::string Device::Language() const {
  std::string language = "en";
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the array with an entry whose language is null, and the whole array is one
    // allocation, so a single SDL_free is enough.
    for (SDL_Locale* l = locales; l->language; ++l)
      if (LanguageCode(l->language)) {
        language = l->language;
        break;
      }
    SDL_free(locales);
  }
  std::transform(language.begin(), language.end(), language.begin(), [](unsigned char c) { return std::tolower(c); });
  return language;
}

int Device::TimeZoneOffsetMinutes() const {
  tzset();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC: 19800 gives 330 and -18000 gives -300.
  return static_cast<int>(local.tm_gmtoff / 60);
}

std::string Device::TimeZoneName() const {
  tzset();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_zone ? local.tm_zone : "";
}

bool Device::OpenUrl(std::string_view url) {
  if (std::string why = CheckUrl(url); !why.empty()) {
    // The reason only: a URL may carry a token, and a refused one control characters.
    LogWarning("refused to open a URL: " + why);
    return false;
  }
  // SDL needs a terminated C string, which a string_view doesn't promise.
  std::string text(url);
  if (mHeadless) {
    mOpenedUrls.push_back(std::move(text));
    return true;
  }
  if (SDL_OpenURL(text.c_str()) != 0) {
    LogWarning(std::string("could not open a URL: ") + SDL_GetError());
    return false;
  }
  return true;
}

void Device::Vibrate(int milliseconds) { LogDebug("vibrate for " + std::to_string(milliseconds) + " ms"); }

}  // namespace engine
