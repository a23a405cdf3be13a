/*
 * Draws a menu bar and its open popup with Dear ImGui in a context of its own, and turns SDL
 * pointer and key events into calls on a MenuNavigation. Draw lays out a frame from the
 * navigation's state and records where captions, rows and popup landed; HandleEvent tests later
 * events against those boxes, so hits follow the last drawn frame. Create has to succeed before
 * the bar can be drawn, and the SDL renderer has to outlive the view.
 */
#include "platform/sdl/menu_bar_view.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include <cfloat>

#include "common/log.h"
#include "platform/sdl/imgui_sdl_renderer.h"

namespace tavok {

namespace {

constexpr float kFontPixels = 16.0f;
constexpr float kPaddingY = 4.0f;

// The glyphs the bar needs: printable ASCII and the characters of its texts.
ImVector<ImWchar> GlyphRanges(const std::vector<MenuNavigation::Popup>& popups) {
  // The builder merges both sources into one set, so characters that several texts share are taken
  // once.
  ImFontGlyphRangesBuilder builder;
  builder.AddRanges(ImGui::GetIO().Fonts->GetGlyphRangesDefault());
  for (const auto& p : popups) {
    builder.AddText(p.caption.c_str());
    for (const auto& i : p.items) builder.AddText(i.text.c_str());
  }
  ImVector<ImWchar> ranges;
  builder.BuildRanges(&ranges);
  return ranges;
}

}  // namespace

MenuBarView::~MenuBarView() {
  if (context_) {
    // The backend shutdown works on the current context, and another view may have made its own
    // current since.
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
  }
  // SDL frees a renderer's textures along with it, so this has to run while the renderer still
  // exists.
  if (fontTexture_) SDL_DestroyTexture(fontTexture_);
}

bool MenuBarView::LoadFont(std::string_view faceUtf8, font::FaceResolver& faces) {
  ImGuiIO& io = ImGui::GetIO();
  // Kept in a member because the atlas stores only the pointer and reads the ranges when it is
  // built, after this method has returned.
  glyphRanges_ = GlyphRanges(nav_.Popups());
  return imgui_sdl::AddFaceFont(faces, *io.Fonts, faceUtf8, kFontPixels, glyphRanges_.Data, "menu bar").isFace;
}

bool MenuBarView::Create(SDL_Window* window, SDL_Renderer* renderer, const std::vector<MenuPopupSpec>& popups,
                         std::string_view faceUtf8, font::FaceResolver& faces) {
  if (context_) return false;
  window_ = window;
  renderer_ = renderer;
  // Has to come before LoadFont, which gathers its glyphs from the navigation's captions and item
  // texts.
  nav_.Build(popups);
  IMGUI_CHECKVERSION();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of the bar is kept between runs
  io.LogFilename = nullptr;
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.FramePadding.y = kPaddingY;
  style.WindowRounding = 0;
  style.PopupRounding = 0;
  style.WindowBorderSize = 1;
  LoadFont(faceUtf8, faces);
  if (!ImGui_ImplSDL2_InitForSDLRenderer(window)) {
    TV_WARN("platform", "menu bar: the ImGui SDL2 backend did not start");
    return false;
  }
  // Comes after LoadFont, since the texture is made from the atlas that LoadFont fills.
  fontTexture_ = imgui_sdl::CreateFontTexture(renderer, *io.Fonts);
  if (!fontTexture_) return false;
  // Text height plus the padding above and below, as ImGui sizes a framed row: a 16 pixel font
  // gives 16 + 2 * 4 = 24. Hit tests and the popup's position rely on the same value.
  height_ = int(io.Fonts->Fonts[0]->FontSize + 2 * style.FramePadding.y);
  return true;
}

int MenuBarView::CaptionAt(int x, int y) const {
  // The row is checked here against the bar's height; the loop then passes each box its own y0, so
  // only x decides. Before the first Draw there are no boxes and the answer is -1.
  if (y < 0 || y >= height_) return -1;
  for (size_t i = 0; i < captions_.size(); ++i)
    if (captions_[i].Contains(float(x), float(captions_[i].y0))) return int(i);
  return -1;
}

int MenuBarView::RowAt(int x, int y) const {
  for (size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i].Contains(float(x), float(y))) return int(i);
  return -1;
}

