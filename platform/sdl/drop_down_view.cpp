/*
 * Draws a drop-down list as rectangles, text and a triangle through a Dear ImGui context of its
 * own, which is given no input. Draw makes that context current, rebuilds the font atlas if the
 * lines have changed, records the shapes in renderer pixels and renders them, then puts the
 * caller's context back. Later shapes cover earlier ones, so fills come before text and frames
 * come last. The list is only read here; its selection, scrolling and hot row are settled before
 * the call.
 */
#include "platform/sdl/drop_down_view.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>

#include "common/log.h"
#include "platform/sdl/imgui_sdl_renderer.h"

namespace tavok {

namespace {

// Both the size the glyphs are rasterised at and the text height in picture pixels. A larger
// picture stretches the same atlas glyphs instead of rebuilding them.
constexpr float kFontPixels = 13.0f;
// The list's own face: the proportional gothic of dialogs.
constexpr const char* kFace = "ＭＳ Ｐゴシック";

constexpr ImU32 kWhite = IM_COL32(255, 255, 255, 255);
constexpr ImU32 kText = IM_COL32(0, 0, 0, 255);
constexpr ImU32 kFrame = IM_COL32(122, 122, 122, 255);
constexpr ImU32 kButton = IM_COL32(225, 225, 225, 255);
constexpr ImU32 kHighlight = IM_COL32(0, 120, 215, 255);
constexpr ImU32 kTrack = IM_COL32(240, 240, 240, 255);
constexpr ImU32 kThumb = IM_COL32(192, 192, 192, 255);

}  // namespace

// Borrows the resolver and the renderer, which must outlive the view, and owns the context and the
// font texture.
struct DropDownView::Impl {
  explicit Impl(font::FaceResolver& faces) : faces(faces) {}
  font::FaceResolver& faces;
  SDL_Renderer* renderer = nullptr;
  ImGuiContext* context = nullptr;
  SDL_Texture* fontTexture = nullptr;
  ImFont* font = nullptr;
  ImVector<ImWchar> ranges;  // the atlas points at them
  std::vector<std::string> glyphsFor;  // the lines the atlas was built for

  // The atlas holds the glyphs of ASCII, the common Japanese set and every
  // line shown (a face name may use a rarer character).
  void BuildFont(const std::vector<std::string>& items) {
    // Fonts belong to the current context, so the caller must have made this view's context
    // current first.
    ImGuiIO& io = ImGui::GetIO();
    if (fontTexture) SDL_DestroyTexture(fontTexture), fontTexture = nullptr;
    io.Fonts->Clear();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesJapanese());
    for (const std::string& line : items) builder.AddText(line.c_str());
    ranges.clear();
    builder.BuildRanges(&ranges);
    font = imgui_sdl::AddFaceFont(faces, *io.Fonts, kFace, kFontPixels, ranges.Data, "drop-down list").font;
    fontTexture = imgui_sdl::CreateFontTexture(renderer, *io.Fonts);
    if (!fontTexture) TV_WARN("platform", "drop-down list: the font texture could not be made");
    // Recorded even if the texture failed; the null texture alone makes the next Draw build again.
    glyphsFor = items;
  }
};

DropDownView::DropDownView(SDL_Renderer* renderer, font::FaceResolver& faces)
    : impl_(std::make_unique<Impl>(faces)) {
  impl_->renderer = renderer;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  impl_->context = ImGui::CreateContext();
  ImGui::SetCurrentContext(impl_->context);
  ImGui::GetIO().IniFilename = nullptr;
  ImGui::GetIO().LogFilename = nullptr;
  // CreateContext leaves the new context current when there was none before, so the previous one
  // is put back even if it is null.
  ImGui::SetCurrentContext(previous);
}

DropDownView::~DropDownView() {
  if (impl_->context) ImGui::DestroyContext(impl_->context);
  // Must run while the renderer still exists, because destroying an SDL renderer frees its
  // textures too.
  if (impl_->fontTexture) SDL_DestroyTexture(impl_->fontTexture);
}

