// The saved game's record: what a save of a known state holds at which
// offset, what a load takes back, and which records are refused untouched.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "save/game/save_record.h"
#include "save/game/thumbnail.h"
#include "script/hooks/hook_registry.h"
#include "tests/save/lzf_file.h"
#include "tests/save/save_fixture.h"

namespace tavok {
namespace {

namespace off = save_offset;
using test::Pack;
using test::ReadBytes;
using test::Unpack;
using test::WriteBytes;

int32_t I32At(const std::vector<uint8_t>& r, size_t offset) { return LoadI32(&r[offset]); }
std::string StrAt(const std::vector<uint8_t>& r, size_t offset) { return reinterpret_cast<const char*>(&r[offset]); }

template <size_t N>
void Put(std::array<char, N>& out, const char* text) {
  out.fill(0);
  std::memcpy(out.data(), text, std::strlen(text));
}

// A state touching every part of the record, with values that differ.
void KnownState(EngineContext& ctx) {
  ScriptConfig& c = ctx.script.config;
  c.currentScene = 7;
  Put(c.sceneTitle, "Chapter");
  Put(c.sceneSubtitle, "Rain");
  Put(ctx.script.scriptNames[kSceneThread], "Scenario\\s1.msc");
  Put(ctx.script.scriptNames[2], "Scenario\\game.msc");
  Put(c.windowTitle, "Window");
  ScriptThread& t7 = ctx.script.threads[kSceneThread];
  t7.running = 1;
  t7.waiting = 1;
  t7.cursor = 0x1234;
  t7.codeSize = 0x2000;
  t7.labels[0] = 0x10;
  t7.labels[2047] = 0x1FF0;
  t7.returnCount = 2;
  t7.returnStack = {0x100, 0x200};
  t7.waitClick = 1;
  ctx.modes.messageActive = 1;
  Put(ctx.text.message.displayText, "Hello");
  ctx.text.message.messageId = 42;
  LayerSlot& bg = ctx.display.layers[0];
  bg.group = 1;
  Put(bg.name, "Scenario\\bg.mgr");
  bg.x = 5;
  bg.cell = 3;
  ctx.display.layers[1].group = 2;  // an overlay layer: not stored
  Put(ctx.display.layers[1].name, "Scenario\\frame.mgr");
  ctx.display.drawHistory[1].layer = 0;
  Put(ctx.display.drawHistory[1].name, "Scenario\\stamp.mgr");
  ctx.display.drawHistory[1].scaleX = 50;
  ctx.display.filterKind = 2;
  SoundSystem& s = ctx.soundSystem;
  Put(s.channelNames[1], "Scenario\\bgm.ogg");
  s.channelOn[1] = 1;
  s.channelLoop[1] = 1;
  Put(s.channelNames[4], "Scenario\\rain.wav");
  s.channelLoop[4] = 1;
  s.voiceQueueCount = 2;
  Put(s.voiceQueue[0], "v1.ogg");
  Put(s.voiceQueue[1], "v2.ogg");
  ParallelSlot& slot = ctx.script.parallelSlots[2];
  slot.active = 1;
  slot.loop = 1;
  slot.entry = 4;
  slot.thread.cursor = 0x80;
  slot.layerMarks[3] = 1;
  ctx.script.sceneVars[0] = 11;
  ctx.script.sceneVars[1099] = 22;
  ctx.script.sceneVars[1100] = 33;  // variable 1101 is not part of a save
  ctx.text.novel.count = 3;         // novel mode is off: the page is not stored
  Put(ctx.text.novel.texts[0], "page text");
  ctx.text.window.centerLines = 1;
  ctx.saves.thumbnailPixels[0] = 0xAB;
  ctx.saves.thumbnailPixels[kThumbnailPixelsSize - 1] = 0xCD;
}

constexpr int64_t kTime = 0x0000000112345678;

std::vector<uint8_t> Build(const EngineContext& ctx) {
  std::vector<uint8_t> r(kSaveRecordSize, 0xEE);
  BuildSaveRecord(ctx, kTime, std::span<uint8_t, kSaveRecordSize>(r.data(), kSaveRecordSize));
  return r;
}

TEST(SaveRecord, ASaveOfAKnownStateHoldsItAtTheStatedOffsets) {
  auto ctx = std::make_unique<EngineContext>();
  KnownState(*ctx);
  const std::vector<uint8_t> r = Build(*ctx);
  EXPECT_EQ(I32At(r, 0), 0x12345678);
  EXPECT_EQ(I32At(r, 4), 1);
  EXPECT_EQ(I32At(r, off::kCurrentScene), 7);
  EXPECT_EQ(StrAt(r, 0x0C), "Chapter");
  EXPECT_EQ(StrAt(r, 0x70), "Rain");
  EXPECT_EQ(StrAt(r, 0xD4), "Scenario\\s1.msc");
  // The scene thread, byte for byte: running, waiting, clickSkips, cursor,
  // size, labels, the code pointer as 0, waitFrames, the return stack, waits.
  const size_t t = 0x138;
  EXPECT_EQ(I32At(r, t + 0), 1);
  EXPECT_EQ(I32At(r, t + 4), 1);
  EXPECT_EQ(I32At(r, t + 0xC), 0x1234);
  EXPECT_EQ(I32At(r, t + 0x10), 0x2000);
  EXPECT_EQ(I32At(r, t + 0x14), 0x10);
  EXPECT_EQ(I32At(r, t + 0x14 + 4 * 2047), 0x1FF0);
  EXPECT_EQ(I32At(r, t + 0x2014), 0);
  EXPECT_EQ(I32At(r, t + 0x201C), 2);
  EXPECT_EQ(I32At(r, t + 0x2020), 0x100);
  EXPECT_EQ(I32At(r, t + 0x2024), 0x200);
  EXPECT_EQ(I32At(r, t + 0x2048), 1);  // waitClick, the record's last word
  EXPECT_EQ(I32At(r, 0x2184), 42);
  EXPECT_EQ(StrAt(r, 0x2188), "Hello");
  EXPECT_EQ(I32At(r, off::kSummaryFlag), 0);
  // Layer 1 (main group) with its references dropped and every request set.
  const size_t l1 = 0x2288;
  EXPECT_EQ(I32At(r, l1), 1);
  EXPECT_EQ(StrAt(r, l1 + 0x418), "Scenario\\bg.mgr");
  EXPECT_EQ(I32At(r, l1 + 0x464), 5);
  for (size_t w : {0x004, 0x40C, 0x410, 0x574}) EXPECT_EQ(I32At(r, l1 + w), 0) << std::hex << w;
  for (size_t w : {0x414, 0x458, 0x460, 0x46C, 0x474, 0x488, 0x498, 0x4B0, 0x4C0, 0x4D0, 0x590, 0x6E0})
    EXPECT_EQ(I32At(r, l1 + w), 1) << std::hex << w;
  EXPECT_EQ(I32At(r, l1 + 0x530), 0);  // no mask: none to reload
  // Layer 2 is an overlay layer: its record stays zero.
  const size_t l2 = l1 + 1768;
  EXPECT_TRUE(std::all_of(&r[l2], &r[l2 + 1768], [](uint8_t b) { return b == 0; }));
  // Draw requests keep their index; free entries stay zero.
  EXPECT_TRUE(std::all_of(&r[0x87F78], &r[0x87F78 + 84], [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(StrAt(r, 0x87F78 + 84 + 4), "Scenario\\stamp.mgr");
  EXPECT_EQ(I32At(r, 0x87F78 + 84 + 76), 50);
  EXPECT_EQ(I32At(r, 0x8E1E8), 0);
  EXPECT_EQ(I32At(r, 0x8E1EC), 2);
  EXPECT_EQ(StrAt(r, 0x8E1F0 + 32), "Scenario\\bgm.ogg");
  EXPECT_EQ(StrAt(r, 0x8E1F0 + 4 * 32), "Scenario\\rain.wav");
  EXPECT_EQ(I32At(r, 0x8E3F0 + 4), 1);
  EXPECT_EQ(I32At(r, 0x8E430 + 4), 1);
  EXPECT_EQ(I32At(r, 0x8E430 + 16), 1);
  // Thumbnail header and pixels.
  EXPECT_EQ(I32At(r, 0x8E470), 40);
  EXPECT_EQ(I32At(r, 0x8E474), 80);
  EXPECT_EQ(I32At(r, 0x8E478), 60);
  EXPECT_EQ(LoadU16(&r[0x8E47C]), 1);
  EXPECT_EQ(LoadU16(&r[0x8E47E]), 24);
  EXPECT_EQ(r[0x8E49C], 0xAB);
  EXPECT_EQ(r[0x91CDB], 0xCD);
  // Parallel slot 3, and the layer marks of the last active slot.
  EXPECT_EQ(I32At(r, 0x91CDC + 8), 1);
  EXPECT_EQ(I32At(r, 0x91CFC + 8), 1);
  EXPECT_EQ(I32At(r, 0x91D3C + 8), 4);
  EXPECT_EQ(I32At(r, 0x91D5C + 8), 0x80);
  EXPECT_EQ(I32At(r, 0x91D7C + 12), 1);
  EXPECT_EQ(I32At(r, 0x92254), 11);
  EXPECT_EQ(I32At(r, 0x92254 + 4 * 1099), 22);
  EXPECT_EQ(I32At(r, 0x92254 + 4 * 1100), 0);  // the first hook word, not variable 1101
  EXPECT_EQ(StrAt(r, 0x94BC0), "Scenario\\game.msc");
  EXPECT_EQ(I32At(r, 0x94C24), 2);
  EXPECT_EQ(StrAt(r, 0x94C28 + 32), "v2.ogg");
  EXPECT_EQ(I32At(r, 0x94D68), 0);
  EXPECT_EQ(r[0x9B0A4], 0);
  EXPECT_EQ(StrAt(r, 0xA73F4), "Window");
  EXPECT_EQ(I32At(r, 0xA74F0), 1);
  EXPECT_EQ(I32At(r, 0xA74F4), 0);
}

TEST(SaveRecord, WithoutARunningSceneTheSummaryIsStoredAndMarked) {
  auto ctx = std::make_unique<EngineContext>();
  KnownState(*ctx);
  ctx->script.threads[kSceneThread].running = 0;
  ctx->display.saveSummary = "\x81\x45picture_r";
  const std::vector<uint8_t> r = Build(*ctx);
  EXPECT_EQ(StrAt(r, 0x2188), "\x81\x45picture_r");
  EXPECT_EQ(I32At(r, off::kSummaryFlag), 1);
  EXPECT_EQ(I32At(r, 0x2184), 0);
}

TEST(SaveRecord, ALongMessageIsCutAtACharacterInsideItsField) {
  auto ctx = std::make_unique<EngineContext>();
  KnownState(*ctx);
  std::string text = "a";
  while (text.size() < 400) text += "\x82\xA0";  // 'a' then two-byte characters
  Put(ctx->text.message.displayText, text.c_str());
  const std::vector<uint8_t> r = Build(*ctx);
  const std::string stored = StrAt(r, 0x2188);
  EXPECT_EQ(stored.size(), 255u);  // 1 + 127 x 2: the 128th character would not fit
  EXPECT_EQ(stored, text.substr(0, 255));
}

TEST(SaveRecord, NovelModeStoresThePage) {
  auto ctx = std::make_unique<EngineContext>();
  KnownState(*ctx);
  ctx->text.window.novelMode = 1;
  ctx->text.novel.ids[2] = 77;
  ctx->text.novel.voices[1].count = 1;
  Put(ctx->text.novel.voices[1].files[0], "nv.ogg");
  const std::vector<uint8_t> r = Build(*ctx);
  EXPECT_EQ(I32At(r, 0x94D68), 3);
  EXPECT_EQ(StrAt(r, 0x9B0A4), "page text");
  EXPECT_EQ(I32At(r, 0x9AFDC + 8), 77);
  EXPECT_EQ(StrAt(r, 0x94D6C + 10 * 50), "nv.ogg");
  EXPECT_EQ(I32At(r, 0x9AF14 + 4), 1);
}

// Records a load must refuse, each made from a good one by one change.
TEST(SaveRecord, DamagedRecordsAreRefusedWithTheirFault) {
  auto ctx = std::make_unique<EngineContext>();
  KnownState(*ctx);
  const std::vector<uint8_t> good = Build(*ctx);
  std::string why;
  ASSERT_TRUE(CheckSaveRecord(std::span<const uint8_t, kSaveRecordSize>(good.data(), kSaveRecordSize), why)) << why;
  struct Case {
    const char* what;
    size_t offset;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"thumbnail header", 0x8E470, {0}},
      {"scene script name", 0xD4, {0}},
      {"scene script name", 0xD4, std::vector<uint8_t>(64, 'x')},
      {"game script name", 0x94BC0, std::vector<uint8_t>(70, 'x')},
      {"scene title", 0x0C, std::vector<uint8_t>(99, 'x')},
      {"window title", 0xA73F4, std::vector<uint8_t>(252, 'x')},
      {"message text", 0x2188, std::vector<uint8_t>(256, 'x')},
      {"return count", 0x138 + 0x201C, {9, 0, 0, 0}},
      {"return count", 0x138 + 0x201C, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"of group", 0x2288 + 5 * 1768, {3}},
      {"draw request", 0x87F78 + 84, {0x36, 1}},
      {"parallel slot", 0x91D3C + 8, {0, 8}},
      {"voice queue", 0x94C24, {11}},
      {"novel page count", 0x94D68, {51}},
      {"novel page voice", 0x9AF14 + 4 * 49, {11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = good;
    std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + ptrdiff_t(c.offset));
    EXPECT_FALSE(CheckSaveRecord(std::span<const uint8_t, kSaveRecordSize>(bad.data(), kSaveRecordSize), why));
    EXPECT_NE(why.find(c.what), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

using test::SaveFixture;

// The state a load must bring back, set on top of a running scene.
void StoryState(SaveFixture& f) {
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());
  ScriptThread& t7 = ctx.script.threads[kSceneThread];
  t7.cursor = 6;
  t7.returnCount = 1;
  t7.returnStack[0] = 12;
  ctx.script.config.currentScene = 4;
  SaveFixture::Name(ctx.script.config.sceneTitle, "Chapter");
  SaveFixture::Name(ctx.script.config.windowTitle, "Stored title");
  ctx.script.sceneVars[0] = 11;
  ctx.script.sceneVars[1099] = 22;
  ParallelSlot& slot = ctx.script.parallelSlots[1];
  slot.active = 1;
  slot.loop = 1;
  slot.entry = int32_t(test::kSceneEntryId - 1);
  slot.thread.cursor = f.sceneEntryOffset() + 6;
  slot.layerMarks[7] = 1;
  SaveFixture::Name(ctx.soundSystem.channelNames[6], "Scenario\\none.wav");
  ctx.soundSystem.voiceQueueCount = 1;
  SaveFixture::Name(ctx.soundSystem.voiceQueue[0], "v.ogg");
  t7.running = 0;  // no scene turn: the summary stands in for the message
  ctx.display.saveSummary = "\x81\x45summary_r";
}

TEST(SaveFile, TheFileIsTheRecordInOneLzfBlockAndLoadsBack) {
  SaveFixture f("save_roundtrip");
  StoryState(f);
  EngineContext& ctx = f.ctx();
  const std::vector<uint8_t> expected = Build(ctx);  // built at the same state
  ASSERT_EQ(SaveGame(ctx, "scene003.dat"), 1);
  const std::vector<uint8_t> file = Unpack(ReadBytes(f.SaveFile("scene003.dat").string()), kSaveRecordSize);
  ASSERT_EQ(file.size(), kSaveRecordSize);
  EXPECT_EQ(RecordTime(file), test::kFixedSaveTime);
  std::vector<uint8_t> stored = file;
  StoreU32(&stored[0], 0x12345678);  // Build used a fixed time of its own
  StoreU32(&stored[4], 1);
  EXPECT_TRUE(stored == expected);
  // The running state moves on; the load brings back what was saved.
  ctx.script.sceneVars[0] = 99;
  ctx.script.config.currentScene = 0;
  ctx.script.parallelSlots[1] = ParallelSlot{};
  ctx.script.threads[kSceneThread].cursor = 0;
  ctx.display.saveSummary.clear();
  ASSERT_EQ(LoadGame(ctx, "scene003.dat", 1), 1);
  const ScriptThread& t7 = ctx.script.threads[kSceneThread];
  EXPECT_EQ(ctx.modes.engineState, kModeGame);
  EXPECT_STREQ(ctx.script.scriptNames[kSceneThread].data(), "Scenario\\s1.msc");
  EXPECT_EQ(t7.running, 1);
  EXPECT_EQ(t7.cursor, 6u);
  EXPECT_EQ(t7.returnCount, 1);
  EXPECT_EQ(t7.returnStack[0], 12u);
  EXPECT_EQ(ctx.script.config.currentScene, 4);
  EXPECT_STREQ(ctx.script.config.sceneTitle.data(), "Chapter");
  EXPECT_STREQ(ctx.script.config.windowTitle.data(), "Stored title");
  EXPECT_EQ(ctx.script.sceneVars[0], 11);
  EXPECT_EQ(ctx.script.sceneVars[1099], 22);
  const ParallelSlot& slot = ctx.script.parallelSlots[1];
  EXPECT_EQ(slot.active, 1);
  EXPECT_EQ(slot.loop, 1);
  EXPECT_EQ(slot.thread.running, 1);
  EXPECT_EQ(slot.thread.cursor, f.sceneEntryOffset() + 6);
  EXPECT_EQ(slot.startOffset, f.sceneEntryOffset());
  EXPECT_TRUE(slot.thread.code == t7.code);  // it runs the scene script's code
  EXPECT_EQ(slot.layerMarks[7], 1);
  EXPECT_STREQ(ctx.soundSystem.channelNames[6].data(), "Scenario\\none.wav");
  EXPECT_EQ(ctx.soundSystem.voiceQueueCount, 1);
  EXPECT_EQ(ctx.display.saveSummary, "\x81\x45summary_r");
  EXPECT_TRUE(ctx.saves.saveImage == file);
}

// A record naming another script in place of one of its own.
std::vector<uint8_t> Naming(std::vector<uint8_t> record, size_t field, const char* script) {
  std::memset(&record[field], 0, off::kFieldName);
  std::memcpy(&record[field], script, std::strlen(script));
  return record;
}

// A file that is cut short, damaged, foreign, or names a scene or game script
// that is gone or does not load, changes nothing: neither the record last
// read nor the running game (its scene, layers, buttons and message).
TEST(SaveFile, ABadFileIsRefusedAndChangesNothing) {
  SaveFixture f("save_refused");
  StoryState(f);
  EngineContext& ctx = f.ctx();
  ASSERT_EQ(SaveGame(ctx, "scene000.dat"), 1);
  const std::vector<uint8_t> good = ReadBytes(f.SaveFile("scene000.dat").string());
  std::vector<uint8_t> record = Unpack(good, kSaveRecordSize);
  std::vector<uint8_t> foreign = record;
  foreign[0x8E470] = 0;
  // A script that is there but does not load: its header is cut off.
  const std::vector<uint8_t> scene = ReadBytes((f.game().game() / "Scenario" / "s1.msc").string());
  WriteBytes((f.game().game() / "Scenario" / "broken.msc").string(), {scene.begin(), scene.begin() + 7});
  std::vector<uint8_t> cut = good;
  cut.resize(good.size() - 40);
  std::vector<uint8_t> shortRecord(record.begin(), record.begin() + 0x90000);
  struct Case {
    const char* what;
    std::vector<uint8_t> file;
  };
  const Case cases[] = {
      {"cut off", cut},
      {"a shorter record", Pack(shortRecord)},
      {"not a save", Pack(foreign)},
      {"its scene script is gone", Pack(Naming(record, off::kSceneScript, "Scenario\\gone.msc"))},
      {"its scene script does not load", Pack(Naming(record, off::kSceneScript, "Scenario\\broken.msc"))},
      {"its game script does not load", Pack(Naming(record, off::kGameScript, "Scenario\\broken.msc"))},
      {"empty", {}},
      {"random bytes", std::vector<uint8_t>(5000, 0xE7)},
  };
  ctx.script.sceneVars[0] = 55;
  ctx.modes.engineState = kModeLoad;
  ctx.display.layers[3].group = 1;
  Put(ctx.display.layers[3].name, "Scenario\\bg.mgr");
  ScriptThread& t7 = ctx.script.threads[kSceneThread];
  RegisterHookHandler(ctx.hooks, 3, kHookClick, t7, 6);
  Put(ctx.script.scriptNames[2], "Scenario\\title-game.msc");
  const std::vector<uint8_t> imageBefore = ctx.saves.saveImage;
  const void* codeBefore = t7.code.get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(f.SaveFile("scene001.dat").string(), c.file);
    EXPECT_EQ(LoadGame(ctx, "scene001.dat", 1), 0);
    EXPECT_EQ(ctx.saves.saveImage, imageBefore);
    EXPECT_EQ(ctx.script.sceneVars[0], 55);
    EXPECT_EQ(ctx.modes.engineState, kModeLoad);
    EXPECT_EQ(t7.cursor, 6u);
    EXPECT_EQ(t7.code.get(), codeBefore);
    EXPECT_STREQ(ctx.script.scriptNames[kSceneThread].data(), "Scenario\\s1.msc");
    EXPECT_STREQ(ctx.script.scriptNames[2].data(), "Scenario\\title-game.msc");
    EXPECT_STREQ(ctx.display.layers[3].name.data(), "Scenario\\bg.mgr");
    EXPECT_EQ(ctx.hooks.records[3].enabled, 1);
    EXPECT_EQ(ctx.display.saveSummary, "\x81\x45summary_r");
  }
  EXPECT_EQ(LoadGame(ctx, "scene050.dat", 0), 0);  // missing
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

using test::SaveFixture;

// A game script that quick-loads in its first turn runs during the restore
// of a load: its own load is refused, so the first one ends, restored once.
TEST(SaveFile, ALoadDuringALoadsRestoreIsRefused) {
  SaveFixture f("save_nested");
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());
  ctx.script.sceneVars[0] = 3;
  ASSERT_EQ(SaveGame(ctx, "scene100.dat"), 1);
  test::ScriptBuilder quickLoad;
  quickLoad.Set(2, 1, 1, 1).Op(0, 20).End();  // global 1 counts the game script's first turns
  WriteBytes((f.game().game() / "Scenario" / "game.msc").string(), quickLoad.File());
  std::vector<std::string> lines;
  const log::Level level = log::GetLevel();
  log::SetLevel(log::Level::Warn);
  log::SetSink([&](log::Level, const std::string& line) { lines.push_back(line); });
  ctx.script.sceneVars[0] = 0;
  const int loaded = LoadGame(ctx, "scene100.dat", 1);
  log::SetSink({});
  log::SetLevel(level);
  EXPECT_EQ(loaded, 1);
  EXPECT_EQ(ctx.modes.engineState, kModeGame);
  EXPECT_EQ(ctx.script.sceneVars[0], 3);
  EXPECT_EQ(ctx.saves.applying, 0);
  EXPECT_EQ(ctx.systemData.globalVars[0], 1);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.find("while a load is being applied") != std::string::npos; }),
            1);
  // The refused load did not stop the game script: it is where the first
  // turn left it, and the next load is taken again.
  EXPECT_EQ(ctx.script.threads[2].running, 0);
  EXPECT_EQ(LoadGame(ctx, "scene100.dat", 1), 1);
}

// Forced auto mode takes no game mode, so a load, which starts with one, is
// refused before anything is reset.
TEST(SaveFile, ALoadInForcedAutoModeIsRefused) {
  SaveFixture f("save_forced");
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());
  ASSERT_EQ(SaveGame(ctx, "scene100.dat"), 1);
  ctx.modes.engineState = kModeTitle;
  ctx.modes.forcedAutoMode = 1;
  ctx.script.sceneVars[0] = 8;
  EXPECT_EQ(LoadGame(ctx, "scene100.dat", 1), 0);
  EXPECT_EQ(ctx.modes.engineState, kModeTitle);
  EXPECT_EQ(ctx.script.sceneVars[0], 8);
  ctx.modes.forcedAutoMode = 0;
  EXPECT_EQ(LoadGame(ctx, "scene100.dat", 1), 1);
  EXPECT_EQ(ctx.modes.engineState, kModeGame);
}

// A hook on a main-group layer is saved with its handler offsets and comes
// back registered with copies of the scene thread; one on an overlay layer
// is not saved.
TEST(SaveFile, HooksOfMainLayersAreSavedAndRegisteredAgain) {
  SaveFixture f("save_hooks");
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());
  ScriptThread& t7 = ctx.script.threads[kSceneThread];
  ctx.display.layers[4].group = 1;
  ctx.display.layers[8].group = 2;
  RegisterHookHandler(ctx.hooks, 4, kHookLeave, t7, 6);
  RegisterHookHandler(ctx.hooks, 4, kHookOver, t7, 8);
  RegisterHookHandler(ctx.hooks, 4, kHookClick, t7, 16);
  RegisterHookHandler(ctx.hooks, 8, kHookOver, t7, 6);
  ASSERT_EQ(SaveGame(ctx, "scene000.dat"), 1);
  const std::vector<uint8_t>& r = ctx.saves.saveImage;
  EXPECT_EQ(I32At(r, 0x93384 + 4 * 4), 1);
  EXPECT_EQ(I32At(r, 0x93384 + 4 * 8), 0);
  EXPECT_EQ(I32At(r, 0x9385C + 4 * 4), 6);
  EXPECT_EQ(I32At(r, 0x93D34 + 4 * 4), 8);
  EXPECT_EQ(I32At(r, 0x9420C + 4 * 4), 16);
  EXPECT_EQ(I32At(r, 0x946E4 + 4 * 4), 0);

  ClearAllHooks(ctx);
  ctx.hooks.records[20].enabled = 1;  // a hook of the running game: cleared by the load
  ASSERT_EQ(LoadGame(ctx, "scene000.dat", 1), 1);
  HookRecord& h = ctx.hooks.records[4];
  EXPECT_EQ(h.enabled, 1);
  EXPECT_EQ(h.leaveEntry, 6u);
  EXPECT_EQ(h.overEntry, 8u);
  EXPECT_EQ(h.clickOffset, 16u);
  EXPECT_TRUE(h.OverThread().code == ctx.script.threads[kSceneThread].code);
  EXPECT_EQ(h.clickOwner, &ctx.script.threads[kSceneThread]);
  EXPECT_EQ(ctx.hooks.records[8].enabled, 0);
  EXPECT_EQ(ctx.hooks.records[20].enabled, 0);
}

}  // namespace
}  // namespace tavok
