// Scripted input: the line grammar, its errors, and the headless backend
// releasing each tick's events before that tick's poll.
#include "platform/headless/scripted_input.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

TEST(ScriptedInputGrammar, ParsesEveryEventKind) {
  std::vector<ScriptedEvent> ev;
  std::string error;
  ASSERT_TRUE(ParseScriptedInput("# comment line\n"
                                 "3 move -5 900   # outside\n"
                                 "1 down left\n"
                                 "2 up right\n"
                                 "\n"
                                 "4 key PageDown down\n"
                                 "4 key Control up\r\n"
                                 "5 wheel -240\n"
                                 "6 close\n7 activate\n8 deactivate",
                                 ev, &error))
      << error;
  ASSERT_EQ(ev.size(), 9u);
  // Sorted by tick, file order kept within a tick.
  EXPECT_EQ(ev[0].tick, 1u);
  EXPECT_EQ(ev[0].kind, ScriptedEvent::Kind::Button);
  EXPECT_TRUE(ev[0].down);
  EXPECT_EQ(ev[0].button, MouseButton::Left);
  EXPECT_EQ(ev[1].button, MouseButton::Right);
  EXPECT_FALSE(ev[1].down);
  EXPECT_EQ(ev[2].kind, ScriptedEvent::Kind::Move);
  EXPECT_EQ(ev[2].x, -5);
  EXPECT_EQ(ev[2].y, 900);
  EXPECT_EQ(ev[2].line, 2);
  EXPECT_EQ(ev[3].key, Key::PageDown);
  EXPECT_EQ(ev[4].key, Key::Control);
  EXPECT_FALSE(ev[4].down);
  EXPECT_EQ(ev[5].delta, -240);
  EXPECT_EQ(ev[6].kind, ScriptedEvent::Kind::Close);
  EXPECT_EQ(ev[7].kind, ScriptedEvent::Kind::Activate);
  EXPECT_EQ(ev[8].kind, ScriptedEvent::Kind::Deactivate);
}

TEST(ScriptedInputGrammar, EveryKeyNameRoundTrips) {
  for (int i = 0; i < kKeyCount; ++i) {
    Key k;
    ASSERT_TRUE(KeyFromName(KeyName(static_cast<Key>(i)), k));
    EXPECT_EQ(static_cast<int>(k), i);
  }
}

TEST(ScriptedInputGrammar, BadLinesNameTheirLine) {
  const std::pair<const char*, const char*> bad[] = {
      {"x move 1 2", "line 1"},          {"1 jump", "unknown event"},     {"1 close\n2 move 1", "line 2"},
      {"1 key Enter down", "unknown key"}, {"1 key Z sideways", "down or up"}, {"1 down thumb", "button"},
      {"1 wheel", "takes 1"},            {"1 close now", "takes 0"},      {"-1 close", "tick"},
  };
  for (auto [text, expect] : bad) {
    std::vector<ScriptedEvent> ev;
    std::string error;
    EXPECT_FALSE(ParseScriptedInput(text, ev, &error)) << text;
    EXPECT_NE(error.find(expect), std::string::npos) << text << " -> " << error;
  }
}

