#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/log.h"
#include "common/quit_signal.h"
#include "platform/core/pointer_steer.h"
#include "platform/sdl/gamepads.h"
#include "platform/sdl/virtual_pad.h"
#include "platform/core/cp932.h"
#include "platform/core/letterbox.h"
#include "platform/core/window_module.h"
#include "platform/core/window_scale.h"
#include "platform/sdl/sdl_audio_device.h"
#include "platform/sdl/drop_down_view.h"
#include "platform/sdl/menu_bar_view.h"
#include "platform/sdl/modal_dialog_view.h"
#include "platform/sdl/video_driver.h"
#include "platform/sdl/wayland_seat.h"
#include "platform/sdl/x11_window.h"

namespace tavok {

namespace {

class SdlPlatform final : public Platform {
 public:
  explicit SdlPlatform(std::unique_ptr<Clock> clock) : Platform(std::move(clock)) {}
  ~SdlPlatform() override;

  const char* BackendName() const override { return "sdl"; }
  bool IsHeadless() const override { return false; }

  bool CreateMainWindow() override;
  void CenterAndShowWindow() override;
  void ShowNormal() override;
  void ShowMinimized() override;
  void SetTitleShiftJis(std::string_view title) override;
  bool CanFullScreen() const override;
  bool SetFullScreen(bool on) override;
  void SetSmoothScaling(bool smooth) override {
    smoothScaling_ = smooth;
    if (texture_) SDL_SetTextureScaleMode(texture_, smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    dirty_ = true;
  }
  bool IsFullScreen() const override;
  void FlushPresent() override;

  bool EventWaiting() override;
  bool DispatchEvent() override;

  bool IsKeyDown(Key key) const override;
  bool IsButtonDown(MouseButton button) const override;
  void GetPointer(int& x, int& y) const override;
  bool IsPadButtonDown(PadButton button) const override { return pads_.ButtonDown(button); }
  void GetPadStick(float& x, float& y) const override { pads_.Stick(x, y); }
  void MovePointerBy(float dx, float dy) override;
  void BeforeTick(uint32_t tick) override {
    if (virtualPad_) virtualPad_->Apply(tick);
  }
  void DriveVirtualPad(std::vector<PadEvent> events) { virtualPad_ = std::make_unique<VirtualPad>(std::move(events)); }
  void ShareFaceResolver(std::shared_ptr<font::FaceResolver> faces) override {
    dropView_.reset();  // it finds its face again, through the new resolver
    faces_ = std::move(faces);
  }

  void ShowMessageBox(std::string_view title, std::string_view text) override;

  bool BuildMenuBar(const std::vector<MenuPopupSpec>& popups, std::string_view faceUtf8) override;
  void SetMenuItemState(int32_t id, bool enabled, bool checked) override;
  void AttachMenuBar(bool attached) override;
  void SetMenuBarShown(bool shown) override;
  bool PointerOverMenuBar() const override;
  int MenuBarHeight() const override { return menu_ && barAttached_ ? menu_->Height() : 0; }

 protected:
  void OnPresented(int x, int y, int w, int h) override;
  bool ProbeAudioDevice(std::string& why) override;
  AudioDeviceOpener AudioOpener() const override { return &audio::OpenSdlAudioDevice; }

 private:
  // Where the 800x600 picture lands inside the renderer's drawable, in the
  // renderer's pixels: drawing and the pointer go through this one rectangle.
  // Windowed or full screen, at any window size, it is the same letterbox.
  tavok::PictureRect Picture() const;
  // The drawable's size in pixels (more than the window's points on a
  // high-density display).
  void DrawableSize(int& w, int& h) const;
  void Redraw();
  // Clears, draws the picture into its rectangle, then the bar and what
  // `overlay` draws (in window points, as ImGui lays out), and presents.
  void DrawFrame(const std::function<void()>& overlay);
  // The drawable changed size (a switch, a resize): the renderer takes the
  // new size and the picture is drawn again.
  void Relayout();
  // Without a window manager, puts the full-screen window over its display.
  void CoverDisplay();
  // The window's size for a picture area of w x h points and the bar above it.
  void FitWindowToClient(int w, int h);
  // The picture area of the window as it is now, in points (the window
  // without the bar).
  void ClientSize(int& w, int& h) const;
  bool BarVisible() const {
    return menu_ && barAttached_ && (!IsFullScreen() || barShown_ || menu_->Navigation().IsOpen());
  }
  // Rows of the window the bar takes above the picture (none in full screen,
  // where it lies over the picture), in points and in drawable pixels.
  int BarRows() const { return menu_ && barAttached_ && !IsFullScreen() ? menu_->Height() : 0; }
  int BarPixels() const;
  // While a popup is open the bar has the input and the engine waits, as in
  // a desktop menu's own loop; returns once the bar is put away.
  void RunMenuLoop(int popup, bool keyboard);
  bool RunModalDialog(DialogBody& body) override;
  // Waits (briefly) until the button or key that closed the bar is up, so the
  // game does not take it for its own press.
  void WaitForInputRelease();
  // The drop-down list over the picture: drawn after the picture, under the
  // bar; it sees the player's input before the game does.
  void DrawDropDown();
  bool DropDownTakes(const SDL_Event& e);
  // A window point in picture coordinates.
  void ToPicture(int wx, int wy, int& px, int& py) const;

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  bool smoothScaling_ = false;
  bool dirty_ = false;
  // Draws still owed after a size change: a GL drawable takes its new size
  // only at the swap after the change, so the first picture may be cut.
  int settleDraws_ = 0;
  // The window's client-area position and picture area (points) before full
  // screen, to return to.
  int savedX_ = 0, savedY_ = 0;
  int savedW_ = kScreenWidth, savedH_ = kScreenHeight;
  bool havePending_ = false;
  SDL_Event pending_{};
  // Finds the faces of the menus, the dialogs and the drop-down list: the
  // engine's own resolver once it is shared, until then one of the window's.
  std::shared_ptr<font::FaceResolver> faces_ = std::make_shared<font::FaceResolver>();
  std::unique_ptr<MenuBarView> menu_;
  bool barAttached_ = false;
  bool barShown_ = false;  // full screen: the bar shows over the picture
  std::unique_ptr<DropDownView> dropView_;
  uint64_t drawnDropVersion_ = 0;
  // Presses the drop-down list took, kept from the game until released.
  Uint32 takenButtons_ = 0;  // SDL_BUTTON masks
  std::set<SDL_Scancode> takenKeys_;
  Gamepads pads_;
  std::unique_ptr<VirtualPad> virtualPad_;
  PointerSteer steer_;
};

SdlPlatform::~SdlPlatform() {
  CloseAudio();
  virtualPad_.reset();  // pads go before SDL does
  pads_.Shutdown();
  menu_.reset();  // its font texture belongs to the renderer
  dropView_.reset();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

bool SdlPlatform::CreateMainWindow() {
  if (window_) return false;
  // On a large desktop the window opens at the largest whole scale that fits
  // (the primary display's usable area, in points: a high-density display
  // adds its own pixel density on top through the drawable's size).
  SDL_Rect usable{};
  int scale = 1;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = FittingWindowScale(usable.w, usable.h);
  } else {
    TV_DEBUG("platform", "no usable desktop area known (%s): the window opens at 800x600", SDL_GetError());
  }
  window_ = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kScreenWidth * scale,
                             kScreenHeight * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    TV_ERROR("platform", "SDL_CreateWindow failed: %s", SDL_GetError());
    return false;
  }
  // Smaller than a quarter of the picture nothing of it can be read.
  SDL_SetWindowMinimumSize(window_, kScreenWidth / 4, kScreenHeight / 4);
  savedW_ = kScreenWidth * scale;
  savedH_ = kScreenHeight * scale;
  TV_DEBUG("platform", "video driver %s; window at scale %d (usable desktop %dx%d)", SDL_GetCurrentVideoDriver(),
           scale, usable.w, usable.h);
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    TV_ERROR("platform", "SDL_CreateRenderer failed: %s", SDL_GetError());
    return false;
  }
  // The engine's BGRA bytes are ARGB8888 words on a little-endian machine.
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kScreenWidth,
                               kScreenHeight);
  if (!texture_) {
    TV_ERROR("platform", "SDL_CreateTexture failed: %s", SDL_GetError());
    return false;
  }
  // Nearest neighbour keeps every window pixel one of the picture's pixels;
  // the player's smooth drawing mode asks for bilinear scaling instead.
  SDL_SetTextureScaleMode(texture_, smoothScaling_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  SDL_UpdateTexture(texture_, nullptr, FramePixels(), kFramePitch);
  windowCreated_ = true;
  dirty_ = true;
  return true;
}

void SdlPlatform::CenterAndShowWindow() {
  if (!window_) return;
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  SDL_ShowWindow(window_);
  // A shown window takes the focus, as a newly started program's does.
  SDL_RaiseWindow(window_);
  Redraw();
}

void SdlPlatform::ShowNormal() {
  if (window_) SDL_RestoreWindow(window_);
}

void SdlPlatform::ShowMinimized() {
  if (window_) SDL_MinimizeWindow(window_);
}

void SdlPlatform::SetTitleShiftJis(std::string_view title) {
  if (window_) SDL_SetWindowTitle(window_, cp932::ToUtf8Lenient(title).c_str());
}

bool SdlPlatform::CanFullScreen() const {
  SDL_DisplayMode mode;
  int display = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
  if (SDL_GetDesktopDisplayMode(display < 0 ? 0 : display, &mode) != 0) return false;
  return mode.w >= kScreenWidth && mode.h >= kScreenHeight;
}

bool SdlPlatform::SetFullScreen(bool on) {
  if (!window_) return false;
  if (IsFullScreen() == on) return true;
  if (on && !CanFullScreen()) return false;
  if (on) {
    SDL_GetWindowPosition(window_, &savedX_, &savedY_);
    ClientSize(savedW_, savedH_);
  }
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    TV_WARN("platform", "full-screen switch refused: %s", SDL_GetError());
    return false;
  }
  if (on) {
    CoverDisplay();
  } else {
    // Back to the window's size and place before the switch (SDL keeps the
    // full-screen size on record when no window manager answers). A Wayland
    // client cannot place its window: the compositor does.
    FitWindowToClient(savedW_, savedH_);
    if (!OnWayland()) SDL_SetWindowPosition(window_, savedX_, savedY_);
  }
  Relayout();
  const tavok::PictureRect p = Picture();
  if (on) {
    // The pointer starts at the picture's centre, as after a mode change.
    int pointsW = 0, pointsH = 0;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    SDL_WarpMouseInWindow(window_, pointsW / 2, pointsH / 2);
  }
  TV_DEBUG("platform", "full screen %s: picture %dx%d at %d,%d", on ? "on" : "off", p.w, p.h, p.x, p.y);
  return true;
}

