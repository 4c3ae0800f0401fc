#pragma once
// The client settings of a device that plays against a test pegfall-server:
// its two base URLs and the secrets the test configuration shares.
#include <cstdint>
#include <string>
#include <utility>

#include "client/data/client_settings.h"
#include "server/testing/server_process.h"

namespace pegtest {

/// `savePassword` and `saltByte` make the device's own save secret.
inline ClientSettings SettingsFor(const pegfall::server::testing::ServerProcess& server, std::string savePassword,
                                  std::uint8_t saltByte) {
  ClientSettings settings;
  settings.apiUrl = settings.testApiUrl = server.ApiUrl();
  settings.adminUrl = server.AdminUrl();
  settings.signingKey = pegfall::server::testing::kSigningKey;
  settings.adminAuthorization = pegfall::server::testing::kAdminAuthorization;
  settings.savePassword = std::move(savePassword);
  settings.saveSalt.assign(SaveCipher::k_SaltLength, saltByte);
  return settings;
}

}  // namespace pegtest
