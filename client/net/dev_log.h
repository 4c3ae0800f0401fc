#pragma once
// The network layer's developer log: every line has its tokens and
// signatures taken out first, and nothing is written while the log is off.
#include <concepts>
#include <string>
#include <string_view>

#include "client/app/debuger.h"

namespace engine {
class App;
}

namespace net {

void DevLog(engine::App& app, std::string_view line);

/// For a line that is costly to build (a whole reply): `line()` runs only
/// while the log is on, so a reply is never serialised for nothing.
template <class Line>
  requires std::invocable<Line&>
void DevLog(engine::App& app, Line&& line) {
  if (!Debuger::EnableLog(app)) return;
  const std::string text = line();
  DevLog(app, std::string_view(text));
}

}  // namespace net
