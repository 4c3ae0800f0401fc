/*
 * Looks the bridge up among the App's services by its type.
 */
#include "client/net/net_bridge.h"

#include "engine/app/app.h"

NetBridge& NetBridge::Of(engine::App& app) { return app.Get<NetBridge>(); }