void DropDownView::Draw(const DropDownList& list, const PictureRect& picture) {
  if (!list.Shown() || picture.w <= 0) return;
  Impl& m = *impl_;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m.context);
  if (!m.fontTexture || m.glyphsFor != list.Items()) m.BuildFont(list.Items());
  // Leaves before NewFrame, so no ImGui frame is left open without its Render.
  if (!m.fontTexture) {
    ImGui::SetCurrentContext(previous);
    return;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(m.renderer, &w, &h);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(float(std::max(w, 1)), float(std::max(h, 1)));
  // ImGui wants a positive time step; nothing drawn here is animated, so a fixed one will do.
  io.DeltaTime = 1.0f / 60;
  ImGui::NewFrame();
  ImDrawList& d = *ImGui::GetForegroundDrawList();

  // Picture pixels to drawable pixels.
  const float s = float(picture.w) / 800.0f;
  // One scale serves both axes, which relies on the picture keeping its 800x600 shape. With a
  // picture 1600 wide at x 160, s is 2 and list x 10 lands at 160 + 20 = 180.
  auto at = [&](float x, float y) { return ImVec2(picture.x + x * s, picture.y + y * s); };
  const float fontSize = kFontPixels * s;
  auto text = [&](float x, float y, float rowHeight, ImU32 colour, const std::string& line) {
    // Centres the line by its nominal height: in a row 17 high, the text starts (17 - 13) / 2 = 2
    // below the top.
    d.AddText(m.font, fontSize, at(x, y + (rowHeight - kFontPixels) / 2), colour, line.c_str());
  };
  const float x0 = float(list.X()), y0 = float(list.Y());
  const float right = x0 + DropDownList::kWidth;
  const float boxBottom = y0 + DropDownList::kBoxHeight;
  const int selected = list.Selection();

  // The box: the selected line, highlighted while the box has the keys.
  d.AddRectFilled(at(x0, y0), at(right, boxBottom), kWhite);
  const float arrowLeft = right - 17;
  if (selected >= 0) {
    // Once the list is open the highlight belongs to the hot row, so the box shows its line plain.
    const bool marked = list.Focused() && !list.IsOpen();
    if (marked) d.AddRectFilled(at(x0 + 2, y0 + 2), at(arrowLeft - 1, boxBottom - 2), kHighlight);
    // Keeps a long line from running under the arrow button.
    d.PushClipRect(at(x0, y0), at(arrowLeft - 1, boxBottom), true);
    text(x0 + 4, y0, DropDownList::kBoxHeight, marked ? kWhite : kText, list.Items()[size_t(selected)]);
    d.PopClipRect();
  }
  d.AddRectFilled(at(arrowLeft, y0 + 1), at(right - 1, boxBottom - 1), kButton);
  const float cx = arrowLeft + 8, cy = y0 + DropDownList::kBoxHeight / 2.0f;
  d.AddTriangleFilled(at(cx - 4, cy - 2), at(cx + 4, cy - 2), at(cx, cy + 2), kText);
  d.AddRect(at(x0, y0), at(right, boxBottom), kFrame, 0.0f, 0, std::max(1.0f, s));

  if (list.IsOpen()) {
    const int rows = list.VisibleRows();
    // The extra 2 leaves one pixel above and one below the rows for the frame, which is why the
    // first row starts at boxBottom + 1.
    const float listBottom = boxBottom + rows * DropDownList::kRowHeight + 2;
    const float rowsRight = list.HasScrollBar() ? right - DropDownList::kScrollBarWidth : right;
    d.AddRectFilled(at(x0, boxBottom), at(right, listBottom), kWhite);
    d.PushClipRect(at(x0, boxBottom), at(rowsRight, listBottom), true);
    for (int i = 0; i < rows; ++i) {
      const int line = list.TopRow() + i;
      const float top = boxBottom + 1 + i * DropDownList::kRowHeight;
      const bool hot = line == list.HotRow();
      if (hot) d.AddRectFilled(at(x0 + 1, top), at(rowsRight, top + DropDownList::kRowHeight), kHighlight);
      // TopRow() + VisibleRows() must not exceed the number of items, since the index is not
      // checked here.
      text(x0 + 4, top, DropDownList::kRowHeight, hot ? kWhite : kText, list.Items()[size_t(line)]);
    }
    d.PopClipRect();
    if (list.HasScrollBar()) {
      const float trackTop = boxBottom + 1, trackBottom = listBottom - 1;
      const float n = float(list.Items().size());
      const float span = trackBottom - trackTop;
      d.AddRectFilled(at(rowsRight, trackTop), at(right - 1, trackBottom), kTrack);
      // The thumb covers the visible share of the lines: with 20 lines, 8 rows and top row 5, it
      // runs from 5/20 to 13/20 of the track.
      const float thumbTop = trackTop + span * float(list.TopRow()) / n;
      const float thumbBottom = trackTop + span * float(list.TopRow() + rows) / n;
      d.AddRectFilled(at(rowsRight + 2, thumbTop), at(right - 3, thumbBottom), kThumb);
    }
    d.AddRect(at(x0, boxBottom), at(right, listBottom), kText, 0.0f, 0, std::max(1.0f, s));
  }
  ImGui::Render();
  imgui_sdl::RenderDrawData(m.renderer, *ImGui::GetDrawData());
  ImGui::SetCurrentContext(previous);
}

}  // namespace tavok
