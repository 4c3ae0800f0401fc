/*
 * Puts the framework prefix before each message and passes the joined line to the engine log, or
 * throws in the case of ToEx.
 */
#include "client/app/t_logger.h"

#include <stdexcept>
#include <string>

#include "engine/app/log.h"

namespace {
std::string Prefixed(std::string_view text) {
  std::string line(TLogger::kPrefix);
  line += text;
  return line;
}
}  // namespace

void TLogger::Debug(std::string_view text) { engine::LogInfo(Prefixed(text)); }
void TLogger::Ad(std::string_view text) { engine::LogInfo(Prefixed(text)); }
void TLogger::Warning(std::string_view text) { engine::LogWarning(Prefixed(text)); }
void TLogger::Error(std::string_view text) { engine::LogError(Prefixed(text)); }

void TLogger::LogEx(const std::exception& failure, std::string_view text) {
  std::string line = Prefixed("[Quillmark] -->  ");
  line += text;
  line += ' ';
  line += failure.what();
  engine::LogError(line);
}

// Throws without logging; a catcher that wants a log line can pass the exception to LogEx.
void TLogger::ToEx(std::string_view text) { throw std::runtime_error("TT_" + std::string(text)); }