void SdlPlatform::CoverDisplay() {
  // SDL records the window at the desktop's size at once, but it is the
  // window manager that moves it there. With none (a bare X server) the
  // window would stay where it was while SDL drew for the desktop's size.
  if (x11::WindowManagerRunning(window_)) return;
  SDL_Rect screen;
  int display = SDL_GetWindowDisplayIndex(window_);
  if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &screen) != 0 || !x11::PlaceWindow(window_, screen)) {
    TV_WARN("platform", "full screen: could not place the window over display %d", display);
    return;
  }
  TV_DEBUG("platform", "no window manager: window placed over display %d (%dx%d at %d,%d)", display, screen.w,
           screen.h, screen.x, screen.y);
}

bool SdlPlatform::IsFullScreen() const {
  return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlPlatform::DrawableSize(int& w, int& h) const {
  w = h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) {
    if (window_) SDL_GetWindowSizeInPixels(window_, &w, &h);
  }
}

int SdlPlatform::BarPixels() const {
  const int rows = BarRows();
  if (rows == 0 || !window_) return rows;
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  DrawableSize(pixelsW, pixelsH);
  int x = 0, y = rows;
  PointsToPixels(pointsW, pointsH, pixelsW, pixelsH, x, y);
  return y;
}

tavok::PictureRect SdlPlatform::Picture() const {
  int w = 0, h = 0;
  DrawableSize(w, h);
  const int top = BarPixels();
  tavok::PictureRect p = LetterboxRect(w, h - top);
  p.y += top;
  return p;
}

