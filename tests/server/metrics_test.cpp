// The metrics page's pieces: counters by label values, histograms, and the
// text they are written as, read back by a strict reader of the format.
#include <gmock/gmock.h>

#include <thread>

#include "server/metrics/prometheus_text.h"
#include "server/metrics/server_metrics.h"
#include "tests/server/prometheus_reader.h"

namespace pegfall::server::test {
namespace {

using metrics::CounterFamily;
using metrics::Histogram;

TEST(PrometheusTextTest, LabelValuesAndHelpTextsReadBackAsTheyWere) {
  // "two\nlines" holds a real line break and "\\n" a backslash followed by an n. They read back as
  // different values only if the backslash is escaped as well as the line break.
  const std::vector<std::string> values = {"plain", "back\\slash", "a \"quoted\" word", "two\nlines", "\\n", "", "ü {}, = "};
  CounterFamily family("test_things_total", "Things,\nwith a \\ and \"quotes\".", {"what"});
  for (const std::string& value : values) family.Add({value}, 2);
  std::string page;
  family.Write(page);
  const Exposition read = ReadExposition(page);
  EXPECT_EQ(read.helps.at("test_things_total"), "Things,\nwith a \\ and \"quotes\".");
  EXPECT_EQ(read.types.at("test_things_total"), "counter");
  // Equal counts show that no two values ran together into one sample and that the empty value
  // kept a sample of its own.
  ASSERT_EQ(read.samples.size(), values.size());
  for (const std::string& value : values) EXPECT_EQ(read.At("test_things_total", {{"what", value}}), 2) << value;
}

TEST(PrometheusTextTest, CountersAreKeptApartByEveryLabel) {
  CounterFamily family("test_requests_total", "Requests.", {"path", "status"});
  family.Add({"/a", "200"});
  family.Add({"/a", "200"});
  family.Add({"/a", "500"});
  family.Add({"/b", "200"}, 0.5);
  // One value for two labels is refused with a logic_error. The refused call must leave nothing
  // behind, which the sample count at the end confirms.
  EXPECT_THROW(family.Add({"/a"}), std::logic_error);
  std::string page;
  family.Write(page);
  const Exposition read = ReadExposition(page);
  EXPECT_EQ(read.At("test_requests_total", {{"path", "/a"}, {"status", "200"}}), 2);
  EXPECT_EQ(read.At("test_requests_total", {{"path", "/a"}, {"status", "500"}}), 1);
  EXPECT_EQ(read.At("test_requests_total", {{"path", "/b"}, {"status", "200"}}), 0.5);
  // Four accepted calls make three samples, because the two for /a with 200 share one.
  EXPECT_EQ(read.samples.size(), 3u);
}

TEST(PrometheusTextTest, AHistogramCountsEachValueUpToItsBoundInclusive) {
  Histogram histogram("test_seconds", "Seconds.", {0.01, 0.1, 1});
  // On a bound, below the first, between, above the last.
  for (double v : {0.01, 0.001, 0.05, 0.1, 0.5, 1.0, 7.0}) histogram.Observe(v);
  std::string page;
  histogram.Write(page);
  const Exposition read = ReadExposition(page);  // checks cumulative buckets and +Inf == count
  EXPECT_EQ(read.types.at("test_seconds"), "histogram");
  // Buckets are cumulative, so each count includes the ones before it: 0.01 and 0.001 make 2, 0.05
  // and 0.1 raise it to 4, 0.5 and 1.0 to 6, and 7.0, above the last bound, is counted in +Inf
  // alone for 7. Were the bounds exclusive, the first three would be 1, 3 and 5.
  const struct {
    const char* le;
    double count;
  } kBuckets[] = {{"0.01", 2}, {"0.1", 4}, {"1", 6}, {"+Inf", 7}};
  for (const auto& bucket : kBuckets) EXPECT_EQ(read.At("test_seconds_bucket", {{"le", bucket.le}}), bucket.count);
  EXPECT_EQ(read.At("test_seconds_count"), 7);
  EXPECT_DOUBLE_EQ(read.At("test_seconds_sum"), 0.01 + 0.001 + 0.05 + 0.1 + 0.5 + 1.0 + 7.0);
}

// A histogram nobody has observed still writes its buckets and count as zeros, so a reader finds
// the series before the first value arrives.
TEST(PrometheusTextTest, AnEmptyHistogramIsStillWhole) {
  Histogram histogram("test_empty_seconds", "Nothing yet.", {0.5});
  std::string page;
  histogram.Write(page);
  const Exposition read = ReadExposition(page);
  EXPECT_EQ(read.At("test_empty_seconds_bucket", {{"le", "+Inf"}}), 0);
  EXPECT_EQ(read.At("test_empty_seconds_count"), 0);
}

TEST(PrometheusTextTest, ValuesAreWrittenAsTheFormatReadsThem) {
  // Whole numbers carry no decimal point, and 2^53 keeps all its digits where a shorter default
  // precision would round it. 1e21 goes over to an exponent, and the infinities and NaN have fixed
  // spellings.
  const struct {
    double value;
    const char* text;
  } kCases[] = {{0, "0"}, {12, "12"}, {-3, "-3"}, {0.0025, "0.0025"}, {1e21, "1e+21"},
                {INFINITY, "+Inf"}, {-INFINITY, "-Inf"}, {NAN, "NaN"}, {9007199254740992.0, "9007199254740992"}};
  for (const auto& c : kCases) EXPECT_EQ(metrics::FormatValue(c.value), c.text);
}

TEST(PrometheusTextTest, CountingFromManyThreadsLosesNothing) {
  CounterFamily family("test_parallel_total", "Parallel.", {"thread"});
  Histogram histogram("test_parallel_seconds", "Parallel.", {1});
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 1000; ++i) {
        // Four threads share two label values, so two threads at a time race to create and raise
        // the same counter: 2 * 1000 = 2000 for each label.
        family.Add({std::to_string(t % 2)});
        // The values are 0 and 1, both within the bound of 1, so the bucket must reach the full
        // count of 4 * 1000 = 4000.
        histogram.Observe(i % 2);
      }
    });
  }
  // Every thread is joined before the page is written; otherwise the totals could be read while
  // counting still goes on.
  for (auto& thread : threads) thread.join();
  std::string page;
  family.Write(page);
  histogram.Write(page);
  const Exposition read = ReadExposition(page);
  EXPECT_EQ(read.At("test_parallel_total", {{"thread", "0"}}), 2000);
  EXPECT_EQ(read.At("test_parallel_seconds_count"), 4000);
  EXPECT_EQ(read.At("test_parallel_seconds_bucket", {{"le", "1"}}), 4000);
}

