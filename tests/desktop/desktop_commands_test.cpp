// Wallpaper and event-sound keepsakes: copied into the player's folders as
// the XDG user-dirs file names them, the desktop background set through
// GSettings (memory backend), the event recorded in our own file, and names
// that would leave those folders refused without writing anything.
#include "desktop/desktop_commands.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "desktop/keepsake_paths.h"
#include "engine/engine_context.h"
#include "script/config_commands.h"
#include "script/dispatcher.h"
#include "tests/script/script_builder.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

// A file that can't be opened reads as an empty string, so a copy that was never made shows up as
// a mismatch with the expected text.
std::string Slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Every file below a folder, relative.
std::vector<std::string> Tree(const fs::path& root) {
  std::vector<std::string> out;
  // The recursive iterator throws on a folder that doesn't exist, so a missing root gives an empty
  // list instead.
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).string());
  // Directory iteration has no defined order. Sorting lets the result be compared with a fixed
  // list.
  std::sort(out.begin(), out.end());
  return out;
}

// g_settings_new aborts the process when its schema isn't installed, so this must be true before
// Background is called. The default source can itself be null where no schemas are installed. The
// lookup returns a reference that has to be released; after that the pointer is only compared with
// null.
bool HaveBackgroundSchema() {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  GSettingsSchema* s = source ? g_settings_schema_source_lookup(source, "org.gnome.desktop.background", TRUE) : nullptr;
  if (s) g_settings_schema_unref(s);
  return s != nullptr;
}

// Reads through a GSettings object of its own, which sees values written elsewhere in this process
// because they share the memory backend. The returned string belongs to the caller, so it is
// copied before being freed.
std::string Background(const char* key) {
  GSettings* s = g_settings_new("org.gnome.desktop.background");
  gchar* v = g_settings_get_string(s, key);
  std::string out = v;
  g_free(v);
  g_object_unref(s);
  return out;
}

// Gives each test a player's home and a game folder below one temporary root, with the environment
// and the working directory pointing into them.
class DesktopCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; a folder left over under the
    // same id is cleared first.
    root = fs::temp_directory_path() / ("tavok-desktop-" + std::to_string(getpid()));
    fs::remove_all(root);
    home = root / "home";
    game = root / "game";
    fs::create_directories(home / "cfg");
    fs::create_directories(game / "Scenario" / "pic");
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    // GSettings picks its default backend once per process, at first use, so this has to be set
    // before any settings object exists. It also keeps the tests away from the real desktop
    // background.
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // $HOME is written literally, for the reader of this file to expand: pictures then belong in
    // home/Bilder and music in home/Musik. The temporary stream closes at the end of the
    // statement, so the text is on disk before anything reads it.
    std::ofstream(home / "cfg" / "user-dirs.dirs") << "# written by the test\n"
                                                    << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n"
                                                    << "XDG_MUSIC_DIR=\"$HOME/Musik\"\n";
    std::ofstream(game / "Scenario" / "wall.bmp") << "picture one";
    std::ofstream(game / "Scenario" / "pic" / "w2.bmp") << "picture two";
    std::ofstream(game / "Scenario" / "chime.wav") << "sound";
    // Script names such as "Scenario\\wall.bmp" are relative, so the game folder has to be the
    // working directory. The old one is kept for TearDown.
    saved = fs::current_path();
    fs::current_path(game);
  }
  void TearDown() override {
    // Leaves the game folder before deleting it; otherwise the next SetUp would ask for the path
    // of a deleted working directory, which throws.
    fs::current_path(saved);
    fs::remove_all(root);
  }

  EngineContext ctx;
  fs::path root, home, game, saved;
};

