#pragma once
// The framework log: always on, every line prefixed "[Quillmark] --> ".
#include <exception>
#include <string_view>

class TLogger {
 public:
  TLogger() = delete;

  static constexpr std::string_view kPrefix = "[Quillmark] --> ";

  static void Debug(std::string_view text);    ///< information level
  static void Ad(std::string_view text);       ///< information level, for the ad flow
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  /// Error level: the prefix twice (the second with two spaces), the text, then the failure's message.
  static void LogEx(const std::exception& failure, std::string_view text);
  /// Raises a failure whose message is "TT_" + text.
  [[noreturn]] static void ToEx(std::string_view text);
  /// Native-console traces of the phone builds; the desktop has no such console.
  static void NSLog(std::string_view) {}
  static void LogV(std::string_view) {}
};
