/*
 * Writes the bytes to a sibling temporary file, flushes and closes it, renames it over the target
 * and then syncs the folder. The order matters: a rename before the flush could leave the target
 * name on incomplete data after a crash. The first failure before or at the rename ends the work
 * and comes back as text in WriteResult.
 */
#include "engine/storage/write_file_atomically.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

std::string Failure(std::string_view what, const std::filesystem::path& path, int error) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(error);
}

class Fd {
 public:
  explicit Fd(int fd) : mFd(fd) {}
  ~Fd() {
    if (mFd >= 0) ::close(mFd);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int Get() const { return mFd; }
  /// Closes now; close can report a write error the earlier calls did not.
  int Close() {
    int rc = ::close(mFd);
    // Set even when close failed, so the destructor does not close the number again; by then it
    // could belong to another file.
    mFd = -1;
    return rc;
  }

 private:
  int mFd;
};

WriteResult WriteTemp(const std::filesystem::path& temp, std::string_view bytes) {
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd.Get() < 0) return {Failure("cannot create", temp, errno)};
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd.Get(), data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {Failure("cannot write", temp, errno)};
    }
    // One write may take fewer bytes than asked: with 10 left and 4 taken, the next call starts 4
    // bytes on and offers 6.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (::fsync(fd.Get()) != 0) return {Failure("cannot flush", temp, errno)};
  if (fd.Close() != 0) return {Failure("cannot close", temp, errno)};
  return {};
}

/// Makes the rename itself durable. Some file systems cannot sync a folder;
/// the data is already safe then, so this is best effort.
void SyncFolder(const std::filesystem::path& folder) {
  Fd fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() >= 0) ::fsync(fd.Get());
}

}  // namespace

std::filesystem::path AtomicWriteTempPath(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

WriteResult WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // A path such as "saves/" names no file; the suffix would turn it into "saves/.tmp".
  if (path.empty() || !path.has_filename()) return {"cannot write a file without a name: \"" + path.string() + "\""};
  std::filesystem::path temp = AtomicWriteTempPath(path);
  WriteResult result = WriteTemp(temp, bytes);
  if (result.Ok() && std::rename(temp.c_str(), path.c_str()) != 0)
    result.error = Failure("cannot replace", path, errno);
  if (!result.Ok()) {
    ::unlink(temp.c_str());
    return result;
  }
  SyncFolder(path.parent_path());
  return {};
}

}  // namespace engine
