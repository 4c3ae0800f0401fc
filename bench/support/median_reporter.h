#pragma once
// The console reporter every ratio benchmark uses: prints as usual and keeps
// each benchmark's median time (over --benchmark_repetitions; the only run
// without them) in microseconds, so the program can print its ratios after.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace pegbench {

class MedianReporter final : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
      if (r.error_occurred || !(median || single)) continue;
      mMicros[{r.run_name.function_name, r.run_name.args}] = r.GetAdjustedRealTime() * ToMicros(r.time_unit);
    }
  }

  /// Median µs of the benchmark `name` with arguments `args` ("10" for Arg(10)); 0 when it did not run.
  double Micros(const std::string& name, const std::string& args = {}) const {
    auto it = mMicros.find({name, args});
    return it == mMicros.end() ? 0.0 : it->second;
  }

 private:
  static double ToMicros(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kNanosecond: return 1e-3;
      case benchmark::kMicrosecond: return 1;
      case benchmark::kMillisecond: return 1e3;
      case benchmark::kSecond: return 1e6;
    }
    return 1;
  }
  std::map<std::pair<std::string, std::string>, double> mMicros;
};

}  // namespace pegbench
