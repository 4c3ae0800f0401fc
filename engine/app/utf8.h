#pragma once
// UTF-8 reading and writing shared by text drawing, text input and stored
// texts. Everything that reaches the screen or a file from outside goes
// through here, so a broken byte sequence is handled one way everywhere.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;
/// What `Next` returns for a broken sequence.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

/// The code point at byte `i` of `text` (which must be < text.size()), moving
/// `i` past it; `kInvalid` for a broken, overlong or surrogate sequence, then
/// moving one byte.
char32_t Next(std::string_view text, std::size_t& i);

/// Appends the UTF-8 bytes of `cp` (a valid code point) to `out`.
void Append(char32_t cp, std::string& out);

/// Code points in `text`, broken bytes counting one each.
std::size_t Count(std::string_view text);

bool IsValid(std::string_view text);

/// `text` with every broken sequence replaced by U+FFFD and NUL bytes dropped
/// (C string interfaces such as SDL_ttf stop at them).
std::string Sanitized(std::string_view text);

}  // namespace engine::utf8
