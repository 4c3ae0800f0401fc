#pragma once
// The game's languages. The values are stored under "LocalLanguage" and sent
// by the launch and the login, so they never change.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

enum class Language : std::int32_t { EN = 0, GER = 1, BRP = 2, RUS = 3, JP = 4, ES = 5, PL = 6, IT = 7, UA = 8, FR = 9 };

inline constexpr int kLanguageCount = 10;

/// Every language, in value order.
inline constexpr std::array<Language, kLanguageCount> kAllLanguages = {
    Language::EN, Language::GER, Language::BRP, Language::RUS, Language::JP,
    Language::ES, Language::PL,  Language::IT,  Language::UA,  Language::FR};

/// The language of a stored or sent value; nothing for a value outside 0–9.
std::optional<Language> LanguageOfValue(int value);
/// The name of the enumeration entry ("GER"): the folder of its pictures.
std::string_view LanguageName(Language language);
/// The member of a table item that holds the language's text ("Ger").
std::string_view LanguageColumn(Language language);
