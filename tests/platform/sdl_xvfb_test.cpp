// The SDL window backend on a virtual X server without a window manager:
// desktop full screen covers the screen (as the X server itself reports),
// the pointer maps back to 800x600 through the letterbox, and leaving full
// screen puts the window back where it was, at its size (800x600 or the one
// the player gave it). The test runs itself again under xvfb-run (skipped
// without it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>
#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "common/log.h"
#include "platform/font/face_resolver.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/x11_window.h"

namespace tavok {
namespace {

constexpr const char* kInner = "TAVOK_SDL_TEST_INNER";

void Pump(Platform& p, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    while (p.EventWaiting()) p.DispatchEvent();
    SDL_Delay(10);
  }
}

// The platform's one window (SDL numbers windows from 1).
SDL_Window* MainWindow() {
  for (Uint32 id = 1; id < 16; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

void ExpectGeometry(const SDL_Rect& want, const char* when) {
  SDL_Rect real{};
  ASSERT_TRUE(x11::WindowGeometry(MainWindow(), real)) << when;
  EXPECT_EQ(real.x, want.x) << when;
  EXPECT_EQ(real.y, want.y) << when;
  EXPECT_EQ(real.w, want.w) << when;
  EXPECT_EQ(real.h, want.h) << when;
}

void RunInner() {
  std::string why;
  auto p = CreateSdlPlatform(MakeClock(false), &why);
  ASSERT_NE(p, nullptr) << why;
  ASSERT_TRUE(p->CreateMainWindow());
  EXPECT_FALSE(p->CreateMainWindow()) << "one main window only";
  EXPECT_FALSE(SDL_IsScreenSaverEnabled()) << "no screen saver while the engine runs";
  p->CenterAndShowWindow();
  Pump(*p, 30);
  // A 800x600 client area, centred on the 1280x1024 screen.
  int x = 0, y = 0;
  SDL_WarpMouseGlobal(240, 212);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SDL_WarpMouseGlobal(100, 100);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, -140) << "outside the window: negative client coordinates";
  ExpectGeometry({240, 212, 800, 600}, "centred");
  EXPECT_FALSE(x11::WindowManagerRunning(MainWindow())) << "a bare X server has no window manager";

  // The player moved the window before switching.
  SDL_SetWindowPosition(MainWindow(), 100, 50);
  Pump(*p, 10);
  ExpectGeometry({100, 50, 800, 600}, "moved");

  ASSERT_TRUE(p->CanFullScreen());
  ASSERT_TRUE(p->SetFullScreen(true));
  Pump(*p, 30);
  EXPECT_TRUE(p->IsFullScreen());
  // Nobody else would have: the window covers the screen.
  ExpectGeometry({0, 0, 1280, 1024}, "full screen");
  // The pointer starts at the picture's centre.
  p->GetPointer(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  // 1280x1024 shows the picture at 1280x960 from y = 32.
  SDL_WarpMouseGlobal(640, 512);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  SDL_WarpMouseGlobal(100, 10);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 62);
  EXPECT_LT(y, 0) << "the bar above the picture is outside it";

  ASSERT_TRUE(p->SetFullScreen(false));
  Pump(*p, 30);
  EXPECT_FALSE(p->IsFullScreen());
  // Back where it was, at its own size, and the pointer maps one to one.
  ExpectGeometry({100, 50, 800, 600}, "left full screen");
  SDL_WarpMouseGlobal(110, 70);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);

  // A second round trip ends in the same place.
  ASSERT_TRUE(p->SetFullScreen(true));
  Pump(*p, 10);
  ExpectGeometry({0, 0, 1280, 1024}, "full screen again");
  ASSERT_TRUE(p->SetFullScreen(false));
  Pump(*p, 10);
  ExpectGeometry({100, 50, 800, 600}, "left again");

  // A menu bar grows the window above the client area; the pointer keeps
  // client coordinates, and full screen gives the bar's rows back.
  ASSERT_TRUE(p->BuildMenuBar({{"A", {{1, "a"}}}, {"B", {{2, "b"}}}}, ""));
  Pump(*p, 10);
  const int bar = p->MenuBarHeight();
  ASSERT_GT(bar, 0);
  ExpectGeometry({100, 50, 800, 600 + bar}, "with the bar");
  SDL_WarpMouseGlobal(110, 50 + bar + 20);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
  SDL_WarpMouseGlobal(110, 55);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(y, 5 - bar) << "the bar is above the client area";
  ASSERT_TRUE(p->SetFullScreen(true));
  Pump(*p, 10);
  SDL_WarpMouseGlobal(640, 512);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(y, 300) << "full screen: the bar lies over the picture, which keeps its place";
  ASSERT_TRUE(p->SetFullScreen(false));
  Pump(*p, 10);
  ExpectGeometry({100, 50, 800, 600 + bar}, "left full screen with the bar");
  p->AttachMenuBar(false);
  Pump(*p, 10);
  ExpectGeometry({100, 50, 800, 600}, "bar taken off");

  // The player may resize the window; a resized window keeps its size
  // through full screen and while the bar comes and goes (the picture area
  // stays, the bar's rows are added or taken away).
  EXPECT_TRUE(SDL_GetWindowFlags(MainWindow()) & SDL_WINDOW_RESIZABLE);
  p->AttachMenuBar(true);
  Pump(*p, 10);
  SDL_SetWindowSize(MainWindow(), 1000, 700 + bar);
  Pump(*p, 10);
  ExpectGeometry({100, 50, 1000, 700 + bar}, "resized");
  ASSERT_TRUE(p->SetFullScreen(true));
  Pump(*p, 10);
  ASSERT_TRUE(p->SetFullScreen(false));
  Pump(*p, 10);
  ExpectGeometry({100, 50, 1000, 700 + bar}, "resized, after full screen");
  p->AttachMenuBar(false);
  Pump(*p, 10);
  ExpectGeometry({100, 50, 1000, 700}, "resized, bar taken off");
  // 1000x700 shows the picture 933x700, with bars of 33 columns beside it.
  SDL_WarpMouseGlobal(100 + 33, 50);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SDL_WarpMouseGlobal(100 + 32, 50 + 699);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, -1) << "the bar left of the picture";
  EXPECT_EQ(y, 599);
}

