#pragma once
// Crash reports. When the game dies on a signal (a bad memory access, an
// abort, a bad instruction or arithmetic, a bus error) a report with the
// signal and a symbolised backtrace is written to "crash_reports/" in the
// data folder; the next start lists the reports found there.
//
// Signal handlers belong to the process, not to an App: the program installs
// them once (the composition root does), tests in a child process of their own.
#include <filesystem>
#include <vector>

namespace engine {
class App;
}

class BuglyTools {
 public:
  BuglyTools() = delete;
  static constexpr const char* kFolder = "crash_reports";

  /// Lists the reports of earlier runs in the log, then installs the handlers
  /// that write this run's report into `app`'s data folder.
  static void Init(engine::App& app);
  /// Installs the handlers writing into `folder` (made when missing).
  static void InstallHandlers(const std::filesystem::path& folder);
  /// The reports in `folder`, oldest first.
  static std::vector<std::filesystem::path> Reports(const std::filesystem::path& folder);
};
