#include "platform/sdl/modal_dialog_view.h"

#include <SDL.h>

#include <map>
#include <imgui.h>
#include <backends/imgui_impl_sdl.h>

#include "common/log.h"
#include "platform/sdl/imgui_sdl_renderer.h"

namespace tavok {

namespace {

constexpr float kFontPixels = 14.0f;
constexpr float kDialogWidth = 600.0f;
constexpr float kDialogHeight = 520.0f;
constexpr float kLabelWidth = 170.0f;
constexpr float kFooterWidth = 130.0f;  // room for OK and Cancel

// The controls in ImGui. Every label is shown as text; ImGui's own ids come
// from "##" suffixes so that equal texts on two pages stay apart.
class ImGuiDialogUi final : public DialogUi {
 public:
  int Tabs(const std::vector<std::string>& labels, int select) override {
    const int n = int(labels.size());
    if (select < 0 && pageStep != 0 && n > 0) select = ((shownTab_ + pageStep) % n + n) % n;
    pageStep = 0;
    int shown = -1;
    if (ImGui::BeginTabBar("##tabs")) {
      for (size_t i = 0; i < labels.size(); ++i) {
        const ImGuiTabItemFlags flags = int(i) == select ? ImGuiTabItemFlags_SetSelected : 0;
        if (ImGui::BeginTabItem(labels[i].c_str(), nullptr, flags)) {
          shown = int(i);
          ImGui::EndTabItem();
        }
      }
      ImGui::EndTabBar();
    }
    // A tab brought to the front shows from the next frame on; it is the
    // page meanwhile.
    if (select >= 0) shown = select;
    if (shown >= 0) shownTab_ = shown;
    const float foot = ImGui::GetFrameHeightWithSpacing() + ImGui::GetStyle().ItemSpacing.y;
    // Flattened: the keys step from the tabs into the page and on to the foot.
    ImGui::BeginChild("##page", ImVec2(0, -foot), false, ImGuiWindowFlags_NavFlattened);
    inPage_ = true;
    return shown;
  }

  void Footer() override {
    if (!inPage_) return;
    ImGui::EndChild();
    inPage_ = false;
    ImGui::Separator();
    ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMax().x - kFooterWidth);
  }

  void Group(const std::string& caption) override {
    ImGui::Spacing();
    if (caption.empty()) return;
    ImGui::TextUnformatted(caption.c_str());
    ImGui::Separator();
  }

  bool Slider(const std::string& label, int& value, int min, int max, const std::string& minText,
              const std::string& maxText, bool enabled) override {
    Label(label);
    ImGui::BeginDisabled(!enabled);
    if (!minText.empty()) {
      ImGui::TextUnformatted(minText.c_str());
      ImGui::SameLine();
    }
    ImGui::SetNextItemWidth(200);
    const bool changed = ImGui::SliderInt(Id(label).c_str(), &value, min, max, "%d", ImGuiSliderFlags_AlwaysClamp);
    // Taken with Space, a slider keeps the arrows until Space, Enter or
    // Escape lets it go.
    if (ImGui::IsItemActive() && !ImGui::IsMouseDown(ImGuiMouseButton_Left)) sliderHeld = true;
    if (!maxText.empty()) {
      ImGui::SameLine();
      ImGui::TextUnformatted(maxText.c_str());
    }
    ImGui::EndDisabled();
    return changed;
  }

  bool Check(const std::string& label, int& value, bool enabled) override {
    ImGui::BeginDisabled(!enabled);
    bool on = value != 0;
    const bool changed = ImGui::Checkbox(label.c_str(), &on);
    if (changed) value = on ? 1 : 0;
    ImGui::EndDisabled();
    return changed;
  }

  bool RadioPair(const std::string& id, int& value, const std::string& first, const std::string& second) override {
    ImGui::PushID(id.c_str());
    bool changed = false;
    if (ImGui::RadioButton(first.c_str(), value != 0) && value == 0) value = 1, changed = true;
    ImGui::SameLine();
    if (ImGui::RadioButton(second.c_str(), value == 0) && value != 0) value = 0, changed = true;
    ImGui::PopID();
    return changed;
  }

