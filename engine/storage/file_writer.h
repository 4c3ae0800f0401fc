#pragma once
// Crash-safe file writes on a thread of their own, so that no write and no
// flush to disk ever holds up a frame.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/app/service.h"
#include "engine/storage/write_file_atomically.h"

namespace engine {

class App;

/// A write asked of a FileWriter: whether it is on disk yet, and how it went.
/// Copies share one state; a default ticket counts as written.
class WriteTicket {
 public:
  WriteTicket() = default;
  bool Done() const;
  /// The outcome once Done(); empty (success) before.
  WriteResult Result() const;

 private:
  friend class FileWriter;
  struct State;
  std::shared_ptr<State> mState;
};

/// The App's file writer (`app.Get<FileWriter>()`): WriteFileAtomically on a
/// worker thread, in the order asked. A write still waiting when a newer one
/// for the same file comes takes the newer bytes (only the newest content
/// matters) and both tickets report that one write. Destroying the writer
/// finishes every write asked for.
class FileWriter final : public Service {
 public:
  explicit FileWriter(App& app);
  ~FileWriter() override;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;

  WriteTicket Write(std::filesystem::path path, std::string bytes);
  /// The same, with the bytes made by `make` on the writer's thread: for
  /// content whose making (serialising) costs more than copying what it is
  /// made from. `make` must not touch anything the frame thread changes.
  WriteTicket Write(std::filesystem::path path, std::function<std::string()> make);
  /// Waits until every write asked so far is done (before reading a file
  /// back, or writing it another way).
  void Flush();

 private:
  struct Job {
    std::filesystem::path path;
    std::string bytes;
    std::function<std::string()> make;  ///< when set, makes the bytes
    std::shared_ptr<WriteTicket::State> state;
  };
  WriteTicket Queue(std::filesystem::path path, std::string bytes, std::function<std::string()> make);
  void Run();

  std::mutex mMutex;
  std::condition_variable mWake, mIdle;
  std::deque<Job> mJobs;
  bool mBusy = false, mStop = false;
  std::thread mThread;
};

}  // namespace engine
