#pragma once
// The last sync shot sent and not yet confirmed, kept on the device as
// "StateShotCache": it travels with the next login until the server confirms
// it. Empty when nothing is waiting.
#include <string>
#include <string_view>

#include "engine/storage/file_writer.h"

namespace engine {
class App;
}

namespace StateShotCache {

/// Stores `text` and saves the preferences at once, off the frame: the shot
/// must survive the process being killed, not only a clean exit. The ticket
/// says when it is on disk.
engine::WriteTicket Set(engine::App& app, std::string_view text);
std::string Get(engine::App& app);

}  // namespace StateShotCache
