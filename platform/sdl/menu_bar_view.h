#pragma once
// The menu bar drawn with Dear ImGui over an SDL_Renderer: a row of captions
// at the top of the window and, under the open caption, its popup with check
// marks and grayed items. ImGui lays out and draws; which popup is open and
// what is chosen is MenuNavigation's, fed from SDL's pointer and key events.
#include <imgui.h>

#include <string_view>
#include <vector>

#include "platform/font/face_resolver.h"
#include "platform/platform.h"
#include "platform/sdl/menu_navigation.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace tavok {

class MenuBarView {
 public:
  MenuBarView() = default;
  MenuBarView(const MenuBarView&) = delete;
  MenuBarView& operator=(const MenuBarView&) = delete;
  ~MenuBarView();

  bool Create(SDL_Window* window, SDL_Renderer* renderer, const std::vector<MenuPopupSpec>& popups,
              std::string_view faceUtf8, font::FaceResolver& faces);
  bool Exists() const { return context_ != nullptr; }
  int Height() const { return height_; }
  MenuNavigation& Navigation() { return nav_; }

  // The caption under window point (x, y) of the bar, -1 for none.
  int CaptionAt(int x, int y) const;
  // Pointer and keys while a popup is open.
  void HandleEvent(const SDL_Event& e);
  // One ImGui frame drawn into the renderer: the bar at the window's top and
  // the open popup.
  void Draw();

 private:
  struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Contains(float x, float y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
  };
  int RowAt(int x, int y) const;
  bool LoadFont(std::string_view faceUtf8, font::FaceResolver& faces);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* fontTexture_ = nullptr;
  ImGuiContext* context_ = nullptr;
  MenuNavigation nav_;
  ImVector<ImWchar> glyphRanges_;  // the font atlas points at them
  int height_ = 0;
  std::vector<Box> captions_;  // where each caption was last drawn
  std::vector<Box> rows_;      // the open popup's rows, last drawn
  Box popup_;
};

}  // namespace tavok
