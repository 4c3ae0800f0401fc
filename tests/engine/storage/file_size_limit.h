#pragma once
// Makes every write past `bytes` fail with EFBIG while alive: a disk that
// fills up, or a write cut off midway, without needing either.
#include <sys/resource.h>

#include <csignal>

namespace engine::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);  // the write returns EFBIG instead
    getrlimit(RLIMIT_FSIZE, &mOld);
    rlimit limited = mOld;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit mOld{};
  void (*mOldHandler)(int) = nullptr;
};

}  // namespace engine::testing
