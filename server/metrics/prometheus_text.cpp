/*
 * Builds metrics text by appending to a string the caller owns, so a page is the result of several
 * writers run one after the other. A family writes its header once and then its samples, with
 * escaping and number formatting done on the way. Counter families and histograms each guard their
 * changing figures with their own mutex, while names, labels and bounds are constant and read
 * without it.
 */
#include "server/metrics/prometheus_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace pegfall::server::metrics {
namespace {

// With `quotes` set, a"b becomes a\"b; without it the quote stays, because help text is not
// enclosed in quotes.
std::string Escape(std::string_view text, bool quotes) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '"' && quotes) {
      out += "\\\"";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string EscapeLabelValue(std::string_view value) { return Escape(value, true); }

std::string EscapeHelp(std::string_view text) { return Escape(text, false); }

std::string FormatValue(double value) {
  // NaN and infinities are handled first, since to_chars would spell them "nan" and "inf".
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  // The shortest form of a double takes at most 24 characters, so 32 always suffice.
  char text[32];
  const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  return std::string(text, end);
}

void WriteHeader(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out.append("# HELP ").append(name).append(" ").append(EscapeHelp(help)).append("\n");
  out.append("# TYPE ").append(name).append(" ").append(type).append("\n");
}

void WriteSample(std::string& out, std::string_view name, const Labels& labels, double value) {
  out.append(name);
  if (!labels.empty()) {
    out += '{';
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (i > 0) out += ',';
      out.append(labels[i].first).append("=\"").append(EscapeLabelValue(labels[i].second)).append("\"");
    }
    out += '}';
  }
  out.append(" ").append(FormatValue(value)).append("\n");
}

void WriteGauge(std::string& out, std::string_view name, std::string_view help, double value) {
  WriteHeader(out, name, "gauge", help);
  WriteSample(out, name, {}, value);
}

CounterFamily::CounterFamily(std::string name, std::string help, std::vector<std::string> labelNames)
    : mName(std::move(name)), mHelp(std::move(help)), mLabelNames(std::move(labelNames)) {}

void CounterFamily::Add(const std::vector<std::string>& values, double by) {
  // Write pairs values with label names by index, so a wrong count must never get into the map.
  if (values.size() != mLabelNames.size()) throw std::logic_error(mName + ": one value per label");
  std::lock_guard lock(mMutex);
  // A new combination starts at 0, and is absent from the output until its first Add.
  mCounters[values] += by;
}

void CounterFamily::Write(std::string& out) const {
  WriteHeader(out, mName, "counter", mHelp);
  // Held through the loop because the labels are views into the map's keys.
  std::lock_guard lock(mMutex);
  for (const auto& [values, count] : mCounters) {
    Labels labels;
    for (std::size_t i = 0; i < values.size(); ++i) labels.emplace_back(mLabelNames[i], values[i]);
    WriteSample(out, mName, labels, count);
  }
}

Histogram::Histogram(std::string name, std::string help, std::vector<double> bounds)
    : mName(std::move(name)), mHelp(std::move(help)), mBounds(std::move(bounds)), mBuckets(mBounds.size() + 1, 0) {
  // Observe's binary search needs sorted bounds.
  if (!std::is_sorted(mBounds.begin(), mBounds.end())) throw std::logic_error(mName + ": bounds ascend");
}

void Histogram::Observe(double value) {
  // Finds the first bound not below the value. With bounds 0.1 and 0.25, 0.1 goes to bucket 0, 0.2
  // to bucket 1 and 0.3 to bucket 2, the "+Inf" one.
  const std::size_t bucket =
      static_cast<std::size_t>(std::lower_bound(mBounds.begin(), mBounds.end(), value) - mBounds.begin());
  std::lock_guard lock(mMutex);
  ++mBuckets[bucket];
  mSum += value;
}

void Histogram::Write(std::string& out) const {
  WriteHeader(out, mName, "histogram", mHelp);
  std::vector<std::uint64_t> buckets;
  double sum = 0;
  {
    // Copies buckets and sum together so they agree, and leaves the formatting outside the lock.
    std::lock_guard lock(mMutex);
    buckets = mBuckets;
    sum = mSum;
  }
  const std::string bucketName = mName + "_bucket";
  std::uint64_t below = 0;
  for (std::size_t i = 0; i < buckets.size(); ++i) {
    // Bucket counts 2, 1, 3 are written as 2, 3, 6; the last running total is also the count.
    below += buckets[i];
    const std::string bound = i < mBounds.size() ? FormatValue(mBounds[i]) : "+Inf";
    WriteSample(out, bucketName, {{"le", bound}}, static_cast<double>(below));
  }
  WriteSample(out, mName + "_sum", {}, sum);
  WriteSample(out, mName + "_count", {}, static_cast<double>(below));
}

}  // namespace pegfall::server::metrics