  bool Combo(const std::string& label, int& index, const std::vector<std::string>& items) override {
    Label(label);
    ImGui::SetNextItemWidth(240);
    bool changed = false;
    const char* preview = index >= 0 && size_t(index) < items.size() ? items[size_t(index)].c_str() : "";
    if (ImGui::BeginCombo(Id(label).c_str(), preview)) {
      for (size_t i = 0; i < items.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Selectable(items[i].c_str(), int(i) == index) && int(i) != index) index = int(i), changed = true;
        if (int(i) == index) ImGui::SetItemDefaultFocus();
        ImGui::PopID();
      }
      ImGui::EndCombo();
    }
    return changed;
  }

  bool List(const std::string& label, int& index, const std::vector<std::string>& items) override {
    bool changed = false;
    // A list box's frame, flattened: the keys step into its lines and on
    // out of them as through any other control (a list box of its own would
    // keep them inside).
    const ImVec2 size(240, 4.5f * ImGui::GetTextLineHeightWithSpacing());
    if (ImGui::BeginChildFrame(ImGui::GetID(Id(label).c_str()), size, ImGuiWindowFlags_NavFlattened)) {
      for (size_t i = 0; i < items.size(); ++i) {
        ImGui::PushID(int(i));
        if (ImGui::Selectable(items[i].c_str(), int(i) == index) && int(i) != index) index = int(i), changed = true;
        ImGui::PopID();
      }
    }
    ImGui::EndChildFrame();
    return changed;
  }

  bool Button(const std::string& label, bool enabled) override {
    ImGui::BeginDisabled(!enabled);
    const bool pressed = ImGui::Button(label.c_str());
    ImGui::EndDisabled();
    return pressed;
  }

  void Swatch(uint8_t r, uint8_t g, uint8_t b) override {
    ImGui::SameLine();
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const float h = ImGui::GetFrameHeight();
    ImGui::GetWindowDrawList()->AddRectFilled(at, ImVec2(at.x + 2 * h, at.y + h), IM_COL32(r, g, b, 255));
    ImGui::GetWindowDrawList()->AddRect(at, ImVec2(at.x + 2 * h, at.y + h), IM_COL32(0, 0, 0, 255));
    ImGui::Dummy(ImVec2(2 * h, h));
  }

  void SameLine() override { ImGui::SameLine(); }

  int pageStep = 0;  // Ctrl+Tab: the page after (1) or before (-1) the one shown
  bool sliderHeld = false;  // a slider drawn in the last frame holds the arrow keys

 private:
  static void Label(const std::string& label) {
    if (label.empty() || label.rfind("##", 0) == 0) return;
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(label.c_str());
    ImGui::SameLine(kLabelWidth);
  }
  bool inPage_ = false;
  int shownTab_ = 0;
  static std::string Id(const std::string& label) { return label.rfind("##", 0) == 0 ? label : "##" + label; }
};

}  // namespace

struct ModalDialogView::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* fontTexture = nullptr;
  ImGuiContext* context = nullptr;
  bool firstFrame = true;
  ImGuiDialogUi ui;
  // The key ImGui is told of in place of a key held down (Tab as an arrow,
  // Enter as Space), so that its release goes to the same key.
  std::map<SDL_Scancode, SDL_Scancode> standIns;
  bool havePointer = false;
  ImVec2 pointer;
  bool buttons[3] = {false, false, false};  // left, right, middle, as the events left them
};

ModalDialogView::ModalDialogView() : impl_(std::make_unique<Impl>()) {}

ModalDialogView::~ModalDialogView() {
  if (impl_->context) {
    ImGui::SetCurrentContext(impl_->context);
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(impl_->context);
  }
  if (impl_->fontTexture) SDL_DestroyTexture(impl_->fontTexture);
}

bool ModalDialogView::Create(SDL_Window* window, SDL_Renderer* renderer, std::string_view faceUtf8,
                             font::FaceResolver& faces) {
  Impl& m = *impl_;
  m.window = window;
  m.renderer = renderer;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  m.context = ImGui::CreateContext();
  ImGui::SetCurrentContext(m.context);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;  // the keyboard alone works the dialog
  ImGui::StyleColorsLight();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.FrameBorderSize = 1;
  imgui_sdl::AddFaceFont(faces, *io.Fonts, faceUtf8, kFontPixels, io.Fonts->GetGlyphRangesJapanese(), "dialog");
  if (SDL_GetMouseFocus() == window) {
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    m.pointer = ImVec2(float(mx), float(my)), m.havePointer = true;
  }
  const bool ok = ImGui_ImplSDL2_InitForSDLRenderer(window);
  if (ok) m.fontTexture = imgui_sdl::CreateFontTexture(renderer, *io.Fonts);
  ImGui::SetCurrentContext(previous);
  if (!ok || !m.fontTexture) {
    TV_WARN("platform", "dialog: the ImGui context could not be made");
    return false;
  }
  return true;
}