void SdlPlatform::ClientSize(int& w, int& h) const {
  w = kScreenWidth, h = kScreenHeight;
  if (!window_) return;
  SDL_GetWindowSize(window_, &w, &h);
  h -= BarRows();
}

void SdlPlatform::FitWindowToClient(int w, int h) {
  if (window_) SDL_SetWindowSize(window_, w, h + BarRows());
}

bool SdlPlatform::BuildMenuBar(const std::vector<MenuPopupSpec>& popups, std::string_view faceUtf8) {
  if (!window_ || menu_) return false;
  auto menu = std::make_unique<MenuBarView>();
  if (!menu->Create(window_, renderer_, popups, faceUtf8, *faces_)) {
    TV_WARN("platform", "the menu bar could not be made; the window has none");
    return false;
  }
  menu_ = std::move(menu);
  AttachMenuBar(true);
  return true;
}

void SdlPlatform::SetMenuItemState(int32_t id, bool enabled, bool checked) {
  if (!menu_) return;
  menu_->Navigation().SetItemState(id, enabled, checked);
  dirty_ = true;
}

void SdlPlatform::AttachMenuBar(bool attached) {
  if (!menu_ || barAttached_ == attached) return;
  // The picture area keeps its size; the window grows or shrinks by the bar.
  int w = 0, h = 0;
  ClientSize(w, h);
  barAttached_ = attached;
  if (!IsFullScreen()) {
    FitWindowToClient(w, h);
    Relayout();
  }
  dirty_ = true;
}

