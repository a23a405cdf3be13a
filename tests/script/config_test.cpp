// Group 1: configuration commands, their bounds and partial reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "graphics/display/display_hooks.h"
#include "platform/headless/headless_platform.h"
#include "script/dispatcher.h"
#include "script_builder.h"
#include "tests/save/scratch_game.h"

namespace tavok::test {
namespace {

// Runs b in T0 and says whether the marker after it was reached.
bool Runs(VmContext& vm, ScriptBuilder& b) {
  // The marker is appended to the caller's builder, so the caller must leave its script open,
  // without an End of its own. A command that fails stops the thread before this Set is reached.
  b.Set(1, 1000, 1).End();
  EXPECT_TRUE(vm.Load(b, 0));
  // Several tests run twice on one VM. Without this reset, the 1 left by an earlier successful run
  // would make a stopped thread look as if it had reached the marker.
  vm.Var(1000) = 0;
  RunThread(*vm, vm.T(0), 0);
  return vm.Var(1000) == 1;
}

// Command 29 shows the face list in the platform's drop-down list; 28 with
// k 3 takes the line the player left selected, and nothing without a line.
TEST(ConfigFontChooser, ShowsTheFacesAndTakesTheSelectedLine) {
  VmContext vm;
  HeadlessPlatform platform(std::make_unique<VirtualClock>(1000));
  vm->platform = &platform;
  vm->text.fontNames = {"Face A", "Face B"};
  // The zero fill does two jobs: memcpy brings no terminator, and a longer old name must not show
  // through. Writing "Face B" straight over "Gone Face" would leave "Face Bace".
  auto setFace = [&](const char* f) {
    vm->systemData.fontFace.fill(0);
    std::memcpy(vm->systemData.fontFace.data(), f, std::strlen(f));
  };
  // Returns the face stored after the command, so a command that takes nothing gives back whatever
  // setFace wrote before it.
  auto takeFace = [&] {
    ScriptBuilder b;
    b.Op(1, 28).Byte(3).Const(0).Const(0);
    EXPECT_TRUE(Runs(vm, b));
    return std::string(vm->systemData.fontFace.data());
  };
  // k 1 opens the list at x, y and k 0 removes it. Both forms carry the coordinates, so they are
  // written even when the list goes away.
  auto chooser = [&](int k, int x, int y) {
    ScriptBuilder b;
    b.Op(1, 29).Byte(uint8_t(k)).Const(x).Const(y);
    EXPECT_TRUE(Runs(vm, b));
  };
  const DropDownList& list = platform.dropDown();
  setFace("Face B");
  EXPECT_EQ(takeFace(), "Face B") << "no chooser: the face stays";
  chooser(1, 10, 20);
  ASSERT_TRUE(list.Shown());
  EXPECT_EQ(list.Items(), (std::vector<std::string>{"Face A", "Face B"}));
  EXPECT_EQ(list.X(), 10);
  EXPECT_EQ(list.Y(), 20);
  EXPECT_EQ(list.Selection(), 1) << "the player's face is the line selected";
  platform.dropDown().KeyDown(ListKey::Tab);
  platform.dropDown().KeyDown(ListKey::Up);
  EXPECT_EQ(takeFace(), "Face A");
  chooser(0, 0, 0);
  EXPECT_FALSE(list.Shown());
  // The stored face is made to differ from the line last selected, so a selection surviving the
  // removal would show up as "Face A".
  setFace("Face B");
  EXPECT_EQ(takeFace(), "Face B") << "a removed chooser selects nothing";
  // A face not installed: the list opens without a line, and keeps the face.
  setFace("Gone Face");
  chooser(1, 0, 0);
  EXPECT_EQ(list.Selection(), -1);
  EXPECT_EQ(takeFace(), "Gone Face");
  // The platform is declared after the VM and is therefore destroyed first. Clearing the pointer
  // keeps the VM from holding a dangling one while it is torn down.
  vm->platform = nullptr;
}

TEST(ConfigCharacters, NamesSplitIntoNameAndAliases) {
  VmContext vm;
  ScriptBuilder b;
  // The second string is split at the bars and empty parts are dropped. The first part left is the
  // name and the others are aliases: "aki|A|ak" gives aki with A and ak, "|di||dd|" gives di with
  // the single alias dd, and "|||" gives an empty name and no aliases, yet still takes an entry.
  b.Op(1, 3).Str("Aki").Str("aki|A|ak").Str("v\\aki.ogg");
  b.Op(1, 3).Str("Bo").Str("|||").Str("");
  b.Op(1, 3).Str("Cy").Str("cy").Str("");
  b.Op(1, 3).Str("Di").Str("|di||dd|").Str("");
  ASSERT_TRUE(Runs(vm, b));
  const CharacterTable& t = vm->script.characters;
  ASSERT_EQ(t.characterCount, 4);
  EXPECT_STREQ(t.characters[0].name.data(), "aki");
  ASSERT_EQ(t.characters[0].aliasCount, 2);
  EXPECT_STREQ(t.characters[0].aliases[0].data(), "A");
  EXPECT_STREQ(t.characters[0].aliases[1].data(), "ak");
  EXPECT_STREQ(t.characters[0].testVoice.data(), "v\\aki.ogg");
  EXPECT_STREQ(t.characters[1].name.data(), "");
  EXPECT_EQ(t.characters[1].aliasCount, 0);
  EXPECT_STREQ(t.characters[2].name.data(), "cy");
  EXPECT_STREQ(t.characters[3].name.data(), "di");
  EXPECT_EQ(t.characters[3].aliasCount, 1);
}

TEST(ConfigCharacters, NamesAreCutTo59BytesAndAliasesTo30) {
  VmContext vm;
  std::string names = std::string(80, 'n');
  // The aliases run from a0 to a34. With 30 kept, the last is a29 at index 29, and a30 to a34 are
  // dropped without failing the command.
  for (int i = 0; i < 35; ++i) names += "|a" + std::to_string(i);
  ScriptBuilder b;
  b.Op(1, 3).Str(std::string(70, 'd')).Str(names).Str("");
  ASSERT_TRUE(Runs(vm, b));
  const Character& c = vm->script.characters.characters[0];
  EXPECT_EQ(std::string(c.displayName.data()).size(), 59u);
  EXPECT_EQ(std::string(c.name.data()).size(), 59u);
  EXPECT_EQ(c.aliasCount, 30);
  EXPECT_STREQ(c.aliases[29].data(), "a29");
}

TEST(ConfigCharacters, ASixtyFifthCharacterFails) {
  VmContext vm;
  ScriptBuilder b;
  for (int i = 0; i < 64; ++i) b.Op(1, 3).Str("c").Str("c").Str("");
  ASSERT_TRUE(Runs(vm, b));
  EXPECT_EQ(vm->script.characters.characterCount, 64);
  // The second script runs on the same VM, so it meets a table already holding 64 entries. The
  // refused command must leave the count as it was.
  ScriptBuilder more;
  more.Op(1, 3).Str("x").Str("x").Str("");
  EXPECT_FALSE(Runs(vm, more));
  EXPECT_EQ(vm->script.characters.characterCount, 64);
}

// One command and its expected outcome. The build function writes the command alone, since Runs
// adds the marker and the End; ok means the marker is reached. The name becomes part of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct BoundCase {
  const char* name;
  std::function<void(ScriptBuilder&)> build;
  bool ok;
};

class ConfigBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ConfigBounds, FailingBoundsStopTheThread) {
  VmContext vm;
  ScriptBuilder b;
  GetParam().build(b);
  EXPECT_EQ(Runs(vm, b), GetParam().ok);
}

