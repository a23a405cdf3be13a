// The stored layout of a layer record and a draw request.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>

#include "common/bytes.h"
#include "graphics/display/layer_slot_io.h"

namespace tavok {
namespace {

// Pins the byte layout of the stored records, so that reordering a field in the struct or in the
// serializer shows up as a failure. A record filled with distinct values is serialized and read at
// literal offsets, then read back into a fresh slot and serialized again to compare the bytes.
// Doubles are joined here from two 32-bit halves, low half first, and compared bit for bit.
// Pictures and packs belong to the running slot and leave no pointer in the record.
double F64At(const uint8_t* p) {
  return std::bit_cast<double>(uint64_t(LoadU32(p)) | (uint64_t(LoadU32(p + 4)) << 32));
}

// Every field gets a value of its own so that a misplaced field shows.
LayerSlot Distinct() {
  LayerSlot s;
  s.group = 2;
  // The pack and both surfaces are really allocated, so the zeros expected at 0x004, 0x40C and
  // 0x574 show that no pointer is written; with null ones the check would prove nothing.
  s.pack = std::make_shared<const ResourceBytes>(std::vector<uint8_t>{1, 2, 3});
  s.cellCount = 3;
  // 256 entries of four bytes run from 0x00C to 0x408, so the last one holds 0x1000 + 255 =
  // 0x10FF.
  for (size_t i = 0; i < s.cellOffsets.size(); ++i) s.cellOffsets[i] = 0x1000u + uint32_t(i);
  s.surface = std::make_unique<CNxSurface>(32);
  s.reloadPending = 1;
  SetLayerName(s.name, "bg\\sky.mgr", 10);
  s.cellSet = 11; s.cell = 12;
  s.positionSet = 13; s.x = -14; s.y = 15;
  s.visibleSet = 16; s.visible = 17;
  s.sourceRectSet = 18; s.sourceRect = {19, 20, 21, 22};
  s.rotationSet = 23; s.rotation = 24.5;
  s.scaleSet = 25; s.scaleX = 26.25; s.scaleY = 27.75;
  s.opacitySet = 28; s.opacity = 0.29;
  s.blurSet = 30; s.blur = 0.31;
  s.textSet = 32; s.textX = 33; s.textY = 34; s.textSize = 35; s.textColour = 36; s.textShadow = 37;
  SetLayerName(s.text, "hello", 5);
  s.linked = 38; s.parent = 39;
  s.maskActive = 40;
  SetLayerName(s.maskName, "mask.mgr", 8);
  s.maskSurface = std::make_unique<CNxSurface>(8);
  s.maskCell = 41; s.maskCounter = 42; s.maskFirst = 43; s.maskLast = 44; s.maskFramesPerStep = 45; s.maskLoop = 46;
  s.waveSet = 47; s.wavePhase = 48; s.waveAmplitude = 49; s.waveSpeed = 50;
  s.arc = 0.51; s.easing = -0.52;
  s.moveActive = 53; s.moveCounter = 54; s.moveStartX = 55; s.moveStartY = 56; s.moveTargetX = 57;
  s.moveTargetY = 58; s.moveFrames = 59; s.moveDeltaX = 60; s.moveDeltaY = 61;
  s.rectActive = 62; s.rectCounter = 63;
  s.rectStart = {64, 65, 66, 67}; s.rectTarget = {68, 69, 70, 71};
  s.rectFrames = 72; s.rectDelta = {73, 74, 75, 76};
  // Filled in member order, so this line depends on the order of the struct. The integer 81 lies
  // at 0x628 and the double 82.5 at 0x630, which leaves a gap at 0x62C that must read as zero;
  // fade and blurAnim have the same shape.
  s.rotate = {77, 78, 79.5, 80.5, 81, 82.5};
  s.scaleActive = 83; s.scaleCounter = 84;
  s.scaleStartX = 85.5; s.scaleStartY = 86.5; s.scaleTargetX = 87.5; s.scaleTargetY = 88.5;
  s.scaleFrames = 89; s.scaleDeltaX = 90.5; s.scaleDeltaY = 91.5;
  s.fade = {92, 93, 0.94, 0.95, 96, 0.97};
  s.blurAnim = {98, 99, 0.100, 0.101, 102, 0.103};
  s.cellAnimActive = 104; s.cellAnimCounter = 105; s.cellAnimFirst = 106; s.cellAnimLast = 107;
  s.cellAnimFramesPerStep = 108; s.cellAnimLoop = 109;
  s.blendModeSet = 110; s.blendMode = 5;
  return s;
}

TEST(LayerSlotRecord, FieldsLieAtTheirFixedOffsets) {
  LayerSlot s = Distinct();
  std::array<uint8_t, kLayerSlotRecordSize> rec;
  // Filled with a value that is not zero, so a byte the serializer skips stays 0xCC and fails the
  // checks on gaps and padding.
  rec.fill(0xCC);
  SerializeLayerSlot(s, rec);
  const uint8_t* p = rec.data();
  struct I32Field { size_t off; int32_t value; };
  // Mostly the first and last field of each run, which is enough to catch a shift; the values
  // differ, so a swap shows too. 0x48C is the gap that puts the double after it on a multiple of
  // eight.
  for (I32Field f : {I32Field{0x000, 2}, {0x004, 0}, {0x008, 3}, {0x00C, 0x1000}, {0x408, 0x10FF},
                     {0x40C, 0}, {0x410, 0}, {0x414, 1}, {0x458, 11}, {0x45C, 12}, {0x460, 13},
                     {0x464, -14}, {0x468, 15}, {0x46C, 16}, {0x470, 17}, {0x474, 18}, {0x478, 19},
                     {0x484, 22}, {0x488, 23}, {0x48C, 0}, {0x498, 25}, {0x4B0, 28}, {0x4C0, 30},
                     {0x4D0, 32}, {0x4E4, 37}, {0x528, 38}, {0x52C, 39}, {0x530, 40}, {0x574, 0},
                     {0x578, 41}, {0x58C, 46}, {0x590, 47}, {0x59C, 50}, {0x5B0, 53}, {0x5D0, 61},
                     {0x5D4, 62}, {0x5D8, 63}, {0x5DC, 64}, {0x5EC, 68}, {0x5FC, 72}, {0x600, 73},
                     {0x60C, 76}, {0x610, 77}, {0x614, 78}, {0x628, 81}, {0x62C, 0}, {0x638, 83},
                     {0x63C, 84}, {0x660, 89}, {0x678, 92}, {0x67C, 93}, {0x690, 96}, {0x6A0, 98},
                     {0x6A4, 99}, {0x6B8, 102}, {0x6C8, 104}, {0x6DC, 109}, {0x6E0, 110}}) {
    EXPECT_EQ(LoadI32(p + f.off), f.value) << std::hex << "offset 0x" << f.off;
  }
  struct F64Field { size_t off; double value; };
  // Exact comparison is right even for 0.29, because the bits are copied and nothing is
  // calculated.
  for (F64Field f : {F64Field{0x490, 24.5}, {0x4A0, 26.25}, {0x4A8, 27.75}, {0x4B8, 0.29}, {0x4C8, 0.31},
                     {0x5A0, 0.51}, {0x5A8, -0.52}, {0x618, 79.5}, {0x620, 80.5}, {0x630, 82.5},
                     {0x640, 85.5}, {0x658, 88.5}, {0x668, 90.5}, {0x670, 91.5}, {0x680, 0.94},
                     {0x688, 0.95}, {0x698, 0.97}, {0x6A8, 0.100}, {0x6B0, 0.101}, {0x6C0, 0.103}}) {
    EXPECT_EQ(F64At(p + f.off), f.value) << std::hex << "offset 0x" << f.off;
  }
  // The length counts the terminator: ten characters and a zero. Each text field takes 64 bytes,
  // here 0x418 up to 0x458.
  EXPECT_EQ(std::memcmp(p + 0x418, "bg\\sky.mgr\0", 11), 0);
  EXPECT_EQ(std::memcmp(p + 0x4E8, "hello\0", 6), 0);
  EXPECT_EQ(std::memcmp(p + 0x534, "mask.mgr\0", 9), 0);
  // The blend mode is a single byte; the three after it are padding.
  EXPECT_EQ(p[0x6E4], 5);
  EXPECT_EQ(p[0x6E5], 0);  // padding is zero, not left over
  EXPECT_EQ(p[0x6E7], 0);
}

TEST(LayerSlotRecord, ReadingARecordBackRestoresEveryValue) {
  LayerSlot s = Distinct();
  // Neither array is initialised, so the final comparison also relies on the serializer writing
  // every byte, padding included.
  std::array<uint8_t, kLayerSlotRecordSize> rec, again;
  SerializeLayerSlot(s, rec);
  LayerSlot back;
  DeserializeLayerSlot(rec, back);
  EXPECT_FALSE(back.pack);  // owned objects are not stored
  EXPECT_EQ(back.surface, nullptr);
  SerializeLayerSlot(back, again);
  EXPECT_EQ(rec, again);
}

TEST(LayerSlotRecord, AStoredNameIsAlwaysTerminated) {
  std::array<uint8_t, kLayerSlotRecordSize> rec;
  // No zero anywhere, so the name has no end of its own. The reader must put one in the last of
  // the 64 bytes, keeping 63 characters; without it strlen would run on past the field.
  rec.fill('A');
  LayerSlot back;
  DeserializeLayerSlot(rec, back);
  EXPECT_EQ(back.name[63], 0);
  EXPECT_EQ(std::strlen(back.name.data()), 63u);
}

TEST(DrawRequestRecord, FieldsLieAtTheirFixedOffsets) {
  DrawRequest r;
  r.layer = 7;
  SetLayerName(r.name, "face.mgr", 8);
  r.x = -3; r.y = 4; r.scaleX = 50; r.scaleY = 200;
  std::array<uint8_t, kDrawRequestRecordSize> rec;
  SerializeDrawRequest(r, rec);
  // Same scheme as the layer record: the name takes bytes 4 to 67, so x follows at 4 + 64 = 68.
  // The layer number is stored as it is, with no shift between counting from 0 and from 1.
  EXPECT_EQ(LoadI32(&rec[0]), 7);
  EXPECT_EQ(std::memcmp(&rec[4], "face.mgr\0", 9), 0);
  EXPECT_EQ(LoadI32(&rec[68]), -3);
  EXPECT_EQ(LoadI32(&rec[72]), 4);
  EXPECT_EQ(LoadI32(&rec[76]), 50);
  EXPECT_EQ(LoadI32(&rec[80]), 200);
  DrawRequest back;
  DeserializeDrawRequest(rec, back);
  EXPECT_EQ(back.scaleY, 200);
  EXPECT_STREQ(back.name.data(), "face.mgr");
}

}  // namespace
}  // namespace tavok