TEST_F(DesktopCommandsTest, WallpaperIsCopiedIntoThePictureFolderAndSet) {
  // Success is demanded only where the schema is installed. The copy is checked either way.
  EXPECT_TRUE(SetWallpaper(ctx, "Scenario\\wall.bmp", 2) || !HaveBackgroundSchema());
  const fs::path copy = home / "Bilder" / "wall.bmp";
  EXPECT_EQ(Slurp(copy), "picture one");
  if (!HaveBackgroundSchema()) GTEST_SKIP() << "org.gnome.desktop.background not installed (gsettings-desktop-schemas)";
  EXPECT_EQ(Background("picture-uri"), "file://" + copy.string());
  EXPECT_EQ(Background("picture-options"), "stretched");

  // Style 3 sets the picture and leaves the layout as the player had it.
  EXPECT_TRUE(SetWallpaper(ctx, "Scenario\\pic\\w2.bmp", 3));
  // Only the leading Scenario part is dropped: "Scenario\\pic\\w2.bmp" keeps its subfolder and
  // lands in Bilder/pic/w2.bmp.
  EXPECT_EQ(Background("picture-uri"), "file://" + (home / "Bilder" / "pic" / "w2.bmp").string());
  EXPECT_EQ(Background("picture-options"), "stretched");
  const struct {
    int style;
    const char* option;
  } styles[] = {{0, "centered"}, {1, "wallpaper"}, {2, "stretched"}};
  // The option is "stretched" on entry and each row differs from the one before it, so a call that
  // left the option alone would fail its row.
  for (const auto& s : styles) {
    EXPECT_TRUE(SetWallpaper(ctx, "Scenario\\wall.bmp", s.style));
    EXPECT_EQ(Background("picture-options"), s.option) << s.style;
  }
}

