/*
 * Reads the upgrade field of a version reply and runs the matching action of the caller.
 */
#include "client/data/upgrade_extension.h"

#include <nlohmann/json.hpp>

#include "client/framework/json_tool.h"

bool UpgradeExtension::IsExistUpgradeData(const Json& data) { return JsonTool::ContainsKey(data, UpgradeStr); }

bool UpgradeExtension::ParseUpgradeData(const Json& data, const Actions& actions) {
  if (!IsExistUpgradeData(data)) return false;
  switch (static_cast<UpgradeType>(JsonTool::GetInt(data, UpgradeStr))) {
    case UpgradeType::ForceUpgrade:
      // An empty std::function throws when called, so an unset action is skipped; the result is
      // still true.
      if (actions.forceUpgrade) actions.forceUpgrade(JsonTool::GetString(data, URLStr));
      break;
    case UpgradeType::None:
      if (actions.login) actions.login();
      break;
    default:
      break;
  }
  return true;
}
