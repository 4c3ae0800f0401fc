#pragma once
// The text table as it ships: language_table.json, built into the game.
#include <string_view>

std::string_view BuiltInLanguageTable();
