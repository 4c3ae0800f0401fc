// Outside text (server names, messages, typed input) goes through the UTF-8
// helpers before it reaches SDL_ttf or a file: whatever the bytes, the
// sanitized text is valid, keeps valid input as it was, and sanitizing twice
// changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/app/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string clean = engine::utf8::Sanitized(text);
  if (!engine::utf8::IsValid(clean)) std::abort();
  if (clean.find('\0') != std::string::npos) std::abort();
  if (engine::utf8::Sanitized(clean) != clean) std::abort();
  if (engine::utf8::IsValid(text) && text.find('\0') == std::string_view::npos && clean != text) std::abort();
  if (engine::utf8::Count(clean) > size * 3 + 1) std::abort();
  return 0;
}
