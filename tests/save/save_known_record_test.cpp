// One saved game written by hand at the record's stated offsets, used both
// ways: loading it brings back exactly the state it describes, and saving
// that state writes exactly its bytes.
#include <gtest/gtest.h>

#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "script/hooks/hook_registry.h"
#include "tests/save/hand_record.h"
#include "tests/save/lzf_file.h"
#include "tests/save/save_fixture.h"

namespace tavok {
namespace {

using test::HandRecord;
using test::SaveFixture;

constexpr int64_t kSavedAt = 0x0000000165432100;
constexpr uint32_t kHandlers[3] = {8, 16, 24};  // leave, over and click routines of layer 3's button

// s1.msc's code size: its file less the header and tables before the code.
uint32_t SceneCodeSize(const SaveFixture& f) {
  const std::vector<uint8_t> file = test::ReadBytes((f.game().game() / "Scenario" / "s1.msc").string());
  return uint32_t(file.size()) - (uint32_t(file[2]) | uint32_t(file[3]) << 8 | uint32_t(file[4]) << 16 | uint32_t(file[5]) << 24);
}

// A story in s1.msc with a message waiting for a click: a picture with a
// button on layer 3 and a stamp drawn into it, music and a looping effect,
// parallel slot 2 in the scene's entry, two queued voices.
HandRecord StoryRecord(const SaveFixture& f) {
  HandRecord r;
  r.I64(0x000000, kSavedAt)
      .I32(0x000008, 4)                       // current scene
      .Str(0x00000C, "Chapter")               // scene title
      .Str(0x000070, "Rain")                  // scene subtitle
      .Str(0x0000D4, "Scenario\\s1.msc")      // scene script
      .I32(HandRecord::Thread(0x00), 1)       // running
      .I32(HandRecord::Thread(0x0C), 8)       // cursor: the second wait
      .I32(HandRecord::Thread(0x10), int32_t(SceneCodeSize(f)))
      .I32(HandRecord::Thread(0x201C), 1)     // one return offset
      .I32(HandRecord::Thread(0x2020), 16)
      .I32(HandRecord::Thread(0x2048), 1)     // waiting for a click
      .I32(0x002184, 42)                      // message id
      .Str(0x002188, "Hello");                // message text
  // Layer 3: main group, its references zero and every change flag set.
  r.I32(HandRecord::Layer(3, 0x000), 1).Str(HandRecord::Layer(3, 0x418), "Scenario\\bg.mgr");
  r.I32(HandRecord::Layer(3, 0x45C), 2).I32(HandRecord::Layer(3, 0x464), 30).I32(HandRecord::Layer(3, 0x468), -40);
  r.I32(HandRecord::Layer(3, 0x470), 1);
  for (size_t flag : {0x414, 0x458, 0x460, 0x46C, 0x474, 0x488, 0x498, 0x4B0, 0x4C0, 0x4D0, 0x590, 0x6E0})
    r.I32(HandRecord::Layer(3, flag), 1);
  // Draw request 2: a stamp into layer 3 at (10, 20), half size.
  r.I32(HandRecord::DrawRequest(1, 0), 2).Str(HandRecord::DrawRequest(1, 4), "Scenario\\stamp.mgr");
  r.I32(HandRecord::DrawRequest(1, 68), 10).I32(HandRecord::DrawRequest(1, 72), 20);
  r.I32(HandRecord::DrawRequest(1, 76), 50).I32(HandRecord::DrawRequest(1, 80), 50);
  r.I32(0x08E1EC, 2);  // screen filter kind
  // Music on channel 1 (playing, looping), a looping effect on channel 5.
  r.Str(0x08E1F0 + 1 * 32, "Scenario\\bgm.ogg").I32(0x08E3F0 + 1 * 4, 1).I32(0x08E430 + 1 * 4, 1);
  r.Str(0x08E1F0 + 5 * 32, "Scenario\\rain.wav").I32(0x08E430 + 5 * 4, 1);
  r.ThumbnailHeader().Byte(0x08E49C, 0xAB).Byte(0x08E49C + 14399, 0xCD);
  // Parallel slot 2: looping in entry 5, eight bytes on, layer 8 marked.
  r.I32(0x091CDC + 4, 1).I32(0x091CFC + 4, 1).I32(0x091D3C + 4, int32_t(test::kSceneEntryId - 1));
  r.I32(0x091D5C + 4, int32_t(f.sceneEntryOffset() + 8)).I32(0x091D7C + 7 * 4, 1);
  r.I32(0x092254, 11).I32(0x092254 + 1099 * 4, 22);  // scene variables 1 and 1100
  // Layer 3's button: saved, with its three routines (the fourth word 0).
  r.I32(0x093384 + 2 * 4, 1);
  for (size_t h = 0; h < 3; ++h) r.I32(0x09385C + h * 310 * 4 + 2 * 4, int32_t(kHandlers[h]));
  r.Str(0x094BC0, "Scenario\\game.msc");
  r.I32(0x094C24, 2).Str(0x094C28, "v1.ogg").Str(0x094C28 + 32, "v2.ogg");
  r.Str(0x0A73F4, "Stored title").I32(0x0A74F0, 1).I32(0x0A74F4, 1);
  return r;
}

TEST(KnownRecord, LoadingTheHandBuiltRecordBringsBackItsState) {
  SaveFixture f("known_load");
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());  // a game running elsewhere in the story
  ctx.script.sceneVars[0] = 99;
  ctx.script.config.currentScene = 1;
  const HandRecord record = StoryRecord(f);
  std::filesystem::create_directories(f.SaveFile(""));
  test::WriteBytes(f.SaveFile("scene004.dat").string(), test::Pack(record.bytes()));
  ASSERT_EQ(LoadGame(ctx, "scene004.dat", 1), 1);