void SdlPlatform::SetMenuBarShown(bool shown) {
  if (barShown_ == shown) return;
  barShown_ = shown;
  dirty_ = true;
}

bool SdlPlatform::PointerOverMenuBar() const {
  if (!BarVisible()) return false;
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  return y >= 0 && y < menu_->Height();
}

void SdlPlatform::RunMenuLoop(int popup, bool keyboard) {
  MenuNavigation& nav = menu_->Navigation();
  nav.Open(popup, keyboard);
  if (!nav.IsOpen()) return;
  SendEvent({WindowEventType::MenuOpened});
  std::vector<SDL_Event> later;  // what is not the bar's waits for the engine
  auto handle = [&](SDL_Event& e) {
    switch (e.type) {
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_KEYDOWN: menu_->HandleEvent(e); break;
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
      case SDL_MOUSEWHEEL: break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          Relayout();
          break;
        }
        // Losing the focus or the close button puts the bar away first.
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_CLOSE) nav.Close();
        later.push_back(e);
        break;
      case SDL_QUIT: nav.Close(); [[fallthrough]];
      default: later.push_back(e); break;
    }
  };
  // A few frames right after each input (a popup takes its size over its
  // first frames), then one now and then while nothing happens.
  int quickFrames = 3;
  while (nav.IsOpen()) {
    if (QuitSignalled()) {  // SIGTERM or SIGINT: the main loop ends next
      nav.Close();
      break;
    }
    Redraw();
    SDL_Event e;
    const bool got = quickFrames > 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, 100) != 0;
    if (quickFrames > 0) --quickFrames;
    if (!got) continue;
    quickFrames = 3;
    do handle(e);
    while (nav.IsOpen() && SDL_PollEvent(&e));
  }
  WaitForInputRelease();
  for (SDL_Event& e : later) SDL_PushEvent(&e);
  Redraw();
  SendEvent({WindowEventType::MenuClosed});
  if (int32_t id = nav.TakeChosen()) SendEvent({WindowEventType::MenuCommand, id});
}

bool SdlPlatform::RunModalDialog(DialogBody& body) {
  if (!renderer_) return false;
  ModalDialogView view;
  // The dialog's face, proportional as dialogs are.
  if (!view.Create(window_, renderer_, "ＭＳ Ｐゴシック", *faces_)) return false;
  std::vector<SDL_Event> later;  // the close request waits for the engine
  bool going = true;
  int quickFrames = 3;
  auto frame = [&] { DrawFrame([&] { going = view.Draw(body); }); };
  while (going) {
    if (QuitSignalled()) {  // SIGTERM or SIGINT: as Cancel, then the main loop ends
      TV_INFO("platform", "dialog closed by a quit signal");
      body.Dismiss();
      break;
    }
    frame();
    if (!going) break;
    SDL_Event e;
    const bool got = quickFrames > 0 ? SDL_PollEvent(&e) != 0 : SDL_WaitEventTimeout(&e, 100) != 0;
    if (quickFrames > 0) --quickFrames;
    if (!got) continue;
    quickFrames = 3;  // ImGui settles a change over the next frames
    const bool closing = e.type == SDL_QUIT || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE);
    if (closing) later.push_back(e);
    if (closing || (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && !view.KeysHeld())) {
      body.Dismiss();
      break;
    }
    if (e.type == SDL_CONTROLLERDEVICEADDED || e.type == SDL_CONTROLLERDEVICEREMOVED) pads_.HandleEvent(e);
    // ImGui reads the pointer and the buttons as levels once a frame, and
    // takes a press only on an item it saw the pointer over: one event per
    // frame, so that a quick click is neither merged nor lost. A press comes
    // after a frame with the pointer already where it is pressed (a busy X
    // server may deliver a move and the press together; a tab ignores a
    // press unless it was under the pointer the frame before).
    if (e.type == SDL_MOUSEBUTTONDOWN) {
      SDL_Event move{};
      move.type = SDL_MOUSEMOTION;
      move.motion.windowID = e.button.windowID;
      move.motion.x = e.button.x, move.motion.y = e.button.y;
      view.HandleEvent(move);
      frame();
      if (!going) break;
    }
    if (view.HandleEvent(e)) {
      body.Accept();
      break;
    }
  }
  WaitForInputRelease();
  for (SDL_Event& e : later) SDL_PushEvent(&e);
  Redraw();
  return true;
}