void MenuBarView::HandleEvent(const SDL_Event& e) {
  using Key = MenuNavigation::Key;
  switch (e.type) {
    case SDL_MOUSEMOTION: {
      const int caption = CaptionAt(e.motion.x, e.motion.y);
      // Merely passing over a caption opens nothing: the navigation ignores this unless a popup is
      // already open.
      if (caption >= 0) nav_.OnCaptionHovered(caption);
      const int row = RowAt(e.motion.x, e.motion.y);
      if (row >= 0) nav_.OnItemHovered(row);
      break;
    }
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      const int caption = CaptionAt(e.button.x, e.button.y);
      // A press inside the popup does nothing yet, as the choice falls on release. Releasing over
      // the caption just clicked hits no row, so the popup stays open.
      if (caption >= 0) {
        nav_.OnCaptionClicked(caption);
      } else if (!popup_.Contains(float(e.button.x), float(e.button.y))) {
        nav_.Close();  // a click anywhere else puts the bar away
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.button != SDL_BUTTON_LEFT) break;
      // An item is chosen where the button goes up, as on desktop menus (a
      // press on the caption may be dragged down to the item).
      const int row = RowAt(e.button.x, e.button.y);
      if (row >= 0) nav_.OnItemClicked(row);
      break;
    }
    case SDL_KEYDOWN:
      switch (e.key.keysym.sym) {
        case SDLK_LEFT: nav_.OnKey(Key::Left); break;
        case SDLK_RIGHT: nav_.OnKey(Key::Right); break;
        case SDLK_UP: nav_.OnKey(Key::Up); break;
        case SDLK_DOWN: nav_.OnKey(Key::Down); break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER: nav_.OnKey(Key::Choose); break;
        case SDLK_ESCAPE:
        case SDLK_F10: nav_.OnKey(Key::Cancel); break;
        default: break;
      }
      break;
    default: break;
  }
}

void MenuBarView::Draw() {
  if (!context_) return;
  ImGui::SetCurrentContext(context_);
  ImGui_ImplSDL2_NewFrame();
  // Pointer and buttons are the navigation's: ImGui only lays out and draws.
  ImGuiIO& io = ImGui::GetIO();
  // Set after the backend's new frame, which may store SDL's pointer, and before ImGui's, which
  // reads it. Otherwise ImGui would show hover and presses of its own beside the navigation's
  // highlight.
  io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
  for (bool& down : io.MouseDown) down = false;
  ImGui::NewFrame();

  const auto& popups = nav_.Popups();
  // Sized afresh each frame to match the popups; a default box has no extent and contains no
  // point.
  captions_.assign(popups.size(), Box{});
  if (ImGui::BeginMainMenuBar()) {
    for (size_t i = 0; i < popups.size(); ++i) {
      const char* caption = popups[i].caption.c_str();
      // The explicit width keeps a caption to its text, where 0 would let it fill the rest of the
      // bar. The result is ignored because clicks arrive through HandleEvent.
      ImGui::Selectable(caption, nav_.OpenPopup() == int(i), ImGuiSelectableFlags_None,
                        ImVec2(ImGui::CalcTextSize(caption).x, 0));
      const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
      // Widened by half the item spacing on both sides, so a pointer sliding along the bar meets
      // no gap between captions.
      captions_[i] = {a.x - ImGui::GetStyle().ItemSpacing.x / 2, 0, b.x + ImGui::GetStyle().ItemSpacing.x / 2,
                      float(height_)};
    }
    ImGui::EndMainMenuBar();
  }

  // With no popup open these stay empty, so RowAt finds nothing and any left press off the
  // captions closes the bar.
  rows_.clear();
  popup_ = {};
  if (nav_.IsOpen()) {
    const auto& popup = popups[size_t(nav_.OpenPopup())];
    ImGui::SetNextWindowPos(ImVec2(captions_[size_t(nav_.OpenPopup())].x0, float(height_)));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("##menu popup", nullptr, flags)) {
      const float width = ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x;
      for (size_t r = 0; r < popup.items.size(); ++r) {
        const auto& item = popup.items[r];
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float lineH = ImGui::GetTextLineHeight();
        // Painted by hand, as ImGui has neither pointer nor keyboard navigation here, and before
        // the item so that the text lies on top.
        if (int(r) == nav_.Highlight()) {
          ImGui::GetWindowDrawList()->AddRectFilled(ImVec2(at.x - 2, at.y - 1), ImVec2(at.x + width + 2, at.y + lineH + 1),
                                                    ImGui::GetColorU32(ImGuiCol_HeaderHovered));
        }
        ImGui::MenuItem(item.text.c_str(), nullptr, item.checked, item.enabled);
        const float gap = ImGui::GetStyle().ItemSpacing.y / 2;
        // Half the spacing goes to each neighbour, so rows touch without overlapping: with 16
        // pixel lines and spacing 4, a row at y 100 covers 98 up to 118 and the next starts at
        // 118.
        rows_.push_back({at.x, at.y - gap, at.x + width, at.y + lineH + gap});
      }
      const ImVec2 p = ImGui::GetWindowPos(), s = ImGui::GetWindowSize();
      popup_ = {p.x, p.y, p.x + s.x, p.y + s.y};
    }
    // Needed even when Begin returns false, unlike EndMainMenuBar, which pairs only with a true
    // result.
    ImGui::End();
  }
  ImGui::Render();
  imgui_sdl::RenderDrawData(renderer_, *ImGui::GetDrawData());
}

}  // namespace tavok