// Configuration commands 25 and 31 as a game runs them, with a code page 932
// name whose second byte is 0x5C (表示.bmp).
TEST_F(DesktopCommandsTest, ConfigurationCommandsReachTheDesktop) {
  // On disk the name is UTF-8, while the script below carries it in code page 932, so the command
  // has to convert it to find the file.
  std::ofstream(game / "Scenario" / "表示.bmp") << "picture three";
  test::VmContext vm;
  InstallDesktopCommands(*vm);
  test::ScriptBuilder b;
  // The bytes 95 5C are one character. Splitting at every 0x5C would cut the name in two and miss
  // the file. The 3 is the style that leaves the layout alone.
  b.Op(1, 25).Str("Scenario\\\x95\x5C\x8E\xA6.bmp").Const(3);
  b.Op(1, 31).Str("SystemStart").Str("Scenario\\chime.wav").Str("Game");
  // Variable 1000 is set only if both commands consumed exactly their own operands; a wrong count
  // would make the thread read the rest out of step.
  b.Set(1, 1000, 1).End();
  ASSERT_TRUE(vm.Load(b, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(vm.Var(1000), 1) << "the script went on past both commands";
  EXPECT_EQ(Slurp(home / "Bilder" / "表示.bmp"), "picture three");
  EXPECT_EQ(Slurp(home / "Musik" / "Game" / "chime.wav"), "sound");
  EXPECT_EQ(Slurp(EventSoundRecordPath()), "SystemStart\t" + (home / "Musik" / "Game" / "chime.wav").string() + "\n");
  // The URI holds the UTF-8 bytes percent-encoded: E8 A1 A8 for the first character and E7 A4 BA
  // for the second.
  if (HaveBackgroundSchema())
    EXPECT_EQ(Background("picture-uri"), "file://" + (home / "Bilder").string() + "/%E8%A1%A8%E7%A4%BA.bmp");
}

TEST_F(DesktopCommandsTest, EventSoundIsCopiedAndRecordedAndARepeatOverwrites) {
  // An empty event name only copies.
  EXPECT_TRUE(SetEventSound(ctx, "", "Scenario\\chime.wav", "Game"));
  EXPECT_EQ(Slurp(home / "Musik" / "Game" / "chime.wav"), "sound");
  EXPECT_FALSE(fs::exists(EventSoundRecordPath()));

  EXPECT_TRUE(SetEventSound(ctx, "SystemStart", "Scenario\\chime.wav", "Game"));
  EXPECT_TRUE(SetEventSound(ctx, "MailBeep", "Scenario\\chime.wav", ""));
  // Changes the source so that the second copy can be told from the first.
  std::ofstream(game / "Scenario" / "chime.wav") << "newer sound";
  EXPECT_TRUE(SetEventSound(ctx, "SystemStart", "Scenario\\chime.wav", "Game"));
  EXPECT_EQ(Slurp(home / "Musik" / "Game" / "chime.wav"), "newer sound") << "the copy is overwritten in place";
  EXPECT_EQ(EventSoundRecordPath(), (home / "cfg" / "tavok" / "event-sounds").string());
  // SystemStart was set twice but has one line, still ahead of MailBeep, so a repeat replaces its
  // entry in place. The empty folder name put MailBeep's copy directly in Musik.
  EXPECT_EQ(Slurp(EventSoundRecordPath()), "SystemStart\t" + (home / "Musik" / "Game" / "chime.wav").string() +
                                               "\nMailBeep\t" + (home / "Musik" / "chime.wav").string() + "\n");
}

TEST_F(DesktopCommandsTest, NamesLeavingThePlayersFoldersWriteNothing) {
  const char* files[] = {"Scenario\\..\\..\\escape.bmp", "/tmp/escape.bmp", "Scenario\\\\x.bmp", "C:\\x.bmp",
                         "Scenario\\pic\\..\\..\\x.bmp"};
  for (const char* f : files) {
    EXPECT_FALSE(SetWallpaper(ctx, f, 0)) << f;
    EXPECT_FALSE(SetEventSound(ctx, "SystemStart", f, "")) << f;
  }
  // Here the file is good and the folder argument is what leaves the music folder, with either
  // kind of slash. "a/../.." enters one folder and climbs two.
  for (const char* folder : {"..", "a/../..", "/etc", "sub\\..\\.."})
    EXPECT_FALSE(SetEventSound(ctx, "SystemStart", "Scenario\\chime.wav", folder)) << folder;
  // Exactly the four files SetUp wrote: no copy and no event record, even in a permitted place.
  EXPECT_EQ(Tree(root), (std::vector<std::string>{"game/Scenario/chime.wav", "game/Scenario/pic/w2.bmp",
                                                  "game/Scenario/wall.bmp", "home/cfg/user-dirs.dirs"}));
}

// The first folder is dropped and the rest joined with '/': "a\\b\\c.bmp" gives "b/c.bmp", and a
// bare file name stays whole. A leading backslash counts as an empty first folder, but a leading
// '/' is refused. Accepted names stay in code page 932. In "\x83\x5C\\x.bmp" the first 0x5C
// belongs to the folder's character and the second one separates.
TEST(KeepsakePaths, KeepsWhatFollowsTheFirstFolderPart) {
  const struct {
    const char* name;
    const char* kept;  // nullptr: refused
  } cases[] = {
      {"Scenario\\wall.bmp", "wall.bmp"},  {"wall.bmp", "wall.bmp"},   {"a\\b\\c.bmp", "b/c.bmp"},
      {"a\\b/c.bmp", "b/c.bmp"},           {"\\wall.bmp", "wall.bmp"}, {"a\\..\\x", nullptr},
      {"a\\b\\..\\..\\x", nullptr},        {"/etc/passwd", nullptr},   {"a\\", nullptr},
      {"", nullptr},                       {"D:x.bmp", nullptr},       {"a\\.\\x", nullptr},
      // 0x5C as the second byte of a character (表示, ソフト) is no separator.
      {"Scenario\\\x95\x5C\x8E\xA6.bmp", "\x95\x5C\x8E\xA6.bmp"},
      {"\x83\x5C\x83\x74\x83\x67.bmp", "\x83\x5C\x83\x74\x83\x67.bmp"},
      {"\x83\x5C\\x.bmp", "x.bmp"},
      {"a\\\x95\x5C\\..\\..\\x", nullptr},
  };
  for (const auto& c : cases) {
    std::string out, why;
    const bool ok = KeepsakeRelativePath(c.name, out, why);
    EXPECT_EQ(ok, c.kept != nullptr) << c.name;
    // Refused rows have a null kept, which must not be compared with a std::string.
    if (ok && c.kept) EXPECT_EQ(out, c.kept) << c.name;
  }
}

}  // namespace
}  // namespace tavok