void SdlPlatform::WaitForInputRelease() {
  for (int waited = 0; waited < 100; ++waited) {
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool held = SDL_GetMouseState(nullptr, nullptr) != 0 || keys[SDL_SCANCODE_RETURN] ||
                      keys[SDL_SCANCODE_KP_ENTER] || keys[SDL_SCANCODE_ESCAPE];
    if (!held) break;
    SDL_Delay(10);
  }
  // The presses and releases seen meanwhile are the bar's.
  SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
}

void SdlPlatform::Relayout() {
  if (!renderer_) return;
  // The whole drawable again (the renderer may still hold the old size).
  SDL_RenderSetViewport(renderer_, nullptr);
  settleDraws_ = 2;
  Redraw();
}

void SdlPlatform::OnPresented(int x, int y, int w, int h) {
  if (!texture_) return;
  SDL_Rect r{x, y, w, h};
  SDL_UpdateTexture(texture_, &r, FramePixels() + static_cast<long>(y) * kFramePitch + x * 4, kFramePitch);
  dirty_ = true;
}

void SdlPlatform::DrawFrame(const std::function<void()>& overlay) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const tavok::PictureRect p = Picture();
  SDL_Rect dst{p.x, p.y, p.w, p.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  DrawDropDown();  // in the picture's own pixels, scaled with it
  // ImGui lays out in window points; a high-density drawable has more pixels.
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  DrawableSize(pixelsW, pixelsH);
  const bool dense = pointsW > 0 && pointsH > 0 && (pixelsW != pointsW || pixelsH != pointsH);
  if (dense) SDL_RenderSetScale(renderer_, float(pixelsW) / float(pointsW), float(pixelsH) / float(pointsH));
  if (BarVisible()) menu_->Draw();
  overlay();
  if (dense) SDL_RenderSetScale(renderer_, 1.0f, 1.0f);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::Redraw() {
  if (!renderer_) return;
  DrawFrame([] {});
  dirty_ = false;
  if (settleDraws_ > 0) --settleDraws_;
}

void SdlPlatform::FlushPresent() {
  if (dirty_ || settleDraws_ > 0 || dropDown_.Version() != drawnDropVersion_) Redraw();
}

void SdlPlatform::DrawDropDown() {
  drawnDropVersion_ = dropDown_.Version();
  if (!dropDown_.Shown()) return;
  if (!dropView_) dropView_ = std::make_unique<DropDownView>(renderer_, *faces_);
  dropView_->Draw(dropDown_, Picture());
}

void SdlPlatform::ToPicture(int wx, int wy, int& px, int& py) const {
  if (window_) {
    int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
    SDL_GetWindowSize(window_, &pointsW, &pointsH);
    DrawableSize(pixelsW, pixelsH);
    PointsToPixels(pointsW, pointsH, pixelsW, pixelsH, wx, wy);
  }
  WindowToPicture(Picture(), wx, wy, px, py);
}

namespace {

bool ListKeyOfSdl(const SDL_Keysym& k, ListKey& out) {
  const bool alt = (k.mod & KMOD_ALT) != 0;
  switch (k.sym) {
    case SDLK_UP: out = alt ? ListKey::Toggle : ListKey::Up; return true;
    case SDLK_DOWN: out = alt ? ListKey::Toggle : ListKey::Down; return true;
    case SDLK_PAGEUP: out = ListKey::PageUp; return true;
    case SDLK_PAGEDOWN: out = ListKey::PageDown; return true;
    case SDLK_HOME: out = ListKey::Home; return true;
    case SDLK_END: out = ListKey::End; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: out = ListKey::Enter; return true;
    case SDLK_ESCAPE: out = ListKey::Escape; return true;
    case SDLK_TAB: out = ListKey::Tab; return true;
    case SDLK_F4: out = ListKey::Toggle; return true;
    default: return false;
  }
}

}  // namespace

bool SdlPlatform::DropDownTakes(const SDL_Event& e) {
  if (e.type == SDL_MOUSEBUTTONUP) takenButtons_ &= ~SDL_BUTTON(e.button.button);
  if (e.type == SDL_KEYUP) takenKeys_.erase(e.key.keysym.scancode);
  if (!dropDown_.Shown()) return false;
  int px = 0, py = 0;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      bool taken = false;
      if (e.button.button == SDL_BUTTON_LEFT) {
        ToPicture(e.button.x, e.button.y, px, py);
        taken = dropDown_.PointerDown(px, py);
      } else {
        taken = dropDown_.OtherButtonDown();
      }
      if (taken) takenButtons_ |= SDL_BUTTON(e.button.button);
      return taken;
    }
    case SDL_MOUSEMOTION:
      ToPicture(e.motion.x, e.motion.y, px, py);
      dropDown_.PointerMove(px, py);
      return false;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) dropDown_.FocusLost();
      return false;
    case SDL_MOUSEWHEEL: {
      const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      return dropDown_.Wheel(notches);
    }
    case SDL_KEYDOWN: {
      ListKey key{};
      if (e.key.repeat && !dropDown_.Focused()) return false;
      if (!ListKeyOfSdl(e.key.keysym, key) || !dropDown_.KeyDown(key)) return false;
      takenKeys_.insert(e.key.keysym.scancode);
      return true;
    }
    default: return false;
  }
}

