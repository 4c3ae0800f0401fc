/*
 * Translates between stored numbers, languages and their two spellings. Both name tables are
 * indexed by the enumeration value, so their order must follow it.
 */
#include "client/i18n/language.h"

namespace {

constexpr std::array<std::string_view, kLanguageCount> kNames = {"EN", "GER", "BRP", "RUS", "JP",
                                                                 "ES", "PL",  "IT",  "UA",  "FR"};
// Differs from kNames in letter case for some entries, such as "Ger" and "GER". JSON member names
// are case-sensitive, so the two tables cannot stand in for each other.
constexpr std::array<std::string_view, kLanguageCount> kColumns = {"EN", "Ger", "Brp", "Rus", "JP",
                                                                   "ES", "PL",  "IT",  "UA",  "FR"};

/// A value cast from outside the enumeration reads as English.
int IndexOf(Language language) {
  int value = static_cast<int>(language);
  // Tests whether the optional holds a value, not whether it is nonzero: 3 stays 3, while 12
  // becomes 0.
  return LanguageOfValue(value) ? value : 0;
}

}  // namespace

std::optional<Language> LanguageOfValue(int value) {
  if (value < 0 || value >= kLanguageCount) return std::nullopt;
  return static_cast<Language>(value);
}

std::string_view LanguageName(Language language) { return kNames[IndexOf(language)]; }

std::string_view LanguageColumn(Language language) { return kColumns[IndexOf(language)]; }
