/*
 * Finds or makes the managers' host, looking it up again when the cached reference is empty or its
 * object is destroyed.
 */
#include "client/app/base_singleton.h"

#include <string>

engine::GameObject& SingletonRegistry::Host() {
  if (engine::GameObject* host = mHost.Get(); host && !host->IsDestroyed()) return *host;
  engine::GameObject* host = mApp.Scenes().Find(kHostName);
  if (!host) {
    host = &mApp.CreateObject(std::string(kHostName));
    mApp.Scenes().DontDestroyOnLoad(*host);
  }
  mHost = engine::MakeRef(host);
  return *host;
}