bool SdlPlatform::EventWaiting() {
  if (QuitSignalled()) return true;
  FlushPresent();
  if (!havePending_) havePending_ = SDL_PollEvent(&pending_) != 0;
  return havePending_;
}

bool SdlPlatform::DispatchEvent() {
  if (QuitSignalled()) return false;
  if (!havePending_ && !EventWaiting()) return true;
  havePending_ = false;
  const SDL_Event& e = pending_;
  if (DropDownTakes(e)) {
    if (dropDown_.Version() != drawnDropVersion_) Redraw();
    return true;
  }
  switch (e.type) {
    case SDL_QUIT:
      return false;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && BarVisible() && e.button.y < menu_->Height()) {
        const int caption = menu_->CaptionAt(e.button.x, e.button.y);
        if (caption >= 0) RunMenuLoop(caption, false);
      }
      break;
    case SDL_KEYDOWN:
      // F10 opens the bar from the keyboard, also a hidden full-screen one.
      if (e.key.keysym.sym == SDLK_F10 && !e.key.repeat && menu_ && barAttached_) RunMenuLoop(0, true);
      break;
    case SDL_MOUSEMOTION:
      if (IsFullScreen()) SendEvent({WindowEventType::PointerMove, e.motion.y});
      break;
    case SDL_MOUSEWHEEL: {
      int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
      if (notches != 0) SendEvent({WindowEventType::Wheel, notches * 120});
      break;
    }
    case SDL_DISPLAYEVENT:
      SendEvent({WindowEventType::DisplayChange});
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
      pads_.HandleEvent(e);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: SendEvent({WindowEventType::Activate}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: SendEvent({WindowEventType::Deactivate}); break;
        case SDL_WINDOWEVENT_EXPOSED:
          Redraw();
          SendEvent({WindowEventType::Paint});
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          Relayout();
          SendEvent({WindowEventType::Paint});
          break;
        case SDL_WINDOWEVENT_CLOSE: SendEvent({WindowEventType::Close}); break;
        case SDL_WINDOWEVENT_MINIMIZED: SendEvent({WindowEventType::Minimize}); break;
        case SDL_WINDOWEVENT_RESTORED: SendEvent({WindowEventType::Restore}); break;
        default: break;
      }
      break;
    default:
      break;
  }
  return true;
}

