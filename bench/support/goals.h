#pragma once
// How every benchmark with a goal reports it: one machine-readable line per
// goal ("GOAL|name|goal|ours|reference|ratio|verdict", read by bench/run),
// and an exit status that is non-zero when any goal was missed, so a missed
// goal cannot pass as a run that merely printed "MISSED".
#include <cstdio>
#include <string>
#include <vector>

namespace pegbench {

class Goals {
 public:
  /// ours / reference must be at most `limit` (a time against a baseline).
  void RatioAtMost(const std::string& name, double ours, double reference, double limit, const char* unit) {
    const double ratio = reference > 0 ? ours / reference : 0;
    Add(name, "ratio <= " + Number(limit), Number(ours) + " " + unit, Number(reference) + " " + unit, Number(ratio),
        ours > 0 && reference > 0 && ratio <= limit);
  }
  /// ours / reference must be at least `limit` (a throughput against a baseline).
  void RatioAtLeast(const std::string& name, double ours, double reference, double limit, const char* unit) {
    const double ratio = reference > 0 ? ours / reference : 0;
    Add(name, "ratio >= " + Number(limit), Number(ours) + " " + unit, Number(reference) + " " + unit, Number(ratio),
        ours > 0 && reference > 0 && ratio >= limit);
  }
  /// An absolute figure that must stay below `limit`; `reference` says what it was compared with, if anything.
  /// A negative figure stands for one not measured, and misses.
  void Below(const std::string& name, double ours, double limit, const char* unit, const std::string& reference = "-") {
    Add(name, "< " + Number(limit) + " " + unit, Number(ours) + " " + unit, reference, "-", ours >= 0 && ours < limit);
  }
  /// An absolute figure that must be at least `limit`.
  void AtLeast(const std::string& name, double ours, double limit, const char* unit) {
    Add(name, ">= " + Number(limit) + " " + unit, Number(ours) + " " + unit, "-", "-", ours >= limit);
  }

  /// Prints the goal lines and returns the program's exit status.
  int Finish() const {
    std::printf("\n");
    for (const std::string& line : mLines) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    return mMissed == 0 ? 0 : 1;
  }
  int Missed() const { return mMissed; }

 private:
  static std::string Number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, v != 0 && (v < 0.01 && v > -0.01) ? "%.3g" : v < 100 ? "%.3f" : "%.1f", v);
    return text;
  }
  void Add(const std::string& name, const std::string& goal, const std::string& ours, const std::string& reference,
           const std::string& ratio, bool met) {
    if (!met) ++mMissed;
    mLines.push_back("GOAL|" + name + "|" + goal + "|" + ours + "|" + reference + "|" + ratio + "|" +
                     (met ? "met" : "MISSED"));
  }
  std::vector<std::string> mLines;
  int mMissed = 0;
};

/// argv with Google Benchmark's random interleaving of repetitions switched
/// on unless the command line says otherwise, so both sides of a ratio see
/// the same moments of a loaded machine.
inline std::vector<char*> Interleaved(int argc, char** argv) {
  static char flag[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  bool given = false;
  for (int i = 1; i < argc; ++i) given = given || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
  if (!given) args.insert(args.begin() + 1, flag);
  args.push_back(nullptr);
  return args;
}

}  // namespace pegbench