bool ModalDialogView::KeysHeld() const {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(impl_->context);
  const bool held = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId) || impl_->ui.sliderHeld;
  ImGui::SetCurrentContext(previous);
  return held;
}

bool ModalDialogView::HandleEvent(const SDL_Event& e) {
  Impl& m = *impl_;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m.context);
  bool accept = false;
  if (e.type == SDL_MOUSEMOTION) m.pointer = ImVec2(float(e.motion.x), float(e.motion.y)), m.havePointer = true;
  if (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEBUTTONUP) {
    m.pointer = ImVec2(float(e.button.x), float(e.button.y)), m.havePointer = true;
    const int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
    m.buttons[b] = e.type == SDL_MOUSEBUTTONDOWN;
  }
  SDL_Event out = e;
  bool forward = true;
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) {
    const SDL_Scancode code = e.key.keysym.scancode;
    const bool ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0, shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
    const bool tab = code == SDL_SCANCODE_TAB;
    const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
    const bool page = code == SDL_SCANCODE_PAGEDOWN || code == SDL_SCANCODE_PAGEUP;
    if (e.type == SDL_KEYUP) {
      if (auto it = m.standIns.find(code); it != m.standIns.end()) {
        out.key.keysym.scancode = it->second;
        out.key.keysym.sym = SDL_GetKeyFromScancode(it->second);
        m.standIns.erase(it);
      } else if (tab || enter || (ctrl && page)) {
        forward = false;
      }
    } else if (ctrl && (tab || page)) {
      m.ui.pageStep = (tab ? shift : code == SDL_SCANCODE_PAGEUP) ? -1 : 1;
      forward = false;
    } else if (tab || enter) {
      SDL_Scancode standIn = shift ? SDL_SCANCODE_UP : SDL_SCANCODE_DOWN;
      if (enter) {
        // An open list takes the line under the cursor, a held slider lets
        // go; anywhere else Enter is the default button.
        if (!KeysHeld()) accept = !e.key.repeat;
        standIn = SDL_SCANCODE_SPACE;
        forward = !accept;
      }
      if (forward) {
        m.standIns[code] = standIn;
        out.key.keysym.scancode = standIn;
        out.key.keysym.sym = SDL_GetKeyFromScancode(standIn);
        out.key.keysym.mod = KMOD_NONE;
      }
    }
  }
  if (forward) ImGui_ImplSDL2_ProcessEvent(&out);
  ImGui::SetCurrentContext(previous);
  return accept;
}

bool ModalDialogView::Draw(DialogBody& body) {
  Impl& m = *impl_;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(m.context);
  ImGui_ImplSDL2_NewFrame();
  // The pointer and the buttons where the event of this frame leaves them:
  // the backend's global pointer minus SDL's idea of the window position is
  // off where no window manager tells SDL where the window is, and SDL's own
  // mouse state is already that of the last event queued, so a release
  // handled while the next press waits would not be seen.
  ImGuiIO& io = ImGui::GetIO();
  if (m.havePointer) io.MousePos = m.pointer;
  for (int b = 0; b < 3; ++b) io.MouseDown[b] = m.buttons[b];
  ImGui::NewFrame();
  int w = 0, h = 0;
  SDL_GetWindowSize(m.window, &w, &h);
  ImGui::SetNextWindowPos(ImVec2(float(w) / 2, float(h) / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
  ImGui::SetNextWindowSize(ImVec2(kDialogWidth, kDialogHeight), ImGuiCond_Always);
  if (m.firstFrame) ImGui::SetNextWindowFocus();
  bool open = true;
  const std::string title = body.Title() + "##modal dialog";
  const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                 ImGuiWindowFlags_NoSavedSettings;
  bool going = true;
  m.ui.sliderHeld = false;
  if (ImGui::Begin(title.c_str(), &open, flags)) {
    going = body.Draw(m.ui);
    m.ui.Footer();  // a body that left the page open mid-way
  }
  ImGui::End();
  if (going && !open) {  // the title bar's close box
    body.Dismiss();
    going = false;
  }
  m.firstFrame = false;
  ImGui::Render();
  imgui_sdl::RenderDrawData(m.renderer, *ImGui::GetDrawData());
  ImGui::SetCurrentContext(previous);
  return going;
}

}  // namespace tavok
