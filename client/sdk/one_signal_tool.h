#pragma once
// Push notifications through the push service's client. The desktop has no
// push service: the tags the server asks for are kept, and written to
// "push_tags.json" in the data folder, so that they can be looked at.
#include <map>
#include <string>

#include "engine/app/service.h"

namespace engine {
class App;
}

class OneSignalTool : public engine::Service {
 public:
  static constexpr const char* kTagsFile = "push_tags.json";

  explicit OneSignalTool(engine::App& app) : mApp(app) {}
  static OneSignalTool& Get(engine::App& app);

  void Init();
  void SetTag(const std::string& name, const std::string& value);
  const std::map<std::string, std::string>& Tags() const { return mTags; }

  bool requiresUserPrivacyConsent = false;
  std::string extraMessage;

 private:
  engine::App& mApp;
  std::map<std::string, std::string> mTags;
};