// Works in two steps: C(2)({311}) first fixes the sub-opcode, then the operands, and yields a
// builder that writes Op(1, 2).Const(311). The values are copied into a vector because the array
// behind an initializer_list is gone by the time the test calls the builder.
auto C(uint8_t sub) {
  return [sub](std::initializer_list<int32_t> values) {
    return [sub, v = std::vector<int32_t>(values)](ScriptBuilder& b) {
      b.Op(1, sub);
      for (int32_t x : v) b.Const(x);
    };
  };
}

// Many cases sit at the edge of a range: 310 passes and 311 fails for command 2, 32 passes and 33
// fails for a colour. Row 1 in rowWithoutLayout fails because no command 18 has set the number of
// rows. Not every odd value stops the thread: slot style 0 accepts colour 99, and settings kind 3,
// setting 26 and character 65 let the script go on.
INSTANTIATE_TEST_SUITE_P(
    Subs, ConfigBounds,
    ::testing::Values(
        BoundCase{"var1101_0", C(2)({0}), false}, BoundCase{"var1101_311", C(2)({311}), false},
        BoundCase{"var1101_310", C(2)({310}), true},
        BoundCase{"group_a0", C(5)({0, 5}), false}, BoundCase{"group_b311", C(6)({1, 311}), false},
        BoundCase{"group_ok", C(7)({310, 1}), true},
        BoundCase{"colour0", C(8)({0, 1, 2, 3, 4, 5, 6}), false},
        BoundCase{"colour33", C(8)({33, 1, 2, 3, 4, 5, 6}), false},
        BoundCase{"colour32", C(8)({32, 1, 2, 3, 4, 5, 6}), true},
        BoundCase{"breaks2", C(11)({2}), false},
        BoundCase{"scene0", C(13)({0}), false}, BoundCase{"scene501", C(13)({501}), false},
        BoundCase{"slotLayer312", C(15)({312}), false}, BoundCase{"slotLayer311", C(15)({311}), true},
        BoundCase{"page13", C(17)({13}), false}, BoundCase{"page12", C(17)({12}), true},
        BoundCase{"rows11", C(18)({11, 1, 1, 1, 1, 1, 1}), false},
        BoundCase{"rowsColour", C(18)({10, 1, 33, 1, 1, 1, 1}), false},
        BoundCase{"rowsOk", C(18)({10, 1, 32, 1, 1, 1, 1}), true},
        BoundCase{"rowWithoutLayout", C(19)({1, 0, 0, 0, 0}), false},
        BoundCase{"sample0", C(22)({0}), false}, BoundCase{"sample32", C(22)({32}), true},
        BoundCase{"scriptKind11", [](ScriptBuilder& b) { b.Op(1, 1).Byte(11).Str("x"); }, false},
        BoundCase{"testSound4", [](ScriptBuilder& b) { b.Op(1, 4).Byte(4).Str("x"); }, false},
        BoundCase{"menuRoutine8", [](ScriptBuilder& b) { b.Op(1, 12).Byte(8).Const(1); }, false},
        BoundCase{"menuLabel0", [](ScriptBuilder& b) { b.Op(1, 12).Byte(0).Const(0); }, false},
        BoundCase{"slotStyle7", [](ScriptBuilder& b) { b.Op(1, 14).Byte(7); }, false},
        BoundCase{"slotStyle0AnyColour",
                  [](ScriptBuilder& b) { b.Op(1, 14).Byte(0).Const(1).Const(99).Const(1).Const(1); }, true},
        BoundCase{"slotStyleColour",
                  [](ScriptBuilder& b) { b.Op(1, 14).Byte(1).Const(1).Const(0).Const(1).Const(1); }, false},
        BoundCase{"slotElement7", [](ScriptBuilder& b) { b.Op(1, 16).Byte(7).Const(1).Const(0).Const(0); }, false},
        BoundCase{"slotRow11", [](ScriptBuilder& b) { b.Op(1, 16).Byte(0).Const(11).Const(0).Const(0); }, false},
        BoundCase{"folder3", [](ScriptBuilder& b) { b.Op(1, 21).Byte(3).Str("x"); }, false},
        BoundCase{"archiveAlwaysOk", [](ScriptBuilder& b) { b.Op(1, 23).Str("Extra").Str("extra.mpk"); }, true},
        BoundCase{"settingsKind3", [](ScriptBuilder& b) { b.Op(1, 27).Byte(3).Const(0); }, true},
        BoundCase{"settingsLabel0", [](ScriptBuilder& b) { b.Op(1, 27).Byte(1).Const(0); }, false},
        BoundCase{"setting26", [](ScriptBuilder& b) { b.Op(1, 28).Byte(26).Const(0).Const(0); }, true},
        BoundCase{"charVoice65", [](ScriptBuilder& b) { b.Op(1, 28).Byte(16).Const(65).Const(0); }, true},
        BoundCase{"sub32", [](ScriptBuilder& b) { b.Op(1, 32); }, false},
        BoundCase{"sub255", [](ScriptBuilder& b) { b.Op(1, 255); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigLayout, GroupRangesReachTheDisplay) {
  VmContext vm;
  InstallDisplayHooks(*vm);
  ScriptBuilder b;
  b.Op(1, 6).Const(200).Const(150);
  ASSERT_TRUE(Runs(vm, b));
  // The operands count from 1 and may come in either order: 200 and 150 are kept as the zero-based
  // range 149 to 199.
  EXPECT_EQ(vm->display.groupRanges[1].first, 149);
  EXPECT_EQ(vm->display.groupRanges[1].second, 199);
}

TEST(ConfigPartialReads, OperandsAfterAFailingBoundAreNotRead) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(1, 8).Const(40);
  // Marks the offset just after the 40, which is outside the colours 1 to 32. The cursor must stop
  // here, with the 1 and 2 still unread.
  const uint32_t afterN = b.Here();
  b.Const(1).Const(2);
  ASSERT_FALSE(Runs(vm, b));
  EXPECT_EQ(vm.T(0).cursor, afterN);

  ScriptBuilder r;
  r.Op(1, 18).Const(4).Const(12).Const(0);  // rows and name size kept, bad colour
  ASSERT_FALSE(Runs(vm, r));
  // Values are stored as they are read, and a later failure does not undo them: 4 and 12 stay
  // although colour 0 stops the command.
  EXPECT_EQ(vm->script.config.backlogLayout.rows, 4);
  EXPECT_EQ(vm->script.config.backlogLayout.nameSize, 12);
}

TEST(ConfigSettings, TransparencyIsClampedTo0To100) {
  for (auto [v, stored] : {std::pair{150, 100}, {-5, 0}, {55, 55}}) {
    VmContext vm;
    ScriptBuilder b;
    // Command 28 takes a setting, a second number and the value. The second number matters only to
    // some settings, such as a character's volume, and is 0 here.
    b.Op(1, 28).Byte(20).Const(0).Const(v);
    ASSERT_TRUE(Runs(vm, b));
    EXPECT_EQ(vm->systemData.windowTransparency, stored) << v;
  }
}

TEST(ConfigSettings, ScreenEffectSwitchesTheFrameRate) {
  // Static, so that the hooks below can write to them without capturing anything.
  static int period = 0, smoothing = -1;
  for (auto [v, fps] : {std::pair{1, 16}, {0, 30}, {2, 30}}) {
    VmContext vm;
    // Starts at a rate other than the expected one, so the check below can pass only if the
    // command changed it: value 1 goes from 30 to 16, the others from 16 to 30.
    vm->modes.framesPerSecond = v == 1 ? 30 : 16;
    vm->services.app.setFramePeriod = [](EngineContext&, int f) { period = f; };
    vm->services.display.setSmoothing = [](EngineContext&, int on) { smoothing = on; };
    ScriptBuilder b;
    b.Op(1, 28).Byte(19).Const(0).Const(v);
    ASSERT_TRUE(Runs(vm, b));
    EXPECT_EQ(vm->modes.framesPerSecond, fps) << v;
    EXPECT_EQ(vm->systemData.screenEffect, v);
    EXPECT_EQ(period, fps);
    EXPECT_EQ(smoothing, v == 1 ? 0 : 1);
  }
}

TEST(ConfigSettings, SettingsReachSystemDataAndSystemValues) {
  static int volumes = 0;
  VmContext vm;
  // The arguments are gathered with OR, so the 3 expected at the end shows that both bits arrived,
  // whatever the order or number of calls.
  vm->services.sound.applyVolumes = [](EngineContext&, int which) { volumes |= which; };
  // Starts at 1 so that the 0 found after the run shows the settings cleared it.
  vm->script.currentMessageUnread = 1;
  ScriptBuilder b;
  b.Op(1, 28).Byte(0).Const(0).Const(9);
  b.Op(1, 28).Byte(4).Const(0).Const(0);
  // Characters count from 1 here, so character 3 has its volume at index 2.
  b.Op(1, 28).Byte(17).Const(3).Const(8);
  b.Op(1, 28).Byte(14).Const(0).Const(0);
  b.Op(1, 28).Byte(25).Const(0).Const(2);
  b.Op(1, 28).Byte(18).Const(0).Const(1);
  // The script reads the system values back after setting them: variable 1 receives the 8 given to
  // character 3, variable 2 the 2 given to setting 25.
  b.Op(0, 0).Byte(1).Int(1).Byte(0).Operand(117, 3);
  b.Op(0, 0).Byte(1).Int(2).Byte(0).Operand(125, 0);
  ASSERT_TRUE(Runs(vm, b));
  const SystemData& d = vm->systemData;
  EXPECT_EQ(d.textSpeed, 9);
  EXPECT_EQ(d.skipReadOnly, 0);
  EXPECT_EQ(vm->script.currentMessageUnread, 0);
  EXPECT_EQ(d.characterVoiceVolume[2], 8);
  EXPECT_EQ(d.musicEnabled, 0);
  EXPECT_EQ(d.fullScreen, 1);
  EXPECT_EQ(vm->ui.menuState.fullScreen, 1);
  EXPECT_EQ(vm.Var(1), 8);
  EXPECT_EQ(vm.Var(2), 2);
  EXPECT_EQ(volumes, 3);  // voice (17) and music (14)
}

TEST(ConfigLayout, TextAndSlotListValues) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(1, 0).Str("My Game");
  b.Op(1, 10).Const(20).Const(3);
  b.Op(1, 8).Const(2).Const(0x1FF).Const(0x80).Const(1).Const(0).Const(0).Const(255);
  b.Op(1, 9).Str("[").Str("]").Str("*").Byte(1);
  b.Op(1, 11).Const(1).Const(77).Str("abc");
  b.Op(1, 13).Const(3).Str("Title").Str("Sub");
  b.Op(1, 14).Byte(4).Const(16).Const(2).Const(20).Const(3);
  b.Op(1, 16).Byte(5).Const(10).Const(100).Const(200);
  b.Op(1, 26).Byte(0).Byte(0);
  b.Op(1, 26).Byte(7).Byte(0);
  // The literal is in two pieces because a hex escape takes in every hex digit after it, and the
  // letter a is one. The text splits into characters, not bytes: a two-byte Shift-JIS character,
  // then a, then a single-byte one, three marks in all.
  b.Op(1, 24).Str("\x81\x9b" "a\xb1");
  ASSERT_TRUE(Runs(vm, b));
  const ScriptConfig& c = vm->script.config;
  EXPECT_STREQ(c.windowTitle.data(), "My Game");
  // The script gives 20 and the stored count is twice that; the slot list width below is doubled
  // in the same way.
  EXPECT_EQ(c.charsPerLine, 40);
  EXPECT_EQ(c.maxLines, 3);
  // Colour 2 is entry 1. The three parts are packed below a full alpha byte: 0x1FF comes out as
  // FF, then 80 and 01, giving FFFF8001.
  EXPECT_EQ(c.colourTable[1].text, 0xFFFF8001u);
  EXPECT_EQ(c.colourTable[1].shadow, 0xFF0000FFu);
  EXPECT_STREQ(c.nameOpen.data(), "[");
  EXPECT_EQ(c.showNameBrackets, 1);
  EXPECT_STREQ(c.noLineEnd.data(), "abc");
  EXPECT_EQ(c.currentScene, 2);
  EXPECT_STREQ(c.sceneSubtitle.data(), "Sub");
  EXPECT_EQ(c.slotListStyles[4].width, 40);
  EXPECT_EQ(c.slotListStyles[4].lines, 3);
  // Row 10 is index 9, while the element number 5 is used as it stands.
  EXPECT_EQ(c.slotElements[9][5].enabled, 1);
  EXPECT_EQ(c.slotElements[9][5].y, 200);
  EXPECT_EQ(c.gameMenuEnabled, 0);
  // Switch 7 was also given 0 and accepted, but the backlog stays enabled.
  EXPECT_EQ(c.backlogEnabled, 1);
  ASSERT_EQ(c.emphasisMarks.size(), 3u);
  EXPECT_EQ(c.emphasisMarks[0], "\x81\x9b");
  EXPECT_EQ(c.emphasisMarks[2], "\xb1");
}

TEST(ConfigLabels, RoutineAndSettingsEntriesAreOffsetsOfTheExecutingThread) {
  VmContext vm;
  ScriptBuilder b;
  // Labels count from 1 in the script and from 0 in the thread's table, so label 5 is labels[4].
  // Running in T3 shows that the offsets come from the thread executing the command and not from
  // T0.
  b.Op(1, 12).Byte(2).Const(5).Op(1, 27).Byte(1).Const(6);
  b.Set(1, 1000, 1).End().Label(5).End().Label(6).End();
  ASSERT_TRUE(vm.Load(b, 3));
  RunThread(*vm, vm.T(3), 0);
  EXPECT_EQ(vm->ui.systemMenuEntries[2], vm.T(3).labels[4]);
  EXPECT_EQ(vm->script.config.settingsScreenEntries[1], vm.T(3).labels[5]);
  // Rules out the equality above holding merely because both sides are 0.
  EXPECT_GT(vm.T(3).labels[4], 0u);
}

TEST(ConfigScripts, ScriptNamesAndTheScriptsLoadedAtOnce) {
  VmContext vm;
  ScriptBuilder game;
  // The wait ends the thread's first turn, so variable 5 is set and variable 6 is not.
  game.Set(1, 5, 55).Wait(1000).Set(1, 6, 66).End();
  FakeFiles()["game.msc"] = game.File();
  ScriptBuilder b;
  b.Op(1, 1).Byte(4).Str("backlog.msc").Op(1, 1).Byte(7).Str("lib.msc").Op(1, 1).Byte(2).Str("game.msc");
  ASSERT_TRUE(Runs(vm, b));
  // Kinds 4 and 7 succeed although this test supplies no files for them; their names are kept for
  // later. Kind 2 is loaded and run within the command.
  EXPECT_STREQ(vm->script.scriptNames[6].data(), "backlog.msc");
  EXPECT_STREQ(vm->script.scriptNames[8].data(), "lib.msc");
  EXPECT_EQ(vm.Var(5), 55);  // T2 ran one turn
  EXPECT_EQ(vm.Var(6), 0);
  EXPECT_EQ(vm->script.config.nameLayer, -1);

  ScriptBuilder missing;
  // Kind 3 needs its file at once, so a missing one stops the thread.
  missing.Op(1, 1).Byte(3).Str("nomenu.msc");
  EXPECT_FALSE(Runs(vm, missing));
}

TEST(ConfigArchive, AMissingArchiveSetsTheFlagTheFlowCommandTests) {
  VmContext vm;
  ScriptBuilder b;
  b.Op(1, 23).Str("Extra").Str("no_such_archive.mpk");
  // The missing archive does not stop the script. The failure is left in a flag, which lets the
  // script decide what to do.
  ASSERT_TRUE(Runs(vm, b));
  EXPECT_EQ(vm->script.config.archiveOpenFailed, 1);
}

}  // namespace
}  // namespace tavok::test

