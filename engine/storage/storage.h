#pragma once
#include <filesystem>

#include "engine/app/service.h"

namespace engine {

class App;

/// The app's private data folder: `AppOptions::dataDir` when set, otherwise
/// the user's data folder for "pegfall". It exists once the service is built.
class Storage : public Service {
 public:
  /// Throws std::runtime_error naming the folder when it cannot be made.
  explicit Storage(App& app);

  const std::filesystem::path& DataDir() const { return mDataDir; }
  /// `fileName` inside the data folder.
  std::filesystem::path PathOf(const std::filesystem::path& fileName) const { return mDataDir / fileName; }

 private:
  std::filesystem::path mDataDir;
};

}  // namespace engine