// The menu bar finds its face through the resolver the engine shared: one
// whose configuration knows only a fixture folder holding one Mincho face.
void RunMenuFaceInner() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tavok_menu_fonts_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const font::ResolvedFace mincho = font::FaceResolver().Resolve("IPAMincho");
  ASSERT_EQ(mincho.family, "IPAMincho") << "the IPA fonts are not installed (fonts-ipafont)";
  const std::filesystem::path fixtureFile = dir / "only.ttf";
  std::filesystem::create_symlink(mincho.file, fixtureFile);
  FcConfig* config = FcConfigCreate();
  ASSERT_TRUE(FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8*>(dir.c_str())));
  auto faces = std::make_shared<font::FaceResolver>(config);

  std::mutex mutex;
  std::vector<std::string> lines;
  log::SetLevel(log::Level::Debug);
  log::SetSink([&](log::Level, const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  });
  std::string why;
  auto p = CreateSdlPlatform(MakeClock(false), &why);
  ASSERT_NE(p, nullptr) << why;
  p->ShareFaceResolver(faces);
  ASSERT_TRUE(p->CreateMainWindow());
  ASSERT_TRUE(p->BuildMenuBar({{"File", {{1, "Quit"}}}}, "ＭＳ ゴシック"));
  p.reset();
  log::SetSink({});
  log::SetLevel(log::Level::Off);
  std::filesystem::remove_all(dir);
  bool found = false;
  for (const std::string& line : lines)
    found = found || (line.find("menu bar font: " + fixtureFile.string()) != std::string::npos);
  EXPECT_TRUE(found) << "the menu bar did not resolve its face through the shared resolver";
}

// Runs `test` of this binary again under xvfb-run, with kInner set.
void RunUnderXvfb(const char* test) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string command = std::string(kInner) + "=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" + self +
                        "' --gtest_filter=" + test + " 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the run under Xvfb failed; run it by hand: " << command;
}

TEST(SdlUnderXvfb, FullScreenLetterboxesAndMapsThePointerBack) {
  if (std::getenv(kInner)) return RunInner();
  RunUnderXvfb("SdlUnderXvfb.FullScreenLetterboxesAndMapsThePointerBack");
}

TEST(SdlUnderXvfb, MenuBarResolvesItsFaceThroughTheSharedResolver) {
  if (std::getenv(kInner)) return RunMenuFaceInner();
  RunUnderXvfb("SdlUnderXvfb.MenuBarResolvesItsFaceThroughTheSharedResolver");
}

}  // namespace
}  // namespace tavok
