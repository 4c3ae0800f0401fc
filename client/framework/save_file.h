#pragma once
// The file operations under the savers. Every failure is a SaveError that
// names the file.
#include <filesystem>
#include <string>
#include <string_view>

namespace save_file {

bool Exists(const std::filesystem::path& path);
/// The whole file, as bytes.
std::string Read(const std::filesystem::path& path);
/// Replaces the file crash-safely: a temporary file, flushed, then renamed over it.
void Write(const std::filesystem::path& path, std::string_view bytes);
/// Removes the file; nothing when there is none.
void Remove(const std::filesystem::path& path);

}  // namespace save_file
