#pragma once
// What the engine expects of the operating system: one window with an 800x600
// client area (or no window at all when headless), the window events the
// engine's window procedure handles, polled key/button/pointer state, a clock,
// message boxes and the audio-device seam. Two backends implement it:
// platform/sdl (SDL2 desktop, which the program opens as a module of its own:
// platform/core/window_module.h) and platform/headless (frames kept in memory,
// scripted input). Nothing outside platform/ includes SDL.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/drop_down_list.h"
#include "platform/core/keys.h"
#include "platform/core/speech_output.h"
#include "platform/modal_dialog.h"

namespace tavok {

namespace audio {
class AudioDevice;
}
namespace font {
class FaceResolver;
}

inline constexpr int kScreenWidth = 800;
inline constexpr int kScreenHeight = 600;

// Events the engine's window procedure receives, one per DispatchEvent().
enum class WindowEventType {
  Activate,       // the window became the active one (and is not minimised)
  Deactivate,     // another window took the focus
  Paint,          // the picture must be drawn again (exposure)
  Close,          // the title bar's close button
  Minimize,       // minimised by the window manager
  Restore,        // restored from minimised
  Wheel,          // value: signed delta, positive forward, 120 per notch
  DisplayChange,  // the desktop's resolution or screen set changed
  MenuCommand,    // value: the id of the menu item the player chose
  MenuOpened,     // the menu bar took the input (a popup is open)
  MenuClosed,     // the menu bar gave the input back
  MoveStarted,    // the player started moving the window
  MoveEnded,      // ... and let it go
  PointerMove,    // full screen only: value is the pointer's row in the window
};

struct WindowEvent {
  WindowEventType type;
  int32_t value = 0;
};

// One item of a menu bar popup: its command id and its text (UTF-8).
struct MenuItemSpec {
  int32_t id = 0;
  std::string text;
};

struct MenuPopupSpec {
  std::string caption;  // UTF-8
  std::vector<MenuItemSpec> items;
};

using WindowProc = std::function<void(const WindowEvent&)>;

// Which output the sound subsystem should open (see ChooseAudioOutput).
enum class AudioOutput { Null, Sdl };

class Platform {
 public:
  virtual ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  virtual const char* BackendName() const = 0;
  virtual bool IsHeadless() const = 0;

  // --- Window ------------------------------------------------------------
  // Creates the main window hidden, with an empty title and room for the
  // 800x600 picture at the largest whole scale the desktop fits (800x600 on
  // most screens). The player may resize it; the picture is letterboxed into
  // it as in full screen. Fails if it exists already.
  virtual bool CreateMainWindow() = 0;
  bool HasMainWindow() const { return windowCreated_; }
  // Centres the window on the primary screen and shows it.
  virtual void CenterAndShowWindow() = 0;
  // Restores a minimised window / minimises it and gives up the focus.
  virtual void ShowNormal() = 0;
  virtual void ShowMinimized() = 0;
  // Caption in Shift-JIS, as scripts store it.
  virtual void SetTitleShiftJis(std::string_view title) = 0;
  // Desktop full screen: the 800x600 picture is letterboxed and the pointer
  // is mapped back to 800x600 coordinates. CanFullScreen is the test that
  // precedes a switch; SetFullScreen returns false when it was refused.
  virtual bool CanFullScreen() const = 0;
  virtual bool SetFullScreen(bool on) = 0;
  virtual bool IsFullScreen() const = 0;
  // How a scaled picture (full screen, a resized window) is filtered:
  // bilinear when true, nearest neighbour when false. The display follows the
  // player's drawing mode with it; a 1:1 window looks the same either way.
  virtual void SetSmoothScaling(bool smooth) {}

  // Presents a BGRA rectangle at client coordinates (x, y). `pixels` points at
  // the rectangle's top-left pixel and `pitch` is the signed byte step from a
  // row to the row below it (negative for bottom-up surfaces). The rectangle
  // is clipped to 800x600. The picture is shown at the next FlushPresent().
  void Present(int x, int y, int w, int h, long pitch, const uint8_t* pixels);
  // Shows what Present() staged (the app calls it after the tick's present
  // step; the event pump calls it too).
  virtual void FlushPresent() {}
  // The whole presented picture: 800x600 BGRA, top row first, 3200 bytes a row.
  const uint8_t* FramePixels() const { return frame_.data(); }
  static constexpr long kFramePitch = kScreenWidth * 4;
  // Number of Present() calls so far (tests and frame dumps).
  uint64_t PresentCount() const { return presentCount_; }

