/*
 * Gets a crash report ready while the process is healthy and writes it from a signal handler when
 * the process dies. Init first logs the reports already in the folder, then installs the handlers.
 * The handler takes only the report path from the rest of the code, so that path is fixed in a
 * static buffer before any handler is installed. The report file itself appears only on a fatal
 * signal.
 */
#include "client/sdk/bugly_tools.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>
#include <system_error>

#include "client/app/t_logger.h"
#include "engine/app/app.h"
#include "engine/storage/storage.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kMaxFrames = 64;

// Made before any crash: a handler may only write what is ready.
char sReportPath[4096];

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (bad memory access)";
    case SIGABRT:
      return "SIGABRT (abort)";
    case SIGFPE:
      return "SIGFPE (arithmetic error)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    default:
      return "signal";
  }
}

// write may take only part of the text, so this goes on from where it stopped; on an error it
// gives up, since a dying process has nobody to tell.
void Write(int fd, const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    ssize_t done = write(fd, text, left);
    if (done <= 0) return;
    text += done;
    left -= static_cast<std::size_t>(done);
  }
}

// Only async-signal-safe calls here, and backtrace, loaded beforehand.
void OnFatalSignal(int sig) {
  const int fd = open(sReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    Write(fd, "pegfall crash report\nsignal: ");
    Write(fd, SignalName(sig));
    Write(fd, "\nbacktrace:\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
  }
  // With the default action back, raising the signal again ends the process by the original
  // signal, so whoever started it sees the real cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

std::vector<std::filesystem::path> BuglyTools::Reports(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> reports;
  std::error_code error;
  // With the error code a missing folder gives an empty range instead of an exception, so a first
  // run simply has no reports.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == ".txt") reports.push_back(entry.path());
  // Sorting by path is sorting by age, because the file name starts with the Unix seconds, whose
  // digit count stays the same.
  std::sort(reports.begin(), reports.end());
  return reports;
}

void BuglyTools::InstallHandlers(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  const std::string path = (folder / ("crash-" + std::to_string(std::time(nullptr)) + "-" +
                                      std::to_string(getpid()) + ".txt"))
                               .string();
  // The terminator has to fit too, so the longest usable path is 4095 characters. On failure no
  // handler is installed and signals keep their former action.
  if (error || path.size() >= sizeof sReportPath) {
    TLogger::Warning("crash reports: no folder for them at " + folder.string());
    return;
  }
  std::memcpy(sReportPath, path.c_str(), path.size() + 1);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // The handler serves a signal once: a second one of the same kind ends the process instead of
  // entering it again.
  action.sa_flags = SA_RESETHAND;
  for (int sig : kSignals) sigaction(sig, &action, nullptr);
}

void BuglyTools::Init(engine::App& app) {
  const std::filesystem::path folder = app.Get<engine::Storage>().PathOf(kFolder);
  for (const auto& report : Reports(folder)) TLogger::Warning("crash report of an earlier run: " + report.string());
  InstallHandlers(folder);
}
