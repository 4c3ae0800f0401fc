/*
 * Opens the network layer's alerts through replaceable openers; a call does nothing while mOffline
 * is set or its opener is empty.
 */
#include "client/net/server_alerts.h"

#include "engine/app/app.h"

ServerAlerts& ServerAlerts::Get(engine::App& app) { return app.Get<ServerAlerts>(); }

void ServerAlerts::NetWorkError() const {
  if (!mOffline && mOpeners.netWorkError) mOpeners.netWorkError();
}

void ServerAlerts::LoginExpired() const {
  if (!mOffline && mOpeners.loginExpired) mOpeners.loginExpired();
}

void ServerAlerts::ServerMaintenance() const {
  if (!mOffline && mOpeners.serverMaintenance) mOpeners.serverMaintenance();
}

void ServerAlerts::VersionUpdate(std::string url) const {
  // `url` is the method's own copy, so it can be moved.
  if (!mOffline && mOpeners.versionUpdate) mOpeners.versionUpdate(std::move(url));
}
