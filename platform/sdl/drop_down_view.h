#pragma once
// Draws the drop-down list (platform/core/drop_down_list.h) over the picture
// with Dear ImGui's draw lists: the closed box with its arrow button and,
// while open, the rows with the highlight and the scroll bar. Sizes are
// picture pixels, scaled with the picture in full screen.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/drop_down_list.h"
#include "platform/core/letterbox.h"
#include "platform/font/face_resolver.h"

struct SDL_Renderer;

namespace tavok {

class DropDownView {
 public:
  DropDownView(SDL_Renderer* renderer, font::FaceResolver& faces);
  DropDownView(const DropDownView&) = delete;
  DropDownView& operator=(const DropDownView&) = delete;
  ~DropDownView();

  void Draw(const DropDownList& list, const PictureRect& picture);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok
