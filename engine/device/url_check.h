#pragma once
#include <string>
#include <string_view>

namespace engine {

/// Empty when `url` may be handed to the system's URL opener; otherwise why not.
/// Accepted: "http://host…", "https://host…", "mailto:…" and "market:…" (any
/// letter case in the scheme), with no spaces or control characters.
std::string CheckUrl(std::string_view url);

}  // namespace engine
