#pragma once
// The ImGui side of a modal dialog: one ImGui context of its own (so the menu
// bar's state is untouched), a Japanese-capable font, and the DialogUi
// controls a body lays out each frame.
#include <memory>
#include <string_view>

#include "platform/font/face_resolver.h"
#include "platform/modal_dialog.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace tavok {

class ModalDialogView {
 public:
  ModalDialogView();
  ModalDialogView(const ModalDialogView&) = delete;
  ModalDialogView& operator=(const ModalDialogView&) = delete;
  ~ModalDialogView();

  bool Create(SDL_Window* window, SDL_Renderer* renderer, std::string_view faceUtf8, font::FaceResolver& faces);
  // The keys of a desktop dialog: Tab and Shift+Tab step to the next and the
  // previous control, Ctrl+Tab (or Ctrl+Page Down) and Ctrl+Shift+Tab (Ctrl+
  // Page Up) to the next and previous page, Space presses or toggles the
  // control, takes a slider and lets it go again, the arrows move from
  // control to control and set a radio pair or a slider taken; Enter takes
  // the line of an open list or lets a slider go, else it is OK. Returns
  // true when the event was Enter meaning OK.
  bool HandleEvent(const SDL_Event& e);
  // A drop-down list is open or a slider holds the arrows (Escape then
  // closes or lets go of only that).
  bool KeysHeld() const;
  // Lays out and draws one frame of the body; false once the body ended.
  bool Draw(DialogBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok
