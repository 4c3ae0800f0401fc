#include "client/net/server_alerts.h"

#include "engine/app/app.h"

ServerAlerts& ServerAlerts::Get(engine::App& app) { return app.Get<ServerAlerts>(); }

void ServerAlerts::NetWorkError() const {
  if (mOpeners.netWorkError) mOpeners.netWorkError();
}

void ServerAlerts::LoginExpired() const {
  if (mOpeners.loginExpired) mOpeners.loginExpired();
}

void ServerAlerts::ServerMaintenance() const {
  if (mOpeners.serverMaintenance) mOpeners.serverMaintenance();
}

void ServerAlerts::VersionUpdate(std::string url) const {
  if (mOpeners.versionUpdate) mOpeners.versionUpdate(std::move(url));
}
