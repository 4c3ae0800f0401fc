#include "engine/device/device.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/app/log.h"
#include "engine/storage/preferences.h"
#include "tests/engine/device/scoped_env.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using testing::ScopedEnv;
using pegtest::TempFolder;

TEST(Device, IdIsAUuidV4KeptAcrossRunsAndDifferentOnAnotherInstall) {
  TempFolder first, second;
  std::string id;
  {
    App app(first.AppOptions());
    id = app.Get<Device>().DeviceId();
    EXPECT_THAT(id, MatchesRegex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    App concurrent(first.AppOptions());  // saved at once, not only when the App closes
    EXPECT_EQ(concurrent.Get<Device>().DeviceId(), id);
  }
  App again(first.AppOptions());
  EXPECT_EQ(again.Get<Device>().DeviceId(), id);
  EXPECT_EQ(again.Get<Preferences>().GetString(Device::kDeviceIdKey), id);
  App other(second.AppOptions());  // same seed: the id must not come from the App's random source
  EXPECT_NE(other.Get<Device>().DeviceId(), id);
}

TEST(Device, AnIdStoredByAnEarlierInstallIsKept) {
  TempFolder folder;
  {
    App app(folder.AppOptions());
    app.Get<Preferences>().SetString(Device::kDeviceIdKey, "0123456789abcdef");
  }
  App app(folder.AppOptions());
  EXPECT_EQ(app.Get<Device>().DeviceId(), "0123456789abcdef");
}

struct UrlCase {
  const char* url;
  bool accepted;
};

void PrintTo(const UrlCase& c, std::ostream* os) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (unsigned char ch : std::string_view(c.url)) {
    if (ch < 0x20 || ch >= 0x7f)
      *os << "\\x" << kHex[ch >> 4] << kHex[ch & 15];
    else
      *os << ch;
  }
}

const UrlCase kUrls[] = {
    {"https://quillmark.example/privacy?lang=en#top", true},
    {"http://127.0.0.1:8080/", true},
    {"HTTPS://Example.com", true},
    {"mailto:support@quillmark.example?subject=Hello%20there", true},
    {"market://details?id=com.quillmark.pegfall", true},
    {"https://example.com/caf\xc3\xa9", true},
    {"", false},
    {"example.com", false},
    {"file:///etc/passwd", false},
    {"javascript:alert(1)", false},
    {"intent://scan#Intent;end", false},
    {"ftp://example.com", false},
    {"https:example.com", false},
    {"https://", false},
    {"https:///path", false},
    {"mailto:", false},
    {"https://example.com/a b", false},
    {"https://example.com/\n--new-window", false},
    {"https://example.com/\t", false},
    {"https://example.com/\x7f", false},
    {"-https://example.com", false},
    {":https://example.com", false},
    {"ht tp://example.com", false},
};

class DeviceOpenUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(DeviceOpenUrl, AcceptsOnlyCleanUrlsOfTheAllowedSchemes) {
  const UrlCase& c = GetParam();
  TempFolder folder;
  App app(folder.AppOptions());
  std::vector<std::string> warnings;
  ScopedLogSink sink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });

  EXPECT_EQ(app.Get<Device>().OpenUrl(c.url), c.accepted);

  if (c.accepted) {
    EXPECT_THAT(app.Get<Device>().OpenedUrls(), ElementsAre(c.url));
    EXPECT_THAT(warnings, ::testing::IsEmpty());
  } else {
    EXPECT_THAT(app.Get<Device>().OpenedUrls(), ::testing::IsEmpty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("refused to open a URL"));
    EXPECT_EQ(warnings[0].find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceOpenUrl, ::testing::ValuesIn(kUrls));

TEST(Device, LanguageIsTheFirstPreferredLanguageCodeOrEnglish) {
  struct Case {
    const char* locales;
    const char* language;
  } cases[] = {
      {"de_DE,en_US", "de"}, {"PT_br", "pt"}, {"C,fr_FR", "fr"}, {"C", "en"}, {"POSIX", "en"}, {"fil_PH", "fil"},
  };
  TempFolder folder;
  App app(folder.AppOptions());
  for (const Case& c : cases) {
    SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, c.locales);
    EXPECT_EQ(app.Get<Device>().Language(), c.language) << c.locales;
  }
  SDL_SetHint(SDL_HINT_PREFERRED_LOCALES, nullptr);
}

TEST(Device, TimeZoneComesFromTheCLibrary) {
  struct Case {
    const char* tz;
    int offsetMinutes;
    const char* name;
  } cases[] = {{"UTC0", 0, "UTC"}, {"<+0530>-5:30", 330, "+0530"}, {"<-03>3", -180, "-03"}};
  TempFolder folder;
  App app(folder.AppOptions());
  for (const Case& c : cases) {
    ScopedEnv tz("TZ", c.tz);
    EXPECT_EQ(app.Get<Device>().TimeZoneOffsetMinutes(), c.offsetMinutes) << c.tz;
    EXPECT_EQ(app.Get<Device>().TimeZoneName(), c.name) << c.tz;
  }
}

TEST(Device, DescribesTheMachineAndTheApplication) {
  TempFolder folder;
  App app(folder.AppOptions());
  auto& device = app.Get<Device>();
  EXPECT_FALSE(device.Model().empty());
  EXPECT_THAT(device.OperatingSystem(), ::testing::StartsWith("Linux "));
  EXPECT_EQ(device.ApplicationId(), "com.quillmark.pegfall");
  EXPECT_EQ(device.VersionCode(), 1);

  std::vector<std::string> lines;
  ScopedLogSink sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  device.Vibrate(40);
  EXPECT_THAT(lines, ElementsAre(HasSubstr("40 ms")));
}

}  // namespace
}  // namespace engine
