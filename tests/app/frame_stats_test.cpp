// The --frame-stats summary: the flag, the quantiles, the late count and the slow ticks.
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app/frame_stats.h"

namespace tavok {
namespace {

TEST(FrameStats, QuantilesByNearestRankAndLateTicks) {
  FrameStats stats;
  EXPECT_EQ(stats.Quantile(0.5), 0.0);  // no ticks yet
  // 100 ticks of 1..100 ms against a 16.7 ms period: 84 are late.
  for (int i = 100; i >= 1; --i) stats.Add(double(i), 16.666666);
  EXPECT_EQ(stats.Ticks(), 100u);
  EXPECT_EQ(stats.Late(), 84u);
  EXPECT_EQ(stats.Quantile(0.5), 50.0);
  EXPECT_EQ(stats.Quantile(0.99), 99.0);
  EXPECT_EQ(stats.Quantile(1.0), 100.0);
  EXPECT_EQ(stats.Quantile(0.0), 1.0);
  EXPECT_EQ(stats.Summary(16.666666),
            "frame stats: 100 ticks, 84 late (over 16.7 ms); tick time p50 50.00 ms, p99 99.00 ms, max 100.00 ms");
}

TEST(FrameStats, OneTickIsEveryQuantile) {
  FrameStats stats;
  stats.Add(2.5, 62.5);
  EXPECT_EQ(stats.Late(), 0u);
  for (double q : {0.0, 0.5, 0.99, 1.0}) EXPECT_EQ(stats.Quantile(q), 2.5) << q;
}

TEST(FrameStats, SlowTicksListsEveryTickOverTheThresholdByNumber) {
  FrameStats stats;
  EXPECT_EQ(stats.SlowTicks(3.0), "slow ticks over 3.00 ms: none");
  for (double ms : {48.1, 0.2, 3.0, 3.01, 0.0, 7.25}) stats.Add(ms, 16.666666);
  // A tick of exactly the threshold is not over it; ticks count from 1.
  EXPECT_EQ(stats.SlowTicks(3.0), "slow ticks over 3.00 ms: 1 (48.10), 4 (3.01), 6 (7.25)");
}

TEST(FrameStats, TheFlagTakesNoValue) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--frame-stats", "--headless"}, cl, &error)) << error;
  EXPECT_TRUE(cl.frameStats);
  CommandLine off;
  ASSERT_TRUE(ParseCommandLine({"--headless"}, off, &error));
  EXPECT_FALSE(off.frameStats);
  EXPECT_FALSE(ParseCommandLine({"--frame-stats=1"}, cl, &error));
  EXPECT_NE(error.find("takes no value"), std::string::npos) << error;
}

}  // namespace
}  // namespace tavok
