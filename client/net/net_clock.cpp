/*
 * Reads the seconds from the replacement source when one is set, otherwise from GameTools.
 */
#include "client/net/net_clock.h"

#include "client/framework/game_tools.h"
#include "engine/app/app.h"

NetClock& NetClock::Of(engine::App& app) { return app.Get<NetClock>(); }

std::int64_t NetClock::UnixSeconds() const { return mSource ? mSource() : GameTools::GetTimeStamp(true); }
