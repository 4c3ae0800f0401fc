#pragma once
// The engine's log. spdlog stays inside log.cpp so this header is cheap.
#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

void Log(LogLevel level, std::string_view message);
inline void LogDebug(std::string_view m) { Log(LogLevel::Debug, m); }
inline void LogInfo(std::string_view m) { Log(LogLevel::Info, m); }
inline void LogWarning(std::string_view m) { Log(LogLevel::Warning, m); }
inline void LogError(std::string_view m) { Log(LogLevel::Error, m); }

/// Lowest level written to the console (Info by default).
void SetLogLevel(LogLevel level);

/// While alive, every log line is also handed to `sink` (tests read warnings this way).
class ScopedLogSink {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;
  explicit ScopedLogSink(Sink sink);
  ~ScopedLogSink();
  ScopedLogSink(const ScopedLogSink&) = delete;
  ScopedLogSink& operator=(const ScopedLogSink&) = delete;

 private:
  Sink mSink;
  ScopedLogSink* mPrevious;
  friend void Log(LogLevel, std::string_view);
};

}  // namespace engine
