#pragma once
// A headless App with its data in a fresh folder, the bridge on the desktop
// stand-in, and the analytics events it reports collected.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/analytics.h"
#include "client/sdk/native_stand_in.h"
#include "client/sdk/nimbo_utils.h"
#include "engine/app/app.h"
#include "tests/support/temp_folder.h"

namespace pegtest {

class EventLog : public AnalyticsSink {
 public:
  void EventTrigger(std::string_view name) override { names.emplace_back(name); }
  std::vector<std::string> names;
};

class SdkFixture {
 public:
  SdkFixture() : app(folder.AppOptions()) { Analytics::SetSink(app, events); }

  NimboUtils& Bridge() { return NimboUtils::Get(app); }
  NativeStandIn& StandIn() { return NativeStandIn::Get(app); }

  TempFolder folder;
  engine::App app;
  std::shared_ptr<EventLog> events = std::make_shared<EventLog>();
};

}  // namespace pegtest
