// Where each message's read bit lives in the system data, and the auto
// mode's wait limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "save/system_data.h"
#include "text/read_flags.h"
#include "text/reading_modes.h"

namespace tavok {
namespace {

// A scene takes 10000 bits, or 1250 bytes, and the bits of a byte run from the highest down: byte
// = scene * 1250 + id / 8, mask = 0x80 >> (id % 8). For 499/9999 that is 623750 + 1249 = 624999.
TEST(ReadFlags, BitOfTheFirstAndLastIdOfTheFirstAndLastScene) {
  struct Case {
    int32_t scene, id;
    int32_t byte;
    uint8_t mask;
  } cases[] = {
      {0, 0, 0, 0x80},     {0, 7, 0, 0x01},           {0, 8, 1, 0x80},
      {0, 9999, 1249, 0x01},  // 9999 mod 8 = 7: the lowest bit
      {1, 0, 1250, 0x80},  {499, 0, 623750, 0x80},    {499, 9999, 624999, 0x01},
  };
  for (const Case& c : cases) {
    // Fresh data for each case, so that the count of nonzero bytes below sees this mark alone. It
    // lives on the heap because the flags alone take 625000 bytes or more.
    auto data = std::make_unique<SystemData>();
    int32_t byte = -1;
    uint8_t mask = 0;
    ASSERT_TRUE(ReadFlagPosition(c.scene, c.id, byte, mask)) << c.scene << "/" << c.id;
    EXPECT_EQ(byte, c.byte) << c.scene << "/" << c.id;
    EXPECT_EQ(mask, c.mask) << c.scene << "/" << c.id;
    EXPECT_FALSE(IsRead(*data, c.scene, c.id));
    MarkRead(*data, c.scene, c.id);
    EXPECT_TRUE(IsRead(*data, c.scene, c.id));
    EXPECT_EQ(data->readFlags[size_t(c.byte)], c.mask) << "only this bit is set";
    EXPECT_EQ(std::count_if(data->readFlags.begin(), data->readFlags.end(), [](uint8_t b) { return b != 0; }), 1);
  }
}

TEST(ReadFlags, OutOfRangeIsUnreadAndNeverMarked) {
  auto data = std::make_unique<SystemData>();
  data->readFlags.fill(0xFF);  // every bit set: out of range still reads as unread
  // 500 and 10000 are the first scene and id past the end, -1 the last before the start.
  for (auto [scene, id] : {std::pair{-1, 0}, {500, 0}, {0, -1}, {0, 10000}, {-1, -1}}) {
    int32_t byte = 0;
    uint8_t mask = 0;
    EXPECT_FALSE(ReadFlagPosition(scene, id, byte, mask)) << scene << "/" << id;
    EXPECT_FALSE(IsRead(*data, scene, id)) << scene << "/" << id;
  }
  // With every bit already set a stray mark would not show, so marking is tried on zeros.
  data->readFlags.fill(0);
  for (auto [scene, id] : {std::pair{-1, 0}, {500, 0}, {0, -1}, {0, 10000}}) MarkRead(*data, scene, id);
  EXPECT_TRUE(std::all_of(data->readFlags.begin(), data->readFlags.end(), [](uint8_t b) { return b == 0; }));
}

// The expected values fit delay * rate * 0.7: 5 * 30 * 0.7 = 105, and 5 * 16 * 0.7 * 0.8 = 44.8.
TEST(AutoMode, WaitLimitAtBothFrameRates) {
  EXPECT_DOUBLE_EQ(AutoWaitLimit(5, 30, 0), 105.0);
  EXPECT_NEAR(AutoWaitLimit(5, 16, 1), 44.8, 1e-9);  // speed setting: 0.8 of the delay
  EXPECT_DOUBLE_EQ(AutoWaitLimit(0, 30, 0), 0.0);
  EXPECT_DOUBLE_EQ(AutoWaitLimit(10, 30, 2), 210.0);
}

}  // namespace
}  // namespace tavok
