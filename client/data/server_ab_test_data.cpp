/*
 * Stores the login reply's test tags as text and answers group lookups from them. SetTags rebuilds
 * the map, GetServerABTestInfo maps an ABTestType to its tag name through KeyOf, and IsGroup
 * compares that answer with a given group.
 */
#include "client/data/server_ab_test_data.h"

#include <nlohmann/json.hpp>

#include "client/framework/json_tool.h"
#include "engine/app/app.h"

ServerABTestData& ServerABTestData::Of(engine::App& app) { return app.Get<ServerABTestData>(); }

std::optional<std::string_view> ServerABTestData::KeyOf(ABTestType type) {
  switch (type) {
    case ABTestType::RoadBlock:
      return "road_block";
    case ABTestType::New_Slots:
      return "new_slots";
    case ABTestType::Token_2x_reward:
      return "new_multiple";
    case ABTestType::Lotto:
      return "lotto";
    case ABTestType::Lotto_AD:
      return "new_lotto_ad";
    case ABTestType::Ball_AD:
      return "new_ball_ad";
    case ABTestType::Span:
      return "span";
    case ABTestType::AD_Bll:
      return "ad_ball";
    case ABTestType::Banner:
      return "banner";
    case ABTestType::InterAD:
      return "inter";
    case ABTestType::Video:
      return "bidding";
  }
  return std::nullopt;
}

void ServerABTestData::SetTags(const Json* tags) {
  mTags.reset();
  if (!tags || !tags->is_object() || tags->empty()) return;
  mTags.emplace();
  // Null members are left out, so a later lookup gives "X" for them. If all members are null the
  // map exists but is empty, which still counts as an assignment.
  for (const auto& [name, value] : tags->items())
    if (!value.is_null()) mTags->emplace(name, JsonTool::GetString(*tags, name));
}

std::optional<std::string> ServerABTestData::GetServerABTestInfo(ABTestType type) const {
  if (!mTags) return std::nullopt;
  std::optional<std::string_view> key = KeyOf(type);
  if (!key) return "X";
  auto it = mTags->find(*key);
  return it == mTags->end() ? "X" : it->second;
}

// Without an assignment this is false for every group, even "X".
bool ServerABTestData::IsGroup(ABTestType type, std::string_view group) const {
  std::optional<std::string> info = GetServerABTestInfo(type);
  return info && *info == group;
}
