/*
 * Hands each line to the calling thread's scoped sinks, newest first, then to spdlog; SetLogLevel
 * does not filter what sinks receive.
 */
#include "engine/app/log.h"

#include <spdlog/spdlog.h>

namespace engine {

namespace {
thread_local ScopedLogSink* gSink = nullptr;

spdlog::level::level_enum ToSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}
}  // namespace

void Log(LogLevel level, std::string_view message) {
  for (ScopedLogSink* s = gSink; s; s = s->mPrevious) s->mSink(level, message);
  // Passed as an argument, not as the format, so braces in a message print unchanged.
  spdlog::log(ToSpd(level), "{}", message);
}

void SetLogLevel(LogLevel level) { spdlog::set_level(ToSpd(level)); }

// Sinks form a per-thread stack, so they must be destroyed in reverse order on the thread that
// made them.
ScopedLogSink::ScopedLogSink(Sink sink) : mSink(std::move(sink)), mPrevious(gSink) { gSink = this; }
ScopedLogSink::~ScopedLogSink() { gSink = mPrevious; }

}  // namespace engine