  // --- Menu bar ----------------------------------------------------------
  // A bar of popups above the 800x600 client area: the window grows by the
  // bar's height while it is attached, and pointer coordinates stay client
  // coordinates. While a popup is open the bar holds the input (and the
  // engine's ticks) and reports MenuOpened / MenuClosed; a chosen enabled
  // item arrives as a MenuCommand event after MenuClosed. The headless
  // backend has no bar: BuildMenuBar returns false there. The texts are
  // drawn with the font file the face name resolves to.
  virtual bool BuildMenuBar(const std::vector<MenuPopupSpec>& popups, std::string_view faceUtf8) { return false; }
  // The window's menus and dialogs find faces through `faces` (the engine's
  // own resolver), so one engine loads one fontconfig configuration. A
  // backend without menus has nothing to share it with.
  virtual void ShareFaceResolver(std::shared_ptr<font::FaceResolver> faces) {}
  virtual void SetMenuItemState(int32_t id, bool enabled, bool checked) {}
  // Puts the bar on the window or takes it off (the window's size follows).
  virtual void AttachMenuBar(bool attached) {}
  // In full screen the bar lies over the top of the picture, and only while
  // shown; windowed, an attached bar is always shown.
  virtual void SetMenuBarShown(bool shown) {}
  virtual bool PointerOverMenuBar() const { return false; }
  // Height of the attached bar in window pixels (0 without one).
  virtual int MenuBarHeight() const { return 0; }

  // --- Drop-down list over the picture ----------------------------------
  // At most one (the font chooser of a game's settings screen). The backends
  // give it the player's clicks, wheel and keys first, keep from the game's
  // polled state what it took, and draw it over the picture (headless: not
  // drawn, but scripted clicks and keys work it all the same).
  DropDownList& dropDown() { return dropDown_; }
  const DropDownList& dropDown() const { return dropDown_; }

  // --- Events ------------------------------------------------------------
  void SetWindowProc(WindowProc proc) { windowProc_ = std::move(proc); }
  // Announces the tick about to run (1 for the first tick of the main loop);
  // the headless backend releases the scripted events stamped with it.
  virtual void BeforeTick(uint32_t tick) {}
  // True when an event is waiting (does not remove it).
  virtual bool EventWaiting() = 0;
  // Handles one waiting event (calls the window procedure if it is one the
  // engine handles). Returns false when the process was asked to quit.
  virtual bool DispatchEvent() = 0;

  // --- Polled input ------------------------------------------------------
  virtual bool IsKeyDown(Key key) const = 0;
  // Physical buttons; ButtonsSwapped() says whether the right one is primary.
  virtual bool IsButtonDown(MouseButton button) const = 0;
  virtual bool ButtonsSwapped() const { return false; }
  // Pointer in client coordinates of the 800x600 picture; may be outside it
  // (negative or beyond 799/599).
  virtual void GetPointer(int& x, int& y) const = 0;

  // --- Game controllers ---------------------------------------------------
  // True when a connected pad holds the button (any of them, when several are).
  virtual bool IsPadButtonDown(PadButton button) const { return false; }
  // The left stick, each axis -1..1 (right and down positive); 0 0 without a pad.
  virtual void GetPadStick(float& x, float& y) const { x = y = 0; }
  // Moves the pointer by an offset in picture pixels, kept inside the
  // picture: a pad steering it. Fractions add up over calls.
  virtual void MovePointerBy(float dx, float dy) {}

  // --- Speech -------------------------------------------------------------
  // The voice that reads the game's texts aloud for the player; silent until
  // the app installs a real one.
  SpeechOutput& Speech() { return *speech_; }
  void SetSpeech(std::unique_ptr<SpeechOutput> speech);

  // --- Clock -------------------------------------------------------------
  Clock& clock() { return *clock_; }

  // --- Dialogs -----------------------------------------------------------
  // A modal message box in the window backend; a line on stderr headless.
  // Text is UTF-8 (convert Shift-JIS with cp932::ToUtf8Lenient first).
  virtual void ShowMessageBox(std::string_view title, std::string_view text) = 0;
  // Runs a modal dialog over the window until its body ends it; no engine
  // event reaches the window procedure meanwhile. False when this backend
  // has no dialogs (headless): the body was never drawn.
  virtual bool RunModalDialog(DialogBody& body) { return false; }

  // --- Audio seam --------------------------------------------------------
  // Decides the output once: Null when headless or when no sound device can be
  // opened (then one line on stderr says so), else Sdl. The sound subsystem
  // opens its device of that kind and may register a close hook run when the
  // platform goes away.
  AudioOutput ChooseAudioOutput();
  // Opens the real device the Sdl output plays through (null when it cannot
  // be opened); headless there is none to open.
  using AudioDeviceOpener = std::unique_ptr<audio::AudioDevice> (*)();
  virtual AudioDeviceOpener AudioOpener() const { return nullptr; }
  void SetAudioCloseHook(std::function<void()> close) { audioClose_ = std::move(close); }
  void CloseAudio();

 protected:
  explicit Platform(std::unique_ptr<Clock> clock);
  void SendEvent(const WindowEvent& event) {
    if (windowProc_) windowProc_(event);
  }
  // Called after Present() copied a clipped rectangle into the frame.
  virtual void OnPresented(int x, int y, int w, int h) {}
  // Probes a real device; headless never calls it.
  virtual bool ProbeAudioDevice(std::string& why) { return false; }
  bool windowCreated_ = false;
  DropDownList dropDown_;

 private:
  std::unique_ptr<Clock> clock_;
  WindowProc windowProc_;
  std::vector<uint8_t> frame_;
  uint64_t presentCount_ = 0;
  bool audioChosen_ = false;
  AudioOutput audioOutput_ = AudioOutput::Null;
  std::function<void()> audioClose_;
  std::unique_ptr<SpeechOutput> speech_;
};

}  // namespace tavok
