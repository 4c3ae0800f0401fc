/*
 * Sends every edit of the text through one path: Filtered decides which characters stay, and
 * Change stores the result, updates the visuals and then tells the listeners. Setting the text,
 * the limit or the content type filters from an empty start, while typing adds to the present
 * text. Focus is asked of UiService, and mFocused is cleared in HandleFocusLost.
 */
#include "engine/ui/input_field.h"

#include <SDL_keycode.h>

#include <cstring>

#include "engine/app/app.h"
#include "engine/app/utf8.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

namespace engine {

namespace {


bool IsAsciiAlnum(long c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::string InputField::Filtered(std::string text, std::string_view typed) const {
  std::size_t count = utf8::Count(text);
  for (std::size_t i = 0; i < typed.size();) {
    std::size_t start = i;
    char32_t c = utf8::Next(typed, i);
    if (c == utf8::kInvalid || c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) continue;  // broken, or a control character
    // The count never falls, so once the limit is reached nothing further can fit.
    if (mLimit > 0 && count >= static_cast<std::size_t>(mLimit)) break;
    // This is a byte, not a character, which is enough because it is compared with ASCII only.
    char last = text.empty() ? '\0' : text.back();
    bool takes = true;
    switch (mContentType) {
      case ContentType::Any: break;
      case ContentType::Digits: takes = c >= '0' && c <= '9'; break;
      // Each character is judged against the text kept so far, so typing "a@.b" drops the '.'
      // after the '@' and leaves "a@b".
      case ContentType::Email:
        if (c == '@')
          takes = !text.empty() && text.find('@') == std::string::npos;
        else if (c == '.')
          takes = !text.empty() && last != '.' && last != '@';
        else
          takes = IsAsciiAlnum(c) || (c < 0x80 && std::strchr("!#$%&'*+-/=?^_`{|}~", static_cast<char>(c)));
        break;
    }
    if (!takes) continue;
    text.append(typed.substr(start, i - start));
    ++count;
  }
  return text;
}

void InputField::Change(std::string text) {
  // Setting an equal text raises no event, so a listener that writes the same value back does not
  // start a loop.
  if (text == mText) return;
  mText = std::move(text);
  Refresh();
  mOnValueChanged.Invoke(mText);
}

void InputField::SetText(std::string_view utf8) { Change(Filtered({}, utf8)); }

void InputField::SetCharacterLimit(int limit) {
  mLimit = limit < 0 ? 0 : limit;
  Change(Filtered({}, mText));
}

void InputField::SetContentType(ContentType type) {
  mContentType = type;
  Change(Filtered({}, mText));
}

void InputField::SetTextComponent(Text* text) {
  mTextComponent = MakeRef(text);
  Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  mPlaceholder = MakeRef(placeholder);
  Refresh();
}

void InputField::Refresh() const {
  if (Text* text = mTextComponent.Get()) text->SetText(mText);
  if (Graphic* placeholder = mPlaceholder.Get()) placeholder->SetEnabled(mText.empty());
}

void InputField::Focus() {
  if (mFocused || !IsInteractable()) return;
  GetApp().Get<UiService>().SetFocus(this);
  mFocused = true;
}

void InputField::Unfocus() {
  // Leaves mFocused as it is; HandleFocusLost clears it and raises the end edit event.
  if (mFocused) GetApp().Get<UiService>().SetFocus(nullptr);
}

void InputField::HandleClick() { Focus(); }

void InputField::HandleTextInput(std::string_view utf8) {
  if (IsInteractable()) Change(Filtered(mText, utf8));
}

void InputField::HandleKeyDown(int key) {
  if (!IsInteractable()) return;
  if (key == SDLK_BACKSPACE && !mText.empty()) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so a two-byte
    // character such as "é" goes as a whole.
    std::size_t end = mText.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(mText[end]) & 0xC0) == 0x80) --end;
    Change(mText.substr(0, end));
  } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
    // Listeners hear the submit before the field asks to give up the focus.
    mOnSubmit.Invoke(mText);
    Unfocus();
  }
}

void InputField::HandleFocusLost() {
  mFocused = false;
  mOnEndEdit.Invoke(mText);
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  Unfocus();
}

}  // namespace engine