  EXPECT_TRUE(ctx.saves.saveImage == record.bytes());
  EXPECT_EQ(ctx.modes.engineState, kModeGame);
  const ScriptState& s = ctx.script;
  EXPECT_STREQ(s.scriptNames[kSceneThread].data(), "Scenario\\s1.msc");
  EXPECT_STREQ(s.scriptNames[2].data(), "Scenario\\game.msc");
  const ScriptThread& t7 = s.threads[kSceneThread];
  EXPECT_EQ(t7.running, 1);
  EXPECT_EQ(t7.cursor, 8u);
  EXPECT_EQ(t7.returnCount, 1);
  EXPECT_EQ(t7.returnStack[0], 16u);
  EXPECT_EQ(t7.waitClick, 1);
  EXPECT_EQ(s.config.currentScene, 4);
  EXPECT_STREQ(s.config.sceneTitle.data(), "Chapter");
  EXPECT_STREQ(s.config.sceneSubtitle.data(), "Rain");
  EXPECT_STREQ(s.config.windowTitle.data(), "Stored title");
  EXPECT_EQ(ctx.modes.messageActive, 1);
  EXPECT_STREQ(ctx.text.message.displayText.data(), "Hello");
  EXPECT_EQ(ctx.text.message.messageId, 42);

  const LayerSlot& layer = ctx.display.layers[2];
  EXPECT_EQ(layer.group, 1);
  EXPECT_STREQ(layer.name.data(), "Scenario\\bg.mgr");
  EXPECT_EQ(layer.cell, 2);
  EXPECT_EQ(layer.x, 30);
  EXPECT_EQ(layer.y, -40);
  EXPECT_EQ(layer.visible, 1);
  EXPECT_EQ(layer.reloadPending, 1);  // the picture loads again at the next update
  const DrawRequest& stamp = ctx.display.drawRequests[1];
  EXPECT_EQ(stamp.layer, 2);
  EXPECT_STREQ(stamp.name.data(), "Scenario\\stamp.mgr");
  EXPECT_EQ(stamp.x, 10);
  EXPECT_EQ(stamp.y, 20);
  EXPECT_EQ(stamp.scaleX, 50);
  EXPECT_EQ(stamp.scaleY, 50);
  EXPECT_EQ(ctx.display.filterKind, 2);

  const SoundSystem& sound = ctx.soundSystem;
  EXPECT_STREQ(sound.channelNames[1].data(), "Scenario\\bgm.ogg");
  EXPECT_EQ(sound.channelOn[1], 1);
  EXPECT_EQ(sound.channelLoop[1], 1);
  EXPECT_STREQ(sound.channelNames[5].data(), "Scenario\\rain.wav");
  EXPECT_EQ(sound.channelLoop[5], 1);
  EXPECT_EQ(sound.voiceQueueCount, 2);
  EXPECT_STREQ(sound.voiceQueue[1].data(), "v2.ogg");

  const ParallelSlot& slot = s.parallelSlots[1];
  EXPECT_EQ(slot.active, 1);
  EXPECT_EQ(slot.loop, 1);
  EXPECT_EQ(slot.entry, int32_t(test::kSceneEntryId - 1));
  EXPECT_EQ(slot.startOffset, f.sceneEntryOffset());
  EXPECT_EQ(slot.thread.cursor, f.sceneEntryOffset() + 8);
  EXPECT_EQ(slot.thread.running, 1);
  EXPECT_EQ(slot.layerMarks[7], 1);
  for (int k : {0, 2, 7}) EXPECT_EQ(s.parallelSlots[size_t(k)].active, 0) << k;
  EXPECT_EQ(s.sceneVars[0], 11);
  EXPECT_EQ(s.sceneVars[1099], 22);

  const HookRecord& button = ctx.hooks.records[2];
  EXPECT_EQ(button.enabled, 1);
  EXPECT_EQ(button.leaveEntry, kHandlers[0]);
  EXPECT_EQ(button.overEntry, kHandlers[1]);
  EXPECT_EQ(button.clickOffset, kHandlers[2]);
  EXPECT_EQ(ctx.text.window.centerLines, 1);
  EXPECT_EQ(ctx.text.window.centerVertically, 1);
}

TEST(KnownRecord, SavingTheLoadedStateWritesTheSameBytes) {
  SaveFixture f("known_save");
  EngineContext& ctx = f.ctx();
  const HandRecord record = StoryRecord(f);
  std::filesystem::create_directories(f.SaveFile(""));
  test::WriteBytes(f.SaveFile("scene004.dat").string(), test::Pack(record.bytes()));
  ASSERT_EQ(LoadGame(ctx, "scene004.dat", 1), 1);
  // What differs from one save to the next: the time and the thumbnail are
  // taken when the save is made, and the frame after a load replays the draw
  // requests into the list a save stores (the pictures are not in this game).
  ctx.saves.now = [] { return kSavedAt; };
  std::copy_n(record.bytes().begin() + 0x08E49C, kThumbnailPixelsSize, ctx.saves.thumbnailPixels.begin());
  ctx.display.drawHistory = ctx.display.drawRequests;
  ctx.saves.saveImage.assign(kSaveRecordSize, 0xEE);
  ASSERT_EQ(SaveGame(ctx, "scene005.dat"), 1);
  const std::vector<uint8_t> saved =
      test::Unpack(test::ReadBytes(f.SaveFile("scene005.dat").string()), kSaveRecordSize);
  EXPECT_TRUE(saved == record.bytes()) << test::FirstDifferences(saved, record.bytes());
}

}  // namespace
}  // namespace tavok
