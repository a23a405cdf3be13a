// The settings of a first start, and resetting them.
#include <gtest/gtest.h>

#include <cstring>

#include "save/system_data.h"

namespace tavok {
namespace {

// Shared by both tests, so a new object and a reset one are held to the same values.
void ExpectDefaults(const SystemData& d) {
  EXPECT_EQ(d.textSpeed, 5);
  EXPECT_EQ(d.autoCharSpeed, 5);
  EXPECT_EQ(d.autoLineSpeed, 5);
  EXPECT_EQ(d.skipReadOnly, 1);
  EXPECT_EQ(d.holdClickSkip, 1);
  // Compares 14 bytes: the 13 of the name and its terminating zero, so a longer name with the same
  // start fails.
  EXPECT_EQ(std::memcmp(d.fontFace.data(), "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e", 14), 0);
  for (int v : {d.masterVolume, d.voiceVolume, d.effectVolume, d.musicVolume}) EXPECT_EQ(v, 4);
  for (int v : d.characterVoiceVolume) EXPECT_EQ(v, 4);
  for (int v : d.characterVoiceEnabled) EXPECT_EQ(v, 1);
  EXPECT_EQ(d.windowTransparency, 20);
  EXPECT_EQ(d.rightClickFunction, 0);
  EXPECT_EQ(d.middleClickFunction, 2);
  EXPECT_EQ(d.lastSavePage, -1);
  EXPECT_EQ(d.lastSaveSlot, -1);
  EXPECT_EQ(d.voiceCutOnClick, 1);
  EXPECT_EQ(d.screenEffect, 0);
  EXPECT_EQ(d.globalVars[0], 0);
}

TEST(SystemData, AFirstStartHasTheDefaults) {
  auto d = std::make_unique<SystemData>();
  ExpectDefaults(*d);
}

TEST(SystemData, ResetRestoresTheDefaultsAndClearsTheRest) {
  auto d = std::make_unique<SystemData>();
  d->textSpeed = 0;
  // High indexes show that the reset reaches far into the big arrays, not just their first
  // elements.
  d->globalVars[1099] = 9;
  d->readFlags[624999] = 0xFF;
  // Leaves no zero byte, so the check of byte 127 proves that the space behind the name is cleared
  // too.
  d->fontFace.fill('x');
  ResetSystemData(*d);
  ExpectDefaults(*d);
  EXPECT_EQ(d->globalVars[1099], 0);
  EXPECT_EQ(d->readFlags[624999], 0);
  EXPECT_EQ(d->fontFace[127], 0);
}

}  // namespace
}  // namespace tavok
