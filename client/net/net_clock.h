#pragma once
// The device's clock as the network layer reads it. Server time, request
// time stamps and the synchronisation monitor all start from here, so a test
// can run them on the App's virtual time instead of the system clock.
#include <cstdint>
#include <functional>

#include "engine/app/service.h"

namespace engine {
class App;
}

class NetClock : public engine::Service {
 public:
  explicit NetClock(engine::App&) {}
  static NetClock& Of(engine::App& app);

  /// UTC seconds since 1970-01-01, rounded to the nearest.
  std::int64_t UnixSeconds() const;
  /// Replaces the system clock; an empty function brings it back.
  void SetSource(std::function<std::int64_t()> source) { mSource = std::move(source); }

 private:
  std::function<std::int64_t()> mSource;
};
