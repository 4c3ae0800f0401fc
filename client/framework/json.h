#pragma once
// The one JSON type of the client: members keep their insertion order.
// This header is cheap; sources that build or read JSON also include
// <nlohmann/json.hpp>. Parse with Json::parse (json::parse has already lost
// the order), and write to_json/from_json by hand as templates.
#include <nlohmann/json_fwd.hpp>

using Json = nlohmann::ordered_json;
