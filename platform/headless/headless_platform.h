#pragma once
// The platform without a window: presented frames stay in memory (for frame
// dumps and tests), input comes from a script of timed events, and sound goes
// to the null device. The window counts as active from the first tick, as a
// shown and focused window would be.
#include <array>
#include <deque>
#include <vector>

#include "platform/headless/scripted_input.h"
#include "platform/core/cp932.h"
#include "platform/core/pointer_steer.h"
#include "platform/platform.h"

namespace tavok {

class HeadlessPlatform : public Platform {
 public:
  explicit HeadlessPlatform(std::unique_ptr<Clock> clock, std::vector<ScriptedEvent> script = {});

  const char* BackendName() const override { return "headless"; }
  bool IsHeadless() const override { return true; }

  bool CreateMainWindow() override;
  void CenterAndShowWindow() override { shown_ = true; }
  void ShowNormal() override {}
  void ShowMinimized() override {}
  void SetTitleShiftJis(std::string_view title) override { title_ = cp932::ToUtf8Lenient(title); }
  // There is no screen to fill, so a switch to full screen is refused.
  bool CanFullScreen() const override { return false; }
  bool SetFullScreen(bool on) override { return !on; }
  bool IsFullScreen() const override { return false; }

  void BeforeTick(uint32_t tick) override;
  bool EventWaiting() override { return !queue_.empty() || QuitSignalled(); }
  bool DispatchEvent() override;

  bool IsKeyDown(Key key) const override { return keys_[static_cast<int>(key)]; }
  bool IsButtonDown(MouseButton b) const override { return buttons_[static_cast<int>(b)]; }
  void GetPointer(int& x, int& y) const override { x = pointerX_, y = pointerY_; }
  bool IsPadButtonDown(PadButton b) const override { return padButtons_[static_cast<int>(b)]; }
  void GetPadStick(float& x, float& y) const override { x = stickX_, y = stickY_; }
  void MovePointerBy(float dx, float dy) override;

  void ShowMessageBox(std::string_view title, std::string_view text) override;

  // Direct control of the polled state and the event queue (tests).
  void SetKey(Key key, bool down) { keys_[static_cast<int>(key)] = down; }
  void SetButton(MouseButton b, bool down) { buttons_[static_cast<int>(b)] = down; }
  void SetPointer(int x, int y) { pointerX_ = x, pointerY_ = y; }
  void SetPadButton(PadButton b, bool down) { padButtons_[static_cast<int>(b)] = down; }
  void SetPadStick(float x, float y) { stickX_ = x, stickY_ = y; }
  void QueueEvent(const WindowEvent& e) { queue_.push_back(e); }

  const std::string& title() const { return title_; }

  // SIGINT and SIGTERM end the main loop as a quit request would
  // (common/quit_signal.h; installed by the program, not by tests).
  static bool QuitSignalled();
  bool shown() const { return shown_; }

 private:
  void Apply(const ScriptedEvent& e);
  void ApplyButton(MouseButton b, bool down);
  void ApplyKey(Key key, bool down);

  std::vector<ScriptedEvent> script_;
  size_t nextScripted_ = 0;
  bool activatedOnce_ = false;
  std::deque<WindowEvent> queue_;
  std::array<bool, kKeyCount> keys_{};
  std::array<bool, kButtonCount> buttons_{};
  struct {
    std::array<bool, kKeyCount> keys{};
    std::array<bool, kButtonCount> buttons{};
  } taken_;  // held down since the drop-down list took the press
  // The pointer starts inside the client area, at its top-left corner.
  int pointerX_ = 0, pointerY_ = 0;
  std::array<bool, kPadButtonCount> padButtons_{};
  float stickX_ = 0, stickY_ = 0;
  PointerSteer steer_;
  std::string title_;
  bool shown_ = false;
};

}  // namespace tavok
