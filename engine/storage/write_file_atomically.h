#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Outcome of a file write: `error` is empty on success, otherwise it says what
/// failed and names the file.
struct WriteResult {
  std::string error;
  bool Ok() const { return error.empty(); }
  explicit operator bool() const { return Ok(); }
};

/// Replaces the file at `path` with `bytes` so that a crash or a failure at any
/// point leaves either the old file or the new one, never a mix: the bytes go
/// to "<path>.tmp" in the same folder, are flushed to disk, and the temporary
/// file is renamed over `path`. On failure the old file is untouched and the
/// temporary file removed. One writer per target at a time (the temporary name
/// is fixed, so a leftover from a crash is simply overwritten next time).
[[nodiscard]] WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

/// The temporary file WriteFileAtomically uses for `path`.
std::filesystem::path AtomicWriteTempPath(const std::filesystem::path& path);

}  // namespace engine
