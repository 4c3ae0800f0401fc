#pragma once
#include <string>
#include <string_view>

#include "engine/scene/ref.h"
#include "engine/ui/pointer_handlers.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class Text;

/// A one-line text box. A click gives it the keyboard: typed text (the
/// window's text input events) is added at the end, Backspace removes the
/// last character, Enter submits and lets go of the keyboard, as does a press
/// anywhere else. It shows its text in its text component and its
/// placeholder while the text is empty.
///
/// What it keeps is limited by the character limit (characters, not bytes;
/// 0 for none) and the content type: Digits takes 0–9 only; Email takes
/// ASCII letters, digits and the characters an address may hold, one '@'
/// (not first), and no '.' first or right after '.' or '@'; Any takes every
/// printable character. Control characters and broken UTF-8 are dropped.
class InputField : public Selectable, public KeyboardHandler {
 public:
  enum class ContentType { Any, Digits, Email };

  const std::string& GetText() const { return mText; }
  /// Keeps what typing it would keep; listeners hear a change.
  void SetText(std::string_view utf8);
  int CharacterLimit() const { return mLimit; }
  /// Shortens the text when it is longer.
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return mContentType; }
  /// Drops from the text what the new type does not take.
  void SetContentType(ContentType type);

  Text* TextComponent() const { return mTextComponent.Get(); }
  void SetTextComponent(Text* text);
  Graphic* Placeholder() const { return mPlaceholder.Get(); }
  void SetPlaceholder(Graphic* placeholder);

  bool IsFocused() const { return mFocused; }
  void Focus();
  void Unfocus();

  /// Each change of the text, with the new text.
  UiEvent<const std::string&>& OnValueChanged() { return mOnValueChanged; }
  /// Enter was pressed.
  UiEvent<const std::string&>& OnSubmit() { return mOnSubmit; }
  /// The field let go of the keyboard (after a submit too).
  UiEvent<const std::string&>& OnEndEdit() { return mOnEndEdit; }

  void HandleClick() override;
  void HandleTextInput(std::string_view utf8) override;
  void HandleKeyDown(int key) override;
  void HandleFocusLost() override;
  void OnDisable() override;

 private:
  /// `text` with what the field takes of `typed` added.
  std::string Filtered(std::string text, std::string_view typed) const;
  void Change(std::string text);
  void Refresh() const;

  std::string mText;
  int mLimit = 0;
  ContentType mContentType = ContentType::Any;
  Ref<Text> mTextComponent;
  Ref<Graphic> mPlaceholder;
  bool mFocused = false;
  UiEvent<const std::string&> mOnValueChanged, mOnSubmit, mOnEndEdit;
};

}  // namespace engine