// Files without an end or with endless lines (a device, a runaway generator)
// are refused with the line at fault, having read no more than the bound.
TEST(ScriptedInputFile, EndlessFilesAndLinesAreRefusedWithTheirLine) {
  const std::string dir = ::testing::TempDir();
  const std::string shortLines = dir + "/short_lines.txt", longLine = dir + "/long_line.txt";
  {
    std::ofstream f(shortLines);
    for (int i = 0; i < 2'000'000; ++i) f << "1 move 10 20\n";  // 26 MB of good lines
    std::ofstream g(longLine);
    g << "1 close\n2 move 1 " << std::string(5000, '2') << "\n";
  }
  struct Case {
    std::string path, says;
  };
  const Case cases[] = {
      {"/dev/zero", "/dev/zero: line 1: longer than 4096 bytes"},
      {longLine, "long_line.txt: line 2: longer than 4096 bytes"},
      {shortLines, "short_lines.txt: line 1290556: the file goes on past 16777216 bytes"},
      {dir + "/missing.txt", "missing.txt: cannot read it: No such file"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptedEvent> ev;
    std::string error;
    EXPECT_FALSE(LoadScriptedInput(c.path, ev, &error)) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    EXPECT_TRUE(ev.empty());
  }
}

TEST(HeadlessPlatform, ReleasesEventsOfATickBeforeThatTick) {
  std::vector<ScriptedEvent> ev;
  ASSERT_TRUE(ParseScriptedInput("2 move 10 20\n2 down left\n2 wheel 120\n3 close\n", ev, nullptr));
  HeadlessPlatform p(std::make_unique<VirtualClock>(), ev);
  std::vector<WindowEvent> seen;
  p.SetWindowProc([&](const WindowEvent& e) { seen.push_back(e); });

  p.BeforeTick(1);
  // Active from the first tick, as a shown and focused window.
  ASSERT_TRUE(p.EventWaiting());
  ASSERT_TRUE(p.DispatchEvent());
  EXPECT_FALSE(p.EventWaiting());
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].type, WindowEventType::Activate);
  EXPECT_FALSE(p.IsButtonDown(MouseButton::Left));

  p.BeforeTick(2);
  int x, y;
  p.GetPointer(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  EXPECT_TRUE(p.IsButtonDown(MouseButton::Left));
  while (p.EventWaiting()) p.DispatchEvent();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].type, WindowEventType::Wheel);
  EXPECT_EQ(seen[1].value, 120);

  p.BeforeTick(2);  // asking again releases nothing twice
  EXPECT_FALSE(p.EventWaiting());
  p.BeforeTick(3);
  ASSERT_TRUE(p.EventWaiting());
  p.DispatchEvent();
  EXPECT_EQ(seen.back().type, WindowEventType::Close);
}

TEST(HeadlessPlatform, PresentClipsAndHandlesBottomUpRows) {
  HeadlessPlatform p(std::make_unique<VirtualClock>());
  // Starts opaque white.
  EXPECT_EQ(p.FramePixels()[0], 0xFF);
  // A 2x2 bottom-up block (rows stored bottom row first), half off the left edge.
  uint8_t block[2 * 2 * 4];
  for (int i = 0; i < 16; ++i) block[i] = static_cast<uint8_t>(i + 1);
  const uint8_t* topRow = block + 8;  // the top row is the second one in memory
  p.Present(-1, 5, 2, 2, -8, topRow);
  const uint8_t* f = p.FramePixels();
  // Column x=0 of the frame shows the block's second column: top row then bottom.
  EXPECT_EQ(f[5 * Platform::kFramePitch + 0], topRow[4]);
  EXPECT_EQ(f[6 * Platform::kFramePitch + 0], block[4]);
  EXPECT_EQ(f[5 * Platform::kFramePitch + 4], 0xFF) << "nothing written right of the block";
  EXPECT_EQ(p.PresentCount(), 1u);
  p.Present(900, 0, 10, 10, 40, block);  // wholly outside: ignored
  EXPECT_EQ(p.PresentCount(), 1u);
}

TEST(HeadlessPlatform, AudioIsTheNullDeviceAndFullScreenIsRefused) {
  HeadlessPlatform p(std::make_unique<VirtualClock>());
  EXPECT_EQ(p.ChooseAudioOutput(), AudioOutput::Null);
  EXPECT_FALSE(p.SetFullScreen(true));
  EXPECT_TRUE(p.SetFullScreen(false));
  EXPECT_FALSE(p.IsFullScreen());
  bool closed = false;
  p.SetAudioCloseHook([&] { closed = true; });
  p.CloseAudio();
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace tavok
