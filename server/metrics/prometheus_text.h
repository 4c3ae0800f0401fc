#pragma once
// Metrics in Prometheus's text exposition format (0.0.4): counter families
// keyed by label values, histograms with fixed upper bounds, and the lines
// they are written as, each family under its "# HELP" and "# TYPE". Label
// values and help texts are escaped as the format asks. Families are safe to
// update from any thread while another writes them out.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pegfall::server::metrics {

using Labels = std::vector<std::pair<std::string_view, std::string_view>>;

/// A label value as written between its quotes: backslash, double quote and line feed escaped.
std::string EscapeLabelValue(std::string_view value);
/// A help text as written after "# HELP name ": backslash and line feed escaped.
std::string EscapeHelp(std::string_view text);
/// A sample value: the shortest decimal that reads back the same, "+Inf", "-Inf" or "NaN".
std::string FormatValue(double value);

/// "# HELP" and "# TYPE" of one family; `type` is "counter", "gauge" or "histogram".
void WriteHeader(std::string& out, std::string_view name, std::string_view type, std::string_view help);
/// One sample line: `name{label="value",…} value`.
void WriteSample(std::string& out, std::string_view name, const Labels& labels, double value);
/// A gauge family of one sample without labels.
void WriteGauge(std::string& out, std::string_view name, std::string_view help, double value);

/// Counters of one name, one per combination of label values.
class CounterFamily {
 public:
  /// `name` ends in "_total", as counters do.
  CounterFamily(std::string name, std::string help, std::vector<std::string> labelNames);

  /// Adds `by` to the counter of `values`, one per label name in their order.
  void Add(const std::vector<std::string>& values, double by = 1);
  /// The family, its counters ordered by label values.
  void Write(std::string& out) const;

 private:
  const std::string mName;
  const std::string mHelp;
  const std::vector<std::string> mLabelNames;
  mutable std::mutex mMutex;
  std::map<std::vector<std::string>, double> mCounters;
};

/// Observations counted into buckets by fixed upper bounds (each bucket holds
/// the values up to and including its bound), written cumulatively with the
/// "+Inf" bucket, the sum and the count.
class Histogram {
 public:
  /// `bounds` ascending; "+Inf" is added.
  Histogram(std::string name, std::string help, std::vector<double> bounds);

  void Observe(double value);
  void Write(std::string& out) const;

 private:
  const std::string mName;
  const std::string mHelp;
  const std::vector<double> mBounds;
  mutable std::mutex mMutex;
  std::vector<std::uint64_t> mBuckets;  ///< one per bound and one for "+Inf", not cumulative
  double mSum = 0;
};

}  // namespace pegfall::server::metrics
