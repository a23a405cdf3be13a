#pragma once
// A modal dialog drawn in immediate mode: the backend runs its own event loop
// (the engine's frames stand still meanwhile) and asks the body to lay out its
// controls once per drawn frame. Each control call shows the value it is given
// and returns true when the player changed it in this frame. Texts are UTF-8.
#include <cstdint>
#include <string>
#include <vector>

namespace tavok {

class DialogUi {
 public:
  virtual ~DialogUi() = default;
  // A row of tabs; returns the tab shown. `select` >= 0 brings that tab to the
  // front in this frame (the page a dialog opens on).
  virtual int Tabs(const std::vector<std::string>& labels, int select) = 0;
  // Ends the page under the tabs; what follows (OK, Cancel) stays in view at
  // the dialog's foot, right-aligned.
  virtual void Footer() = 0;
  // A caption over the controls that follow.
  virtual void Group(const std::string& caption) = 0;
  virtual bool Slider(const std::string& label, int& value, int min, int max, const std::string& minText,
                      const std::string& maxText, bool enabled) = 0;
  virtual bool Check(const std::string& label, int& value, bool enabled) = 0;
  // Two exclusive buttons: value 1 picks the first, 0 the second.
  virtual bool RadioPair(const std::string& id, int& value, const std::string& first, const std::string& second) = 0;
  // A drop-down list; index -1 shows nothing selected.
  virtual bool Combo(const std::string& label, int& index, const std::vector<std::string>& items) = 0;
  // A list box of a few visible rows.
  virtual bool List(const std::string& label, int& index, const std::vector<std::string>& items) = 0;
  virtual bool Button(const std::string& label, bool enabled) = 0;
  // A filled rectangle beside the previous control.
  virtual void Swatch(uint8_t r, uint8_t g, uint8_t b) = 0;
  // The next control on the same line as the previous one.
  virtual void SameLine() = 0;
};

class DialogBody {
 public:
  virtual ~DialogBody() = default;
  virtual std::string Title() const = 0;
  // Lays out one frame; returns false once the dialog has ended (OK or Cancel).
  virtual bool Draw(DialogUi& ui) = 0;
  // Closed by the window (its close button, Escape): the same as Cancel.
  virtual void Dismiss() = 0;
  // Enter outside an open list: the default button (OK).
  virtual void Accept() = 0;
};

}  // namespace tavok