bool SdlPlatform::IsKeyDown(Key key) const {
  const Uint8* state = SDL_GetKeyboardState(nullptr);
  auto down = [&](SDL_Keycode k) {
    const SDL_Scancode code = SDL_GetScancodeFromKey(k);
    return state[code] != 0 && !takenKeys_.contains(code);
  };
  switch (key) {
    case Key::Return: return down(SDLK_RETURN) || down(SDLK_KP_ENTER);
    case Key::Z: return down(SDLK_z);
    case Key::X: return down(SDLK_x);
    case Key::Space: return down(SDLK_SPACE);
    case Key::A: return down(SDLK_a);
    case Key::C: return down(SDLK_c);
    case Key::V: return down(SDLK_v);
    case Key::Control: return down(SDLK_LCTRL) || down(SDLK_RCTRL);
    case Key::Shift: return down(SDLK_LSHIFT) || down(SDLK_RSHIFT);
    case Key::F1: return down(SDLK_F1);
    case Key::F2: return down(SDLK_F2);
    case Key::F5: return down(SDLK_F5);
    case Key::Escape: return down(SDLK_ESCAPE);
    case Key::Left: return down(SDLK_LEFT);
    case Key::Right: return down(SDLK_RIGHT);
    case Key::Up: return down(SDLK_UP);
    case Key::Down: return down(SDLK_DOWN);
    case Key::PageUp: return down(SDLK_PAGEUP);
    case Key::PageDown: return down(SDLK_PAGEDOWN);
    case Key::F6: return down(SDLK_F6);
    case Key::Count: break;
  }
  return false;
}

namespace {

// The pointer relative to the window (in points) and the buttons, like an
// asynchronous read: a button counts even when it went down outside the
// window. On X11 the server is asked (SDL's global state may be stale). A
// Wayland compositor tells a client only where the pointer is over its own
// window, which is what SDL's mouse state holds there.
Uint32 WindowPointerState(SDL_Window* window, int& x, int& y) {
  Uint32 buttons = 0;
  if (x11::PointerState(window, x, y, buttons)) return buttons;
  if (OnWayland()) return SDL_GetMouseState(&x, &y);
  int gx = 0, gy = 0, wx = 0, wy = 0;
  buttons = SDL_GetGlobalMouseState(&gx, &gy);
  if (window) SDL_GetWindowPosition(window, &wx, &wy);
  x = gx - wx;
  y = gy - wy;
  return buttons;
}

}  // namespace

bool SdlPlatform::IsButtonDown(MouseButton button) const {
  int x = 0, y = 0;
  const Uint32 mask = WindowPointerState(window_, x, y);
  switch (button) {
    case MouseButton::Left: {
      if ((takenButtons_ & SDL_BUTTON_LMASK) || dropDown_.IsOpen()) return false;
      int px = 0, py = 0;
      GetPointer(px, py);
      return (mask & SDL_BUTTON_LMASK) && !dropDown_.Covers(px, py);
    }
    case MouseButton::Right: return (mask & ~takenButtons_ & SDL_BUTTON_RMASK) != 0;
    case MouseButton::Middle: return (mask & ~takenButtons_ & SDL_BUTTON_MMASK) != 0;
    case MouseButton::Count: break;
  }
  return false;
}

void SdlPlatform::GetPointer(int& x, int& y) const {
  int px = 0, py = 0;
  WindowPointerState(window_, px, py);
  ToPicture(px, py, x, y);
}

void SdlPlatform::MovePointerBy(float dx, float dy) {
  if (!window_) return;
  int x = 0, y = 0;
  GetPointer(x, y);
  steer_.Step(x, y, dx, dy);
  // The centre of picture pixel (x, y) in window points.
  const tavok::PictureRect p = Picture();
  int pointsW = 0, pointsH = 0, pixelsW = 0, pixelsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  DrawableSize(pixelsW, pixelsH);
  if (p.w <= 0 || p.h <= 0 || pixelsW <= 0 || pixelsH <= 0) return;
  const double px = p.x + (x + 0.5) * p.w / kScreenWidth, py = p.y + (y + 0.5) * p.h / kScreenHeight;
  SDL_WarpMouseInWindow(window_, int(px * pointsW / pixelsW), int(py * pointsH / pixelsH));
}

