#pragma once
// Draws Dear ImGui's output with an SDL_Renderer (the library ships no
// renderer backend for it): its triangle lists go through
// SDL_RenderGeometryRaw, its font atlas becomes one static texture.
#include <imgui.h>

#include <string_view>

#include "platform/font/face_resolver.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace tavok::imgui_sdl {

// Uploads the atlas's pixels and gives the texture to the atlas as its id.
// Null when the texture cannot be made.
SDL_Texture* CreateFontTexture(SDL_Renderer* renderer, ImFontAtlas& atlas);

// Adds the face `faces` resolves `faceUtf8` to at `pixels` with
// the glyph `ranges` to the atlas. Without a font file for it, says so for
// `who` in the log and adds ImGui's own font (no Japanese glyphs) instead.
// Returns the font added and whether it is the face.
struct AddedFont {
  ImFont* font = nullptr;
  bool isFace = false;
};
AddedFont AddFaceFont(font::FaceResolver& faces, ImFontAtlas& atlas, std::string_view faceUtf8, float pixels, const ImWchar* ranges,
                      const char* who);

// Draws the lists of one ImGui frame; the renderer's clip rectangle is
// restored afterwards.
void RenderDrawData(SDL_Renderer* renderer, const ImDrawData& data);

}  // namespace tavok::imgui_sdl
