/*
 * Captures log output through a sink to check level filtering and printf-style formatting, then
 * checks which texts ParseLevel accepts. Level and sink are process-wide settings.
 */
#include "common/log.h"

#include <gtest/gtest.h>

#include <vector>

using tavok::log::Level;

TEST(Log, LevelFiltersAndSinkReceivesFormattedLine) {
  std::vector<std::string> lines;
  tavok::log::SetSink([&](Level, const std::string& line) { lines.push_back(line); });
  tavok::log::SetLevel(Level::Warn);
  TV_DEBUG("script", "hidden %d", 1);
  TV_WARN("archive", "cannot open %s at offset %u", "bg.mgr", 40u);
  tavok::log::SetLevel(Level::Off);
  TV_ERROR("archive", "off means nothing");
  // The sink holds the vector by reference, so it has to be replaced before the vector goes out of
  // scope.
  tavok::log::SetSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "tavok: warn archive: cannot open bg.mgr at offset 40");
}

TEST(Log, ParseLevelAcceptsNamesAndDigits) {
  Level level{};
  EXPECT_TRUE(tavok::log::ParseLevel("trace", level));
  EXPECT_EQ(level, Level::Trace);
  EXPECT_TRUE(tavok::log::ParseLevel("2", level));
  EXPECT_EQ(level, Level::Warn);
  EXPECT_FALSE(tavok::log::ParseLevel("loud", level));
  EXPECT_FALSE(tavok::log::ParseLevel("", level));
}