TEST(ServerMetricsTest, PathLabelsNameOnlyKnownPaths) {
  // Each listener knows its own paths: /api/login has a name on the admin side and is "other" on
  // the API side. The match is on the whole string, so a query or a "/../x" tail also ends up as
  // "other". This keeps the number of label values bounded whatever paths clients ask for.
  const struct {
    const char* path;
    const char* api;
    const char* admin;
  } kCases[] = {
      {"/api/sync/sync", "/api/sync/sync", "other"},
      {"/api/user/guest", "/api/user/guest", "other"},
      {"/health", "/health", "other"},
      {"/wallet/confirm", "/wallet/confirm", "other"},
      {"/api/sync/sync/../x", "other", "other"},
      {"/api/nothing", "other", "other"},
      {"/api/login", "other", "/api/login"},
      {"/metrics", "other", "/metrics"},
      {"/metrics?x", "other", "other"},
      {"", "other", "other"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(ApiPathLabel(c.path), c.api) << c.path;
    EXPECT_EQ(AdminPathLabel(c.path), c.admin) << c.path;
  }
}

TEST(ServerMetricsTest, ThePageIsOneValidExpositionWithEveryFamily) {
  ServerMetrics server;
  server.CountRequest("api", "/api/sync/sync", 200);
  server.CountRefusal("/api/sync/sync", 1202);
  // 0.003 lies between the bounds 0.0025 and 0.005, so the checks below expect 0 in the lower
  // bucket and 1 in the upper.
  server.ObserveSync(0.003);
  server.ObserveCommit(0.0004);
  MetricsGauges gauges;
  gauges.apiConnections = 3;
  gauges.adminConnections = 1;
  // This flag decides whether the ledger figures appear on the page, and it is also what
  // pegfall_database_up reports.
  gauges.ledgerRead = true;
  gauges.players = 2;
  gauges.cents = 150;
  gauges.chips = 40;
  const Exposition read = ReadExposition(server.Page(gauges));
  EXPECT_EQ(read.At("pegfall_http_requests_total", {{"listener", "api"}, {"path", "/api/sync/sync"}, {"status", "200"}}), 1);
  EXPECT_EQ(read.At("pegfall_api_refusals_total", {{"path", "/api/sync/sync"}, {"code", "1202"}}), 1);
  EXPECT_EQ(read.At("pegfall_sync_seconds_bucket", {{"le", "0.005"}}), 1);
  EXPECT_EQ(read.At("pegfall_sync_seconds_bucket", {{"le", "0.0025"}}), 0);
  EXPECT_EQ(read.At("pegfall_db_commit_seconds_count"), 1);
  EXPECT_EQ(read.At("pegfall_open_connections", {{"listener", "api"}}), 3);
  EXPECT_EQ(read.At("pegfall_ledger_cents"), 150);
  EXPECT_EQ(read.At("pegfall_ledger_chips"), 40);
  EXPECT_EQ(read.At("pegfall_database_up"), 1);

  gauges.ledgerRead = false;  // the database did not answer: no ledger figures rather than zeros
  // The second page comes from the same ServerMetrics, with only the flag changed; the ledger
  // values are still set in `gauges` and must be left out all the same.
  const Exposition down = ReadExposition(server.Page(gauges));
  EXPECT_EQ(down.At("pegfall_database_up"), 0);
  // Looks for the type entry, not a sample, so the family's heading has to be gone along with its
  // figure.
  EXPECT_EQ(down.types.count("pegfall_ledger_cents"), 0u);
}

}  // namespace
}  // namespace pegfall::server::test
