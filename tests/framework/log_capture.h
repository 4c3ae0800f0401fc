/*
 * Stores copies of the lines passed to a scoped sink, for tests to count exact level-and-text
 * matches.
 */
#pragma once
// Collects the log lines written while it lives.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/app/log.h"

class LogCapture {
 public:
  LogCapture() : mSink([this](engine::LogLevel level, std::string_view line) { lines.emplace_back(level, line); }) {}

  std::vector<std::pair<engine::LogLevel, std::string>> lines;

  int Count(engine::LogLevel level, std::string_view line) const {
    int n = 0;
    for (auto& [l, text] : lines) n += l == level && text == line;
    return n;
  }

 private:
  // Declared after the list, so it is destroyed before the storage its callback writes to.
  engine::ScopedLogSink mSink;
};
