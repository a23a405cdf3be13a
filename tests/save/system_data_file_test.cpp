// system.dat: the record's byte layout, the file, and what a shorter,
// damaged or foreign file does.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <unistd.h>

#include "common/bytes.h"
#include "save/system_data/system_data_file.h"
#include "tests/save/lzf_file.h"
#include "tests/save/scratch_game.h"

namespace tavok {
namespace {

using test::Pack;
using test::ReadBytes;
using test::ScratchGame;
using test::Unpack;
using test::WriteBytes;

// Starts from a default record and changes fields across it, including the first or last element
// of its arrays, so that a wrong offset or stride shows up. The tests rely on two calls giving
// equal records, and ChangedBytes must be edited together with this.
std::unique_ptr<SystemData> Changed() {
  auto d = std::make_unique<SystemData>();
  d->textSpeed = 9;
  d->holdClickSkip = 0;
  // Cleared first because the whole array is stored: any default text behind "Face" would differ
  // from the zeros in ChangedBytes.
  d->fontFace.fill(0);
  std::memcpy(d->fontFace.data(), "Face", 5);
  d->musicEnabled = 0;
  d->characterVoiceEnabled[63] = 0;
  d->characterVoiceVolume[0] = 10;
  d->screenEffect = 2;
  d->backlogInWindow = 1;
  d->globalVars[0] = -7;
  d->globalVars[1099] = 0x12345678;
  d->readFlags[0] = 0x80;
  d->readFlags[624999] = 0x01;
  d->lastSavePage = 3;
  d->lastSaveSlot = 9;
  d->voiceCutOnClick = 0;
  d->dropShadow = 1;
  return d;
}

// The same record built byte by byte at the stored offsets.
std::vector<uint8_t> ChangedBytes() {
  std::vector<uint8_t> b(kSystemDataSize, 0);
  // The cast stores negative values as two's complement: -7 becomes 0xFFFFFFF9.
  auto put = [&](size_t off, int32_t v) { StoreU32(&b[off], uint32_t(v)); };
  put(0x000, 9); put(0x004, 5); put(0x008, 5); put(0x00C, 1); put(0x010, 0); put(0x014, 0);
  std::memcpy(&b[0x018], "Face", 4);
  put(0x09C, 1); put(0x0A0, 1); put(0x0A4, 1); put(0x0A8, 0);
  for (int i = 0; i < 64; ++i) put(0x0AC + 4 * i, i == 63 ? 0 : 1);
  for (size_t off : {0x1AC, 0x1B0, 0x1B4, 0x1B8}) put(off, 4);
  for (int i = 0; i < 64; ++i) put(0x1BC + 4 * i, i == 0 ? 10 : 4);
  put(0x2C0, 2); put(0x2C4, 20); put(0x2D0, 2); put(0x2D4, 1);
  put(0x2D8, -7);
  // The last global lands at 0x2D8 + 4396 = 0x1404, directly before the read flags at 0x1408.
  put(0x2D8 + 4 * 1099, 0x12345678);
  b[0x1408] = 0x80;
  b[0x1408 + 624999] = 0x01;
  // The read flags end at 0x1408 + 625000 = 0x99D70, where these trailing words begin.
  put(0x99D70, 3); put(0x99D74, 9); put(0x99D78, 0); put(0x99D7C, 1);
  return b;
}

TEST(SystemDataFile, TheRecordHasItsStoredLayoutBothWays) {
  const auto d = Changed();
  // The 0xEE fill exposes bytes the serializer leaves unwritten, since the gaps between fields are
  // expected to be zero.
  std::vector<uint8_t> bytes(kSystemDataSize, 0xEE);
  SerializeSystemData(*d, std::span<uint8_t, kSystemDataSize>(bytes.data(), kSystemDataSize));
  const std::vector<uint8_t> expected = ChangedBytes();
  ASSERT_EQ(bytes.size(), expected.size());
  const auto diff = std::mismatch(bytes.begin(), bytes.end(), expected.begin());
  EXPECT_TRUE(diff.first == bytes.end()) << "first difference at 0x" << std::hex << (diff.first - bytes.begin());

  auto back = std::make_unique<SystemData>();
  ResetSystemData(*back);
  // Reads the hand-built bytes, not the serializer's output, so matching errors in the two
  // directions cannot cancel out.
  DeserializeSystemData(std::span<const uint8_t, kSystemDataSize>(expected.data(), kSystemDataSize), *back);
  EXPECT_EQ(std::memcmp(back.get(), d.get(), sizeof(SystemData)), 0);
}

TEST(SystemDataFile, AWrittenFileIsTheRecordInOneLzfBlockAndReadsBack) {
  ScratchGame game("sysdat_write");
  const auto d = Changed();
  ASSERT_TRUE(SaveSystemData(*d, game.game().string()));
  const std::vector<uint8_t> file = ReadBytes((game.game() / "system.dat").string());
  EXPECT_LT(file.size(), kSystemDataSize / 10);  // mostly zeros: LZF shrinks it a lot
  EXPECT_EQ(Unpack(file, kSystemDataSize), ChangedBytes());

  auto next = std::make_unique<SystemData>();  // the next start: defaults, then the file
  ASSERT_TRUE(LoadSystemData(*next, game.game().string()));
  EXPECT_EQ(std::memcmp(next.get(), d.get(), sizeof(SystemData)), 0);
  // Replacing leaves no temporary file behind.
  int entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(game.game())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST(SystemDataFile, AShorterFileReplacesOnlyItsLeadingBytes) {
  ScratchGame game("sysdat_short");
  std::vector<uint8_t> head = ChangedBytes();
  // 0x1408 is the first byte after globalVars[1099], so the cut falls exactly between two fields.
  head.resize(0x1408);  // settings and globals, no read flags and no trailing words
  WriteBytes((game.game() / "system.dat").string(), Pack(head));
  auto d = std::make_unique<SystemData>();
  // The full record holds 0 at this flag; a surviving 0x11 shows that the tail is neither
  // overwritten nor cleared.
  d->readFlags[5] = 0x11;
  ASSERT_TRUE(LoadSystemData(*d, game.game().string()));
  EXPECT_EQ(d->textSpeed, 9);
  EXPECT_EQ(d->globalVars[1099], 0x12345678);
  EXPECT_EQ(d->readFlags[0], 0);     // beyond the file: as it was
  EXPECT_EQ(d->readFlags[5], 0x11);
  EXPECT_EQ(d->lastSavePage, -1);
  EXPECT_EQ(d->voiceCutOnClick, 1);
}

TEST(SystemDataFile, AMissingDamagedOrForeignFileLeavesTheRecordAsItWas) {
  std::vector<uint8_t> longer = ChangedBytes();
  longer.resize(kSystemDataSize + 100, 7);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;  // empty with write false: no file at all
    bool write;
  };
  // In LZF, 0xE0 0xFF 0xFF is a back reference 8192 bytes behind an output that is still empty,
  // and 0x1F announces 32 literal bytes where two follow. Packing purely as literals costs one
  // control byte per 32 bytes, at most size / 32 + 1 extra, so + 2 is just over the limit.
  const Case cases[] = {
      {"missing", {}, false},
      {"empty", {}, true},
      {"back reference before the start", {0xE0, 0xFF, 0xFF, 0x41}, true},
      {"longer than the record", Pack(longer), true},
      {"cut off inside a literal run", {0x1F, 'a', 'b'}, true},
      {"larger than any packed record", std::vector<uint8_t>(kSystemDataSize + kSystemDataSize / 32 + 2, 0), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Built anew for each case, as its constructor empties the folder; a system.dat from an
    // earlier case would spoil "missing".
    ScratchGame game("sysdat_refused");
    if (c.write) WriteBytes((game.game() / "system.dat").string(), c.file);
    // Begins with non-default values, so a load that resets the record or keeps a partly decoded
    // one before failing is caught.
    auto d = Changed();
    auto before = Changed();
    EXPECT_FALSE(LoadSystemData(*d, game.game().string()));
    EXPECT_EQ(std::memcmp(d.get(), before.get(), sizeof(SystemData)), 0);
  }
}

TEST(SystemDataFile, AFailedWriteKeepsThePreviousFile) {
  ScratchGame game("sysdat_keep");
  const auto d = Changed();
  const std::string path = (game.game() / "system.dat").string();
  ASSERT_TRUE(SaveSystemData(*d, game.game().string()));
  const auto before = ReadBytes(path);
  // The temporary name is taken by a folder: the write cannot even start.
  std::filesystem::create_directory(path + ".tmp" + std::to_string(::getpid()));
  // A default record differs from the saved one, so the byte comparison below would notice if it
  // had replaced the file. The blocking folder must carry the exact temporary name the writer
  // uses, process id included, or the save would succeed.
  auto other = std::make_unique<SystemData>();
  EXPECT_FALSE(SaveSystemData(*other, game.game().string()));
  EXPECT_EQ(ReadBytes(path), before);
}

}  // namespace
}  // namespace tavok
