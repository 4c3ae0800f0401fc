#pragma once
// The game's analytics events, by name. Where they end up (attribution
// service, native library) is the sink's business; the SDK layer installs it.
// Events sent before a sink is installed wait for it, so a start-up event is
// not lost to the order in which the services come up.
#include <cstddef>
#include <memory>
#include <string_view>

namespace engine {
class App;
}

class AnalyticsSink {
 public:
  virtual ~AnalyticsSink() = default;
  virtual void EventTrigger(std::string_view name) = 0;
};

class Analytics {
 public:
  Analytics() = delete;

  /// Events held while no sink is installed; older ones give way to newer ones.
  static constexpr std::size_t kMaxPending = 256;

  /// Installs the sink of `app` (null removes it) and hands it the waiting events, oldest first.
  static void SetSink(engine::App& app, std::shared_ptr<AnalyticsSink> sink);
  static void EventTrigger(engine::App& app, std::string_view name);
};
