/*
 * Checks a platform name before storing it, so a rejected name leaves the current one unchanged.
 */
#include "client/app/game_platform.h"

#include <stdexcept>

void GamePlatform::Set(std::string_view name) {
  if (name != kAndroid && name != kIos && name != kEditor)
    throw std::invalid_argument("unknown platform \"" + std::string(name) + "\": expected android, ios or editor");
  mName = name;
}
