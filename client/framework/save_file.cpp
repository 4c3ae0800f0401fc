/*
 * Looks for, reads, replaces and deletes files, turning reported failures into SaveError. Exists
 * and Remove use the error_code overloads, so a filesystem error arrives as SaveError too.
 */
#include "client/framework/save_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include "client/framework/save_error.h"
#include "engine/storage/write_file_atomically.h"

namespace save_file {

bool Exists(const std::filesystem::path& path) {
  std::error_code error;
  bool exists = std::filesystem::exists(path, error);
  // A missing file leaves the error clear and gives false; an error means the lookup itself
  // failed.
  if (error) throw SaveError("cannot look for " + path.string() + ": " + error.message());
  return exists;
}

std::string Read(const std::filesystem::path& path) {
  // Binary mode keeps line-end translation from altering the bytes.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw SaveError("cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw SaveError("cannot read " + path.string());
  return bytes;
}

void Write(const std::filesystem::path& path, std::string_view bytes) {
  engine::WriteResult result = engine::WriteFileAtomically(path, bytes);
  if (!result) throw SaveError(result.error);
}

void Remove(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::remove(path, error);
  if (error) throw SaveError("cannot delete " + path.string() + ": " + error.message());
}

}  // namespace save_file
