#pragma once
// Opens the store a configuration names: SQLite in the data folder, or PostgreSQL.
#include <filesystem>
#include <memory>
#include <string>

#include "server/store/database_settings.h"
#include "server/store/store.h"

namespace pegfall::server {

/// SQLite's file in `dataDir`.
std::filesystem::path DatabasePath(const DatabaseSettings& settings, const std::filesystem::path& dataDir);

/// The PostgreSQL password from its environment variable or file (one trailing
/// line break dropped); empty when neither is configured. Throws StoreError
/// when the variable is unset or the file cannot be read.
std::string DatabasePassword(const PostgresSettings& settings, const std::filesystem::path& dataDir);

/// Opens (creating and migrating) the store; `threads` is how many may use it at once. Throws StoreError.
std::unique_ptr<Store> OpenStore(const DatabaseSettings& settings, const std::filesystem::path& dataDir, int threads);

}  // namespace pegfall::server
