#pragma once
// Draws Dear ImGui's output with an SDL_Renderer (the library ships no
// renderer backend for it): its triangle lists go through
// SDL_RenderGeometryRaw, its font atlas becomes one static texture.
struct SDL_Renderer;
struct SDL_Texture;
struct ImDrawData;
struct ImFontAtlas;

namespace tavok::imgui_sdl {

// Uploads the atlas's pixels and gives the texture to the atlas as its id.
// Null when the texture cannot be made.
SDL_Texture* CreateFontTexture(SDL_Renderer* renderer, ImFontAtlas& atlas);

// Draws the lists of one ImGui frame; the renderer's clip rectangle is
// restored afterwards.
void RenderDrawData(SDL_Renderer* renderer, const ImDrawData& data);

}  // namespace tavok::imgui_sdl
