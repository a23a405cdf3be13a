// Damaged games through the real engine: each must end by itself or at
// --max-frames with the status the start-up rules give, without a sanitizer
// report, and with a debug line naming what was wrong.
#include <gtest/gtest.h>

#include <random>

#include "damaged_game.h"
#include "graphics/nx/image_pack_writer.h"

namespace tavok::damaged {
namespace {

constexpr int kFrames = 20;

// Script file layout: u32 code offset at 2, u32 label bytes at 6, label
// records of 9 bytes (kind, u32 id, u32 offset) from 10, then u32 entry bytes
// and entry records of the same shape.
constexpr size_t kLabelBytesAt = 6, kLabels = 10;
size_t EntryField(const Bytes& script) { return kLabels + GetU32(script, kLabelBytesAt); }
uint32_t CodeOffset(const Bytes& script) { return GetU32(script, 2); }

// Image pack of one cell: u16 count, u32 unpacked size, u32 packed size, LZF.
constexpr size_t kCellUnpackedAt = 2, kCellLzfAt = 10;

// The bitmap inside the pack cannot be patched in place (it is compressed);
// these rebuild the pack from a patched bitmap.
Bytes PackWithHugeBitmap() {
  Bytes pixels(8 * 8 * 3, 0x55);
  Bytes bmp = nx::EncodeBitmapFile(8, 8, 24, pixels.data());
  PutU32(bmp, 18, 100000);  // width
  PutU32(bmp, 22, 100000);  // height
  return nx::BuildImagePack({bmp});
}

struct Damage {
  const char* name;
  void (*apply)(GameFiles&);
  int status;        // exit status
  const char* line;  // a debug-log line fragment naming the fault
};

const Damage kDamages[] = {
    {"SystemScriptCutInsideItsHeader", [](GameFiles& g) { g["system.msc"].resize(5); }, 2,
     "system.msc: header cut off"},
    {"SystemScriptLabelBytesAllOnes", [](GameFiles& g) { PutU32(g["system.msc"], kLabelBytesAt, 0xFFFFFFFF); }, 2,
     "past the end of the file"},
    {"SystemScriptCodeOffsetPastTheEnd",
     [](GameFiles& g) { PutU32(g["system.msc"], 2, uint32_t(g["system.msc"].size() + 100)); }, 2,
     "code offset"},
    {"SceneLabelIdOutOfRange", [](GameFiles& g) { PutU32(g["scene1.msc"], kLabels + 1, 4097); }, 0,
     "label id 4097 outside 1..2048"},
    {"SceneLabelIdZero", [](GameFiles& g) { PutU32(g["scene1.msc"], kLabels + 1, 0); }, 0,
     "label id 0 outside 1..2048"},
    {"SceneEntryIdOutOfRange",
     [](GameFiles& g) {
       Bytes& s = g["scene1.msc"];
       PutU32(s, EntryField(s) + 4 + 1, 0xFFFFFFFF);
     },
     0, "entry id 4294967295 outside 1..2048"},
    {"SceneEntryBytesAllOnes",
     [](GameFiles& g) {
       Bytes& s = g["scene1.msc"];
       PutU32(s, EntryField(s), 0xFFFFFFFF);
     },
     0, "entry table past the end of the file"},
    {"SceneCutInsideAStringOperand",
     [](GameFiles& g) {
       Bytes& s = g["scene1.msc"];
       s.resize(CodeOffset(s) + 9);  // inside the picture name of lay.load
     },
     0, "command cut off by the end of the code"},
    {"SystemScriptOf3GiBMostlyHoles", [](GameFiles& g) { g.sparseSize["system.msc"] = 3ull << 30; }, 2,
     "more than the 67108864 such a file may have"},
    {"PictureOf1GiBMostlyHoles", [](GameFiles& g) { g.sparseSize["pic.mgr"] = 1ull << 30; }, 0,
     "more than the 268435456 such a file may have"},
    {"PictureClaims100000By100000Pixels", [](GameFiles& g) { g["pic.mgr"] = PackWithHugeBitmap(); }, 0,
     "bitmap of"},
    {"LzfOverrunsItsCell", [](GameFiles& g) { PutU32(g["pic.mgr"], kCellUnpackedAt, 16); }, 0,
     "is damaged or overruns"},
    {"LzfBackReferenceBeforeTheStart",
     [](GameFiles& g) {
       Bytes& p = g["pic.mgr"];
       p.at(kCellLzfAt) = 0xE0;  // a long back reference as the first instruction
       p.at(kCellLzfAt + 1) = 0xFF;
       p.at(kCellLzfAt + 2) = 0xFF;
     },
     0, "is damaged or overruns"},
    {"PackCellCountAllOnes",
     [](GameFiles& g) {
       Bytes& p = g["pic.mgr"];
       p.at(0) = 0xFF;
       p.at(1) = 0xFF;
     },
     0, "is not an image pack"},
    {"WaveDataChunkLies", [](GameFiles& g) { PutU32(g["se.wav"], 40, 0x7FFFFFF0); }, 0, "data chunk claims"},
    {"WaveFormatChunkLies", [](GameFiles& g) { PutU32(g["se.wav"], 16, 0xFFFFFFF0); }, 0, "wave: no data chunk"},
    {"WaveRiffSizeZeroAndCut", [](GameFiles& g) {
       PutU32(g["se.wav"], 4, 0);
       g["se.wav"].resize(30);
     }, 0, "reader could not open the data"},
    {"GameScriptLoopsWithoutEverWaiting", [](GameFiles& g) { g["game.msc"] = Assemble("top:\n    jump top\n"); }, 0,
     "commands in one turn"},
    {"GameScriptLoopsOverLoadsWithoutEverWaiting",
     [](GameFiles& g) {
       g["game.msc"] = Assemble(
           "top:\n    lay.load 1, \"Scenario\\pic.mgr\"\n    snd.load 1, \"Scenario\\se.wav\"\n    jump top\n");
     },
     0, "commands in one turn"},
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedGame : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedGame, EndsWithItsStatusAndNamesTheFault) {
  ASSERT_TRUE(e2e::EngineExists());
  GameFiles game = GoodGame();
  GetParam().apply(game);
  Outcome r = RunDamaged(game, kFrames);
  EXPECT_EQ(SanitizerReport(r.log), "");
  EXPECT_EQ(r.exitStatus, GetParam().status) << r.log;
  EXPECT_NE(r.log.find(GetParam().line), std::string::npos) << "no line with \"" << GetParam().line << "\":\n"
                                                             << r.log;
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedGame, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// The good game itself runs clean: what the damaged cases are measured against.
TEST(GoodGame, RunsToTheEndWithoutFaults) {
  ASSERT_TRUE(e2e::EngineExists());
  Outcome r = RunDamaged(GoodGame(), kFrames);
  EXPECT_EQ(SanitizerReport(r.log), "");
  EXPECT_EQ(r.exitStatus, 0) << r.log;
  EXPECT_EQ(r.log.find("refused"), std::string::npos) << r.log;
  EXPECT_NE(r.log.find("scene1.msc loaded into T7"), std::string::npos) << r.log;
}

// Archives with bad indexes: the archive is refused with a line saying why,
// and the game, whose files were only in it, fails start-up.
struct ArchiveDamage {
  const char* name;
  void (*apply)(Bytes&);
  const char* line;
  uint64_t sparseSize = 0;  // the archive grown to this size, all holes
};

const ArchiveDamage kArchiveDamages[] = {
    {"EntryCountAllOnes", [](Bytes& a) { PutU32(a, 4, 0xFFFFFFFF); }, "damaged"},
    {"IndexOffsetPastTheEnd", [](Bytes& a) { PutU32(a, 0, uint32_t(a.size() + 1)); }, "damaged"},
    {"CutInsideTheIndex", [](Bytes& a) { a.resize(a.size() - 7); }, "damaged"},
    {"EveryEntryPointsPastTheEnd",
     [](Bytes& a) {
       const uint32_t index = GetU32(a, 0), count = GetU32(a, 4);
       for (uint32_t i = 0; i < count; ++i) PutU32(a, index + i * 40 + 32, 0xFFFFFF00 ^ 0x5A5A5A5A);
     },
     "system"},
    // 53,687,091 entries fit a 2 GiB file exactly; reading them took 4 GB.
    {"TwoGiBOfHolesClaiming53687091Entries",
     [](Bytes& a) {
       PutU32(a, 0, 8);
       PutU32(a, 4, 53687091);
     },
     "more than the 1048576 an archive may hold", 8 + 53687091ull * 40},
};

void PrintTo(const ArchiveDamage& d, std::ostream* os) { *os << d.name; }

class DamagedArchive : public ::testing::TestWithParam<ArchiveDamage> {};

TEST_P(DamagedArchive, IsRefusedAndStartUpFails) {
  ASSERT_TRUE(e2e::EngineExists());
  GameFiles game = GoodGame();
  if (GetParam().sparseSize) game.sparseSize["Scenario.mpk"] = GetParam().sparseSize;
  Outcome r = RunDamaged(game, kFrames, true, GetParam().apply);
  EXPECT_EQ(SanitizerReport(r.log), "");
  EXPECT_EQ(r.exitStatus, 2) << r.log;
  EXPECT_NE(r.log.find(GetParam().line), std::string::npos) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Index, DamagedArchive, ::testing::ValuesIn(kArchiveDamages),
                         [](const auto& info) { return std::string(info.param.name); });

// Random bit flips (fixed seeds) in the scene, the picture and the sound: the
// run still ends at --max-frames or by a quit command, without a report.
TEST(BitFlippedGame, EveryVariantEndsCleanly) {
  ASSERT_TRUE(e2e::EngineExists());
  const GameFiles good = GoodGame();
  std::mt19937 rng(20261220);
  for (int variant = 0; variant < 12; ++variant) {
    GameFiles game = good;
    const char* file = variant % 3 == 0 ? "scene1.msc" : variant % 3 == 1 ? "pic.mgr" : "se.wav";
    Bytes& b = game[file];
    ASSERT_FALSE(b.empty()) << file;
    for (int flip = 0; flip < 1 + variant % 4; ++flip) b[rng() % b.size()] ^= uint8_t(1u << (rng() % 8));
    Outcome r = RunDamaged(game, kFrames);
    EXPECT_EQ(SanitizerReport(r.log), "") << "variant " << variant << " of " << file;
    EXPECT_EQ(r.exitStatus, 0) << "variant " << variant << " of " << file << "\n" << r.log;
  }
}

}  // namespace
}  // namespace tavok::damaged
