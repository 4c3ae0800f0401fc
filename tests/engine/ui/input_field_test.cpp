/*
 * Feeds taps, text and key events to an input field and checks its text, focus, placeholder and
 * the notifications it sends. The form builds the field with its two text components and records
 * what the listeners hear. Typed events are only injected, so a test advances a frame before it
 * looks at the result, whereas a tap has taken effect when it returns. A table covers the
 * character limit and the content types, and the single tests cover submitting, losing focus and
 * setting the text from code.
 */
#include <SDL_keycode.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_test_support.h"

namespace {

using engine::InputEvent;
using engine::InputField;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The field covers x 160 to 560 and y 600 to 680 around kField, so kElsewhere is well outside it.
constexpr engine::Vec2 kField{360, 640}, kElsewhere{100, 100};

/// What the field's listeners heard; outlives the App, whose teardown ends the edit.
struct Heard {
  std::vector<std::string> changes, submits, endEdits;
};

// The base order matters: Heard is built before the fixture and destroyed after it, so a listener
// that runs during the app's teardown still finds its vectors alive.
struct Form : Heard, uitest::CanvasFixture {
  Form() : field(Make()) {
    field.OnValueChanged().AddListener([this](const std::string& t) { changes.push_back(t); });
    field.OnSubmit().AddListener([this](const std::string& t) { submits.push_back(t); });
    field.OnEndEdit().AddListener([this](const std::string& t) { endEdits.push_back(t); });
  }
  // Runs while the field member is being initialised, when the fixture base is ready but the
  // constructor body has not started. It also sets text and placeholder.
  InputField& Make() {
    auto& o = Element(root, "Email", kField, {400, 80});
    o.AddComponent<engine::Image>();
    auto& f = o.AddComponent<InputField>();
    text = &Element(o, "Text", {200, 40}, {380, 80}).AddComponent<engine::Text>();
    placeholder = &Element(o, "Placeholder", {200, 40}, {380, 80}).AddComponent<engine::Text>();
    placeholder->SetText("Enter your e-mail");
    f.SetTextComponent(text);
    f.SetPlaceholder(placeholder);
    return f;
  }
  void Type(const std::string& utf8) { app.GetInput().Inject({InputEvent::Type::TextInput, {}, 0, 0, utf8}); }
  void Key(int key) { app.GetInput().Inject({InputEvent::Type::KeyDown, {}, 0, key, {}}); }

  // These two pointers must stay declared above field. Members are initialised in order of
  // declaration, so with field first the nullptr initialisers would run after Make and wipe out
  // what it stored.
  engine::Text* text = nullptr;
  engine::Text* placeholder = nullptr;
  InputField& field;
};

constexpr int kBackspace = SDLK_BACKSPACE;

// One typing session. Each string in typed is sent as one event, and a limit of 0 means no limit.
struct TypingCase {
  const char* name;
  InputField::ContentType type;
  int limit;
  std::vector<std::string> typed;  ///< "\b" is a Backspace
  std::string expected;
};

void PrintTo(const TypingCase& c, std::ostream* os) { *os << c.name; }

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, KeepsWhatTheLimitAndContentTypeAllow) {
  const TypingCase& c = GetParam();
  Form f;
  f.field.SetContentType(c.type);
  f.field.SetCharacterLimit(c.limit);
  f.Tap(kField);
  ASSERT_TRUE(f.field.IsFocused());
  // The whole sequence is queued first and handled in one frame, so the events must be worked
  // through in the order they were injected.
  for (const std::string& t : c.typed)
    if (t == "\b")
      f.Key(kBackspace);
    else
      f.Type(t);
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.field.GetText(), c.expected);
  EXPECT_EQ(f.text->GetText(), c.expected);
}