namespace tavok::test {
namespace {

// A save folder inside the game folder is made there; one that would leave
// it goes to the player's data folder instead, and nothing is made outside.
TEST(ConfigFolders, TheSaveFolderStaysInsideTheGameFolder) {
  ScratchGame game("config_folders");
  // An absolute path to the same place that "..\\escaped" leads to from the game folder, so a
  // single existence check covers both ways out.
  const std::string outside = (game.root() / "escaped").string();
  struct Case {
    std::string name;
    std::filesystem::path made;
  };
  const Case cases[] = {
      {"save", game.game() / "save"},
      {"data\\saves", game.game() / "data" / "saves"},
      {"..\\escaped", game.fallback()},
      {outside, game.fallback()},
      {"C:\\escaped", game.fallback()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VmContext vm;
    ScriptBuilder b;
    b.Op(1, 21).Byte(0).Str(c.name).Op(1, 21).Byte(1).Str("thumbs");
    ASSERT_TRUE(Runs(vm, b));
    EXPECT_TRUE(std::filesystem::is_directory(c.made));
    EXPECT_FALSE(std::filesystem::exists(game.root() / "escaped"));
    // The configuration keeps the name exactly as the script gave it, even when the folder was
    // made elsewhere, so it cannot be taken as the path written to.
    EXPECT_STREQ(vm->script.config.saveFolder.data(), c.name.c_str());
    EXPECT_STREQ(vm->script.config.thumbnailFolder.data(), "thumbs");
  }
}

}  // namespace
}  // namespace tavok::test
