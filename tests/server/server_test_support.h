#pragma once
// Shared by the server tests: the repository's default configuration, and a
// temporary folder that goes away with the test.
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "server/config/server_config.h"

namespace pegfall::server::test {

inline std::string DefaultConfigText() {
  std::ifstream in(std::filesystem::path(PEGFALL_SOURCE_DIR) / "server/config/default.json");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

inline ServerConfig DefaultConfig() { return ParseServerConfig(DefaultConfigText()); }

class TempDir {
 public:
  TempDir() {
    std::random_device entropy;
    mPath = std::filesystem::temp_directory_path() / ("pegfall-server-test-" + std::to_string(entropy()));
    std::filesystem::create_directories(mPath);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  const std::filesystem::path& Path() const { return mPath; }

 private:
  std::filesystem::path mPath;
};

}  // namespace pegfall::server::test
