#pragma once
// The ImGui side of a modal dialog: one ImGui context of its own (so the menu
// bar's state is untouched), a Japanese-capable font, and the DialogUi
// controls a body lays out each frame.
#include <memory>
#include <string_view>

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

  bool Create(SDL_Window* window, SDL_Renderer* renderer, std::string_view faceUtf8);
  void HandleEvent(const SDL_Event& e);
  // Lays out and draws one frame of the body; false once the body ended.
  bool Draw(DialogBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok
