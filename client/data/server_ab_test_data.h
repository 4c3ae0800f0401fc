#pragma once
// The server's A/B assignment of the player, from the login reply's
// `abtest_tags`. The server-data holder replaces it at every login; anyone
// asks for a test's group by its ABTestType.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "client/data/game_enums.h"
#include "client/framework/json.h"
#include "engine/app/service.h"

namespace engine {
class App;
}

class ServerABTestData : public engine::Service {
 public:
  explicit ServerABTestData(engine::App&) {}
  static ServerABTestData& Of(engine::App& app);

  /// The member name of `type` in `abtest_tags`; nothing for a type outside the table.
  static std::optional<std::string_view> KeyOf(ABTestType type);

  /// Keeps `tags` (the login reply's `abtest_tags`; null when the reply has
  /// none). Anything but a non-empty object counts as no assignment.
  void SetTags(const Json* tags);

  /// Nothing when no assignment arrived (or it was empty); otherwise the
  /// group text of the type's member, or "X" when that member is missing or
  /// null or the type has no member name. Callers compare with "B" or "C";
  /// every other answer means the default group.
  std::optional<std::string> GetServerABTestInfo(ABTestType type) const;
  /// Whether GetServerABTestInfo(type) is `group`.
  bool IsGroup(ABTestType type, std::string_view group) const;

 private:
  std::optional<std::map<std::string, std::string, std::less<>>> mTags;
};
