#pragma once
// A MessageOutput that records every call with the frame it happened in.
#include <string>
#include <vector>

#include "text/message_output.h"

namespace tavok::testing {

struct DrawCall {
  int frame;
  std::string text;  // Shift-JIS; "g:" + name for a gaiji
  int x, y, size;
  int alpha;  // alpha byte of the text colour
  bool operator==(const DrawCall&) const = default;
};

class RecordingOutput : public MessageOutput {
 public:
  int frame = 0;
  std::vector<DrawCall> draws;
  std::vector<uint32_t> textColours;  // the text colour of each draw, beside `draws`
  std::vector<int> clears;  // frames of ClearSurface
  bool windowShown = false;
  std::vector<std::pair<int, bool>> layerShows;
  std::vector<std::pair<int, double>> opacities;

  void DrawText(const ColourPair& c, int x, int y, int size, std::string_view text) override {
    draws.push_back({frame, std::string(text), x, y, size, static_cast<int>(c.text >> 24)});
    textColours.push_back(c.text);
  }
  void DrawGaiji(int x, int y, int size, std::string_view name) override {
    draws.push_back({frame, "g:" + std::string(name), x, y, size, 255});
    textColours.push_back(0);
  }
  void ClearSurface() override { clears.push_back(frame); }
  void ShowWindow(bool v) override { windowShown = v; }
  void ShowLayer(int layer, bool v) override { layerShows.emplace_back(layer, v); }
  void SetLayerOpacity(int layer, double o) override { opacities.emplace_back(layer, o); }

  // Draws of the last (fully faded in) pass of each character, in order.
  std::vector<DrawCall> Finished() const {
    std::vector<DrawCall> out;
    for (const DrawCall& d : draws)
      if (d.alpha == 255) out.push_back(d);
    return out;
  }
};

}  // namespace tavok::testing