void SdlPlatform::ShowMessageBox(std::string_view title, std::string_view text) {
  std::string t(title), m(text);
  if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, t.c_str(), m.c_str(), window_) != 0) {
    std::fprintf(stderr, "tavok: %s: %s\n", t.c_str(), m.c_str());
  }
}

// A sound server socket or an ALSA playback device. Without either, opening
// SDL audio only fills stderr with the ALSA library's complaints.
bool SoundOutputLikely(std::string& why) {
  // A driver the user chose (SDL_AUDIODRIVER=disk, dummy, ...) is tried as it is.
  if (const char* driver = std::getenv("SDL_AUDIODRIVER"); driver && *driver) return true;
  if (std::getenv("PULSE_SERVER") || std::getenv("PIPEWIRE_REMOTE")) return true;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
    for (const char* socket : {"/pulse/native", "/pipewire-0"}) {
      if (access((std::string(runtime) + socket).c_str(), F_OK) == 0) return true;
    }
  }
  if (DIR* dir = opendir("/dev/snd")) {
    bool playback = false;
    while (dirent* e = readdir(dir)) {
      std::string name = e->d_name;
      if (name.rfind("pcm", 0) == 0 && name.back() == 'p') playback = true;
    }
    closedir(dir);
    if (playback) return true;
  }
  why = "no sound server and no playback device in /dev/snd";
  return false;
}

bool SdlPlatform::ProbeAudioDevice(std::string& why) {
  if (!SoundOutputLikely(why)) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (SDL_GetNumAudioDevices(0) == 0 && SDL_GetCurrentAudioDriver() == nullptr) {
    why = "no audio driver";
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Opening a device is the only real test (a driver may load without one).
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.samples = 1024;
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  SDL_CloseAudioDevice(dev);
  return true;
}

}  // namespace

bool DriveVirtualPad(Platform& sdlPlatform, const std::string& path, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (why) *why = "cannot read " + path;
    return false;
  }
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<PadEvent> events;
  std::string error;
  if (!ParsePadScript(text, events, &error)) {
    if (why) *why = path + ": " + error;
    return false;
  }
  static_cast<SdlPlatform&>(sdlPlatform).DriveVirtualPad(std::move(events));
  return true;
}

namespace {

// The drivers SDL may try, in order: the ones SDL_VIDEODRIVER names, else
// only the displays the environment names (SDL would otherwise fall back to
// an off-screen driver and "open" a window nobody sees). Wayland is left out
// when its display has no seat, on which SDL's driver crashes (*leftOut says
// why).
std::string VideoDrivers(std::string* leftOut) {
  const char* chosen = std::getenv("SDL_VIDEODRIVER");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  std::vector<std::string> drivers;
  if (chosen && *chosen) {
    std::string list = chosen;
    for (size_t start = 0; start <= list.size();) {
      const size_t end = std::min(list.find(',', start), list.size());
      if (end > start) drivers.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  } else {
    if (wayland && *wayland) drivers.push_back("wayland");
    if (x11 && *x11) drivers.push_back("x11");
  }
  std::string out;
  for (const std::string& d : drivers) {
    if (d == "wayland") {
      std::string why;
      if (!wayland::HasSeat(wayland, &why)) {
        TV_WARN("platform", "%s: SDL's Wayland driver is not tried", why.c_str());
        *leftOut = why + "; SDL's Wayland driver cannot start there";
        continue;
      }
    }
    out += (out.empty() ? "" : ",") + d;
  }
  return out;
}

}  // namespace

std::unique_ptr<Platform> CreateSdlPlatform(std::unique_ptr<Clock> clock, std::string* why) {
  if (!DisplayAvailable()) {
    if (why) *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  // Closing the window asks the game's script; it must not quit the process.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // SIGINT and SIGTERM are the program's own (common/quit_signal.h): SDL's
  // handlers would only queue a quit event, which a long script turn never reads.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The engine forbids the screen saver while it runs.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
  std::string leftOut;
  const std::string drivers = VideoDrivers(&leftOut);
  if (drivers.empty()) {
    if (why) *why = leftOut.empty() ? "no video driver named" : leftOut;
    return nullptr;
  }
  // Over SDL_VIDEODRIVER too: a Wayland driver it names may have been left out.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (why) *why = std::string("cannot open the display: ") + SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlPlatform>(std::move(clock));
}

}  // namespace tavok
