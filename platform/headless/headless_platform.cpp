/*
 * Feeds a program timed input without a window. BeforeTick applies the script entries that are
 * due: pointer, buttons and keys change the polled state at once, while wheel, close and focus
 * events wait in a queue that DispatchEvent empties one per call. The drop-down list sees input
 * first and can keep presses and wheel turns from the game.
 */
#include "platform/headless/headless_platform.h"

#include <cstdio>

#include "common/log.h"
#include "common/quit_signal.h"

namespace tavok {

// The tavok:: prefix picks the free function; without it this member would call itself.
bool HeadlessPlatform::QuitSignalled() { return tavok::QuitSignalled(); }

HeadlessPlatform::HeadlessPlatform(std::unique_ptr<Clock> clock, std::vector<ScriptedEvent> script)
    : Platform(std::move(clock)), script_(std::move(script)) {}

bool HeadlessPlatform::CreateMainWindow() {
  if (windowCreated_) return false;
  windowCreated_ = true;
  return true;
}

void HeadlessPlatform::BeforeTick(uint32_t tick) {
  if (!activatedOnce_) {
    activatedOnce_ = true;
    queue_.push_back({WindowEventType::Activate});
  }
  // Needs the script sorted by tick, since an early entry behind a later one would wait for it.
  // With entries at 3 and 5, tick 4 applies the first and leaves the second.
  while (nextScripted_ < script_.size() && script_[nextScripted_].tick <= tick) {
    Apply(script_[nextScripted_++]);
  }
}

void HeadlessPlatform::Apply(const ScriptedEvent& e) {
  TV_TRACE("input", "tick %u: scripted event of line %d", e.tick, e.line);
  switch (e.kind) {
    case ScriptedEvent::Kind::Move:
      SetPointer(e.x, e.y);
      dropDown_.PointerMove(e.x, e.y);
      break;
    case ScriptedEvent::Kind::Button: ApplyButton(e.button, e.down); break;
    case ScriptedEvent::Kind::Key: ApplyKey(e.key, e.down); break;
    case ScriptedEvent::Kind::Wheel:
      // The list gets whole notches, so 240 becomes 2; the queued event keeps the raw delta.
      if (!dropDown_.Wheel(e.delta / 120)) queue_.push_back({WindowEventType::Wheel, e.delta});
      break;
    case ScriptedEvent::Kind::Close: queue_.push_back({WindowEventType::Close}); break;
    case ScriptedEvent::Kind::Activate: queue_.push_back({WindowEventType::Activate}); break;
    case ScriptedEvent::Kind::Deactivate:
      dropDown_.FocusLost();
      queue_.push_back({WindowEventType::Deactivate});
      break;
  }
}

// A press the drop-down list takes stays away from the game until released.
void HeadlessPlatform::ApplyButton(MouseButton b, bool down) {
  const size_t i = static_cast<size_t>(b);
  // A left press is tested at the stored pointer position, so a scripted move must come before it.
  if (down && (b == MouseButton::Left ? dropDown_.PointerDown(pointerX_, pointerY_) : dropDown_.OtherButtonDown()))
    taken_.buttons[i] = true;
  if (!down) taken_.buttons[i] = false;
  SetButton(b, down && !taken_.buttons[i]);
}

void HeadlessPlatform::ApplyKey(Key key, bool down) {
  const size_t i = static_cast<size_t>(key);
  ListKey listKey{};
  // A repeated down leaves the taken mark set, so the key stays hidden until its release.
  if (down && ListKeyOf(key, listKey) && dropDown_.KeyDown(listKey)) taken_.keys[i] = true;
  if (!down) taken_.keys[i] = false;
  SetKey(key, down && !taken_.keys[i]);
}

void HeadlessPlatform::MovePointerBy(float dx, float dy) { steer_.Step(pointerX_, pointerY_, dx, dy); }

bool HeadlessPlatform::DispatchEvent() {
  // A quit signal wins over queued events, which then stay undelivered. An empty queue still
  // returns true, as false means quit.
  if (QuitSignalled()) return false;
  if (queue_.empty()) return true;
  WindowEvent e = queue_.front();
  queue_.pop_front();
  SendEvent(e);
  return true;
}

void HeadlessPlatform::ShowMessageBox(std::string_view title, std::string_view text) {
  // A string_view need not end in a null byte, hence the explicit lengths.
  std::fprintf(stderr, "tavok: %.*s: %.*s\n", int(title.size()), title.data(), int(text.size()), text.data());
}

}  // namespace tavok
