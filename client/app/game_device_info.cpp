/*
 * Copies device and platform facts into a per-App service when it is first requested, then hands
 * out a reference to that one record.
 */
#include "client/app/game_device_info.h"

#include "client/app/game_platform.h"
#include "engine/app/app.h"
#include "engine/device/device.h"

namespace {
struct DeviceInfoRecord : engine::Service {
  explicit DeviceInfoRecord(engine::App& app) {
    engine::Device& device = app.Get<engine::Device>();
    info.UDID = device.DeviceId();
    info.DeviceName = device.Model();
    info.SystemVision = device.OperatingSystem();
    info.BundleID = GameDeviceInfo::kBundleId;
    // Copied once, so a later GamePlatform::Set does not reach this record.
    info.Platform = app.Get<GamePlatform>().Name();
    info.Language = device.Language();
  }
  GameDeviceInfo info;
};
}  // namespace

const GameDeviceInfo& GameDeviceInfo::Get(engine::App& app) { return app.Get<DeviceInfoRecord>().info; }
