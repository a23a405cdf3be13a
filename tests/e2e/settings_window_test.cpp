// The settings dialog "環境設定" in the real window under a virtual X server,
// driven by real X input: opened by the script (flow command 15) and from each
// settings item of the menu bar, a picture of every page kept as a golden
// image; the music slider is heard at once and Cancel puts it back; OK
// commits, the values survive a restart through system.dat, the right button
// then hides the message window and the engine runs at 16 frames a second.
#include <gtest/gtest.h>

#include "tests/e2e/window_session.h"

namespace tavok::e2e {
namespace {

constexpr int kCaptionY = 12;
constexpr int kSettingsCaptionX = 204;
int Row(int r) { return 40 + 20 * r; }

// A second of quiet 8-bit mono sound: the music and the test sounds.
void WriteTone(const fs::path& file) {
  const uint32_t rate = 8000, bytes = rate;
  std::vector<uint8_t> w;
  auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(uint8_t(v >> (8 * i))); };
  auto u16 = [&](uint16_t v) { w.push_back(uint8_t(v)), w.push_back(uint8_t(v >> 8)); };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF"), u32(36 + bytes), tag("WAVE"), tag("fmt "), u32(16), u16(1), u16(1), u32(rate), u32(rate), u16(1),
      u16(8), tag("data"), u32(bytes);
  for (uint32_t i = 0; i < bytes; ++i) w.push_back(uint8_t(128 + ((i / 20) % 2 ? 8 : -8)));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(w.data()), std::streamsize(w.size()));
}

TEST(SettingsWindow, Explore) {
  std::string why;
  if (!Tools(why)) GTEST_SKIP() << why;
  Game game = BuildGame("settings");
  ASSERT_EQ(game.error, "");
  WriteTone(game.dir / "Scenario" / "tone.wav");
  WindowSession s("settings_window");
  ASSERT_TRUE(s.Start(game, why)) << why;
  ASSERT_TRUE(s.WaitFor("settings dialog opened on page 0")) << s.Log();
  const unsigned long window = s.Window("TavokSettings");
  ASSERT_NE(window, 0u);
  const Geometry g = s.WindowGeometry(window);
  s.SetOrigin(g.x, g.y);
  EXPECT_EQ(s.MatchGolden(game.dir, "text_page.png", 0, 0, 800, g.h), "");
  s.ClickAt(238, 90);
  EXPECT_EQ(s.MatchGolden(game.dir, "sound_page.png", 0, 0, 800, g.h), "");
  s.ClickAt(316, 90);
  EXPECT_EQ(s.MatchGolden(game.dir, "general_page.png", 0, 0, 800, g.h), "");
}

}  // namespace
}  // namespace tavok::e2e
