/*
 * Checks the component that ties a label or an image to the language manager: it sets the text or
 * picture when attached and again whenever a language is applied. The fixture builds a canvas, a
 * small table and a picture folder inside a temporary folder. Tests hang a label or image under
 * the canvas, attach the tool, call Apply and read the result back from the widget. Hidden and
 * destroyed objects are covered too, as they must not be refreshed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/i18n/language_manager.h"
#include "client/i18n/local_tool.h"
#include "engine/app/app.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kTable = R"({"Language": [
  {"KEY": "title", "EN": "Settings", "Ger": "Einstellungen", "FR": "Réglages"},
  {"KEY": "close", "EN": "Close", "Ger": "Schließen", "FR": "Fermer"}
]})";

/// A 3×2 picture.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00,
    0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x06, 0x00, 0x00, 0x00, 0x9d, 0x74, 0x66, 0x1a, 0x00, 0x00, 0x00, 0x11, 0x49,
    0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x86, 0x19, 0x90, 0x39, 0x00, 0x9b, 0x7e, 0x0b,
    0xf5, 0x72, 0xb0, 0xb9, 0x3c, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class LocalToolTest : public ::testing::Test {
 protected:
  // The table is loaded here, before a tool can look up a text, because the first lookup would
  // bring in the built-in table and this one would then be ignored.
  LocalToolTest() {
    canvas.AddComponent<engine::Canvas>();
    LanguageManager::Instance(app)->LoadLocalConfig(std::string_view(kTable));
    LanguageManager::Instance(app)->SetPictureFolder((dir / "pictures").string());
  }
  engine::Text& Label(const std::string& name) { return canvas.CreateChild(name).AddComponent<engine::Text>(); }
  // Writes a real, decodable image, since the image test reads its size back, and creates the
  // folders on the way. Binary mode keeps the bytes from being altered on platforms that translate
  // line ends.
  std::string Picture(const std::string& resource) {
    std::filesystem::path file = dir / "pictures" / (resource + ".png");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(kPng), sizeof kPng);
    return file.string();
  }

  // The order matters: app takes its options from dir, and canvas is an object created in app.
  pegtest::TempFolder dir;
  engine::App app{dir.AppOptions()};
  engine::GameObject& canvas = app.CreateObject("Canvas");
};

TEST_F(LocalToolTest, ATextShowsItsKeysTextAtOnceAndFollowsEveryLanguageChange) {
  engine::Text& title = Label("Title");
  LocalTool::ForText(title, "title");
  // No language has been applied yet, so this text comes from attaching the tool.
  EXPECT_EQ(title.GetText(), "Settings");
  LanguageManager::Apply(app, Language::GER);
  EXPECT_EQ(title.GetText(), "Einstellungen");
}

TEST_F(LocalToolTest, AHiddenTextIsRefreshedWhenItIsShownAgain) {
  engine::Text& close = Label("Close");
  LocalTool::ForText(close, "close");
  close.Object().SetActive(false);
  LanguageManager::Apply(app, Language::FR);
  EXPECT_EQ(close.GetText(), "Close");  // not refreshed while hidden
  // Showing the object is enough to catch up with the French applied meanwhile; no second Apply is
  // needed.
  close.Object().SetActive(true);
  EXPECT_EQ(close.GetText(), "Fermer");
}

TEST_F(LocalToolTest, ADestroyedToolIsNoLongerRefreshed) {
  engine::Text& title = Label("Title");
  LocalTool::ForText(title, "title");
  app.Destroy(title.Object());
  // Lets a frame pass so that the destruction has taken effect before the language changes.
  app.AdvanceFrames(1);
  LanguageManager::Apply(app, Language::GER);  // would touch the freed object
  // There is no value left to compare; the test passes by getting through Apply.
  SUCCEED();
}

TEST_F(LocalToolTest, AnImageTakesItsLanguagesPictureAtItsOwnSizeAndKeepsItsOwnWithoutOne) {
  std::string german = Picture("Language/GER/redeem");
  engine::Image& image = canvas.CreateChild("Redeem").AddComponent<engine::Image>();
  // A size unlike the picture's, so that the 3 by 2 expected at the end can only come from the
  // picture.
  engine::RectTransform::Of(image.Object()).SetSizeDelta({200, 100});
  LanguageManager::Apply(app, Language::FR);
  LocalTool& tool = LocalTool::ForImage(image, "buttons", "redeem");
  // The folder was given as "buttons"; the tool adds the slash that the picture lookup expects.
  EXPECT_EQ(tool.Settings().image_path, "buttons/");
  EXPECT_EQ(image.Texture(), 0u);  // no French picture nor a common one: unchanged

  // The same tool now finds the German picture, without being attached again.
  LanguageManager::Apply(app, Language::GER);
  EXPECT_NE(image.Texture(), 0u);
  EXPECT_EQ(engine::RectTransform::Of(image.Object()).SizeDelta(), (engine::Vec2{3, 2}));
}

}  // namespace