using CT = InputField::ContentType;
const TypingCase kTyping[] = {
    {"any text", CT::Any, 0, {"Hi ", "there"}, "Hi there"},
    {"backspace takes a whole character", CT::Any, 0, {"h", "é", "\b", "\b", "\b", "ok"}, "ok"},
    {"emoji count as one character", CT::Any, 3, {"a", "\xF0\x9F\x8E\xB2", "bc"}, "a\xF0\x9F\x8E\xB2"
                                                                                  "b"},
    {"the limit stops typing", CT::Any, 5, {"abcdefg"}, "abcde"},
    {"the limit is in characters", CT::Any, 3, {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"}, "\xC3\xA9\xC3\xA9\xC3\xA9"},
    {"room again after a backspace", CT::Any, 2, {"ab", "c", "\b", "d"}, "ad"},
    {"control characters and broken bytes dropped", CT::Any, 0, {"a\x01" "b\n\xFF\xC3" "c\xE2\x82"}, "abc"},
    {"digits only", CT::Digits, 0, {"12a3-4 ", "\xD9\xA3", "5"}, "12345"},
    {"an e-mail address", CT::Email, 0, {"@a@b..c@d.e"}, "a@b.cd.e"},
    {"no dot right after the at sign", CT::Email, 0, {"jo", "@", ".", "x", ".", "io"}, "jo@x.io"},
    {"e-mail keeps to ASCII", CT::Email, 0, {"j\xC3\xB6 ", "e+tag@mail.com"}, "je+tag@mail.com"},
};

INSTANTIATE_TEST_SUITE_P(Table, Typing, ::testing::ValuesIn(kTyping), uitest::CaseName());

TEST(InputField, TypingNeedsFocusAndEnterSubmits) {
  Form f;
  f.Type("ignored");
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.field.GetText(), "");
  EXPECT_TRUE(f.placeholder->Enabled());

  f.Tap(kField);
  f.Type("me@x.io");
  f.app.AdvanceFrames(1);
  EXPECT_FALSE(f.placeholder->Enabled());
  EXPECT_THAT(f.changes, ElementsAre("me@x.io"));

  f.Key(SDLK_RETURN);
  // Queued in the same frame as Return, so this text is dropped only if the submit releases the
  // focus at once and not at the end of the frame.
  f.Type("more");
  f.app.AdvanceFrames(1);
  EXPECT_FALSE(f.field.IsFocused());
  EXPECT_EQ(f.field.GetText(), "me@x.io") << "text after the submit has no field to go to";
  EXPECT_THAT(f.submits, ElementsAre("me@x.io"));
  EXPECT_THAT(f.endEdits, ElementsAre("me@x.io"));
}

TEST(InputField, PressElsewhereEndsTheEditAndClearingShowsThePlaceholder) {
  Form f;
  f.Tap(kField);
  f.Type("abc");
  f.app.AdvanceFrames(1);
  f.Tap(kElsewhere);
  EXPECT_FALSE(f.field.IsFocused());
  EXPECT_THAT(f.endEdits, ElementsAre("abc"));
  EXPECT_THAT(f.submits, IsEmpty());

  f.Tap(kField);
  f.Tap(kField);  // a second tap keeps the focus
  EXPECT_TRUE(f.field.IsFocused());
  // Three of the four Backspaces remove a character and are each reported, even within one frame.
  // The fourth finds the field empty and must not send another change.
  for (int i = 0; i < 4; ++i) f.Key(kBackspace);
  f.app.AdvanceFrames(1);
  EXPECT_EQ(f.field.GetText(), "");
  EXPECT_TRUE(f.placeholder->Enabled());
  EXPECT_THAT(f.changes, ElementsAre("abc", "ab", "a", ""));
}

TEST(InputField, SetTextKeepsTheRulesAndNonInteractableFieldTakesNoFocus) {
  Form f;
  f.field.SetContentType(CT::Digits);
  // The digit filter drops the "x" and leaves "01234". Lowering the limit afterwards also cuts
  // text that is already there, to "012".
  f.field.SetText("0x1234");
  EXPECT_EQ(f.field.GetText(), "01234");
  f.field.SetCharacterLimit(3);
  EXPECT_EQ(f.field.GetText(), "012");

  f.field.SetInteractable(false);
  f.Tap(kField);
  EXPECT_FALSE(f.field.IsFocused());

  f.field.SetInteractable(true);
  f.Tap(kField);
  ASSERT_TRUE(f.field.IsFocused());
  // No frame runs between hiding the object and the checks, so the focus must be released within
  // SetActive itself.
  f.field.Object().SetActive(false);
  EXPECT_FALSE(f.field.IsFocused()) << "a hidden field lets go of the keyboard";
  EXPECT_EQ(f.ui.Focused(), nullptr);
}

}  // namespace
