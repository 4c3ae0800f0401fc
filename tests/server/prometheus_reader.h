#pragma once
// A strict reader of Prometheus's text exposition format, for the tests of
// what "/metrics" writes: it throws on any line a scraper would refuse, and
// checks what the format promises of each family (its "# TYPE" before its
// samples, a histogram's buckets cumulative up to "+Inf" equal to its count).
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pegfall::server::test {

struct Sample {
  std::string name;
  std::map<std::string, std::string> labels;
  double value = 0;
};

struct Exposition {
  std::vector<Sample> samples;
  std::map<std::string, std::string> types;  ///< family → "counter", "gauge", "histogram"
  std::map<std::string, std::string> helps;  ///< family → help text, unescaped

  /// The value of the one sample of `name` with exactly `labels`; throws when there is none.
  double At(const std::string& name, const std::map<std::string, std::string>& labels = {}) const {
    for (const Sample& s : samples) {
      if (s.name == name && s.labels == labels) return s.value;
    }
    throw std::runtime_error("no sample " + name);
  }
  /// Like At, 0 when there is no such sample (a counter never counted).
  double Count(const std::string& name, const std::map<std::string, std::string>& labels) const {
    for (const Sample& s : samples) {
      if (s.name == name && s.labels == labels) return s.value;
    }
    return 0;
  }
};

namespace detail {

inline double ReadValue(const std::string& text, const std::string& line) {
  if (text == "+Inf") return INFINITY;
  if (text == "-Inf") return -INFINITY;
  if (text == "NaN") return NAN;
  static const std::regex number(R"(-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?)");
  if (!std::regex_match(text, number)) throw std::runtime_error("bad value in: " + line);
  return std::strtod(text.c_str(), nullptr);
}

inline std::string Unescape(const std::string& text, bool quotes, const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      if (quotes && (text[i] == '"' || text[i] == '\n')) throw std::runtime_error("unescaped character in: " + line);
      out += text[i];
      continue;
    }
    if (++i == text.size()) throw std::runtime_error("dangling backslash in: " + line);
    if (text[i] == '\\') {
      out += '\\';
    } else if (text[i] == 'n') {
      out += '\n';
    } else if (text[i] == '"' && quotes) {
      out += '"';
    } else {
      throw std::runtime_error("bad escape in: " + line);
    }
  }
  return out;
}

// The family a sample belongs to: a histogram's series carry a suffix.
inline std::string FamilyOf(const std::string& name, const std::map<std::string, std::string>& types) {
  for (const char* suffix : {"_bucket", "_sum", "_count"}) {
    const std::string s(suffix);
    if (name.size() > s.size() && name.ends_with(s)) {
      const std::string base = name.substr(0, name.size() - s.size());
      const auto found = types.find(base);
      if (found != types.end() && found->second == "histogram") return base;
    }
  }
  return name;
}

}  // namespace detail

inline Exposition ReadExposition(const std::string& text) {
  if (!text.empty() && text.back() != '\n') throw std::runtime_error("the last line has no line feed");
  static const std::regex help(R"(# HELP ([a-zA-Z_:][a-zA-Z0-9_:]*) (.*))");
  static const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram|summary|untyped))");
  static const std::regex sample(R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{(.*)\})? (\S+))");
  static const std::regex label(R"(([a-zA-Z_][a-zA-Z0-9_]*)="((?:[^"\\]|\\.)*)\"(,|$))");
  Exposition out;
  std::set<std::string> seenSamples;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (std::regex_match(line, m, help)) {
      if (out.helps.count(m[1])) throw std::runtime_error("second HELP: " + line);
      out.helps[m[1]] = detail::Unescape(m[2], false, line);
    } else if (std::regex_match(line, m, type)) {
      if (out.types.count(m[1]) || seenSamples.count(m[1])) throw std::runtime_error("TYPE late or twice: " + line);
      out.types[m[1]] = m[2];
    } else if (std::regex_match(line, m, sample)) {
      Sample s;
      s.name = m[1];
      std::string labels = m[3];
      while (!labels.empty()) {
        std::smatch l;
        if (!std::regex_search(labels, l, label) || l.position(0) != 0) throw std::runtime_error("bad labels: " + line);
        if (!s.labels.emplace(l[1], detail::Unescape(l[2], true, line)).second) {
          throw std::runtime_error("label twice: " + line);
        }
        labels = l.suffix();
      }
      s.value = detail::ReadValue(m[4], line);
      const std::string family = detail::FamilyOf(s.name, out.types);
      if (!out.types.count(family)) throw std::runtime_error("sample before its TYPE: " + line);
      seenSamples.insert(family);
      out.samples.push_back(std::move(s));
    } else if (!line.empty() && line[0] != '#') {
      throw std::runtime_error("not a metrics line: " + line);
    }
  }
  // Every histogram: "le" ascending, counts cumulative, "+Inf" present and equal to _count.
  for (const auto& [family, kind] : out.types) {
    if (kind != "histogram") continue;
    double lastBound = -INFINITY, lastCount = 0;
    bool infinite = false;
    for (const Sample& s : out.samples) {
      if (s.name != family + "_bucket") continue;
      const double bound = detail::ReadValue(s.labels.at("le"), family);
      if (bound <= lastBound || s.value < lastCount) throw std::runtime_error(family + ": buckets out of order");
      lastBound = bound;
      lastCount = s.value;
      infinite = std::isinf(bound);
    }
    if (!infinite || lastCount != out.At(family + "_count")) throw std::runtime_error(family + ": bad +Inf bucket");
    out.At(family + "_sum");
  }
  return out;
}

}  // namespace pegfall::server::test
