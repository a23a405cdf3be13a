/*
 * Connects Dear ImGui to an SDL renderer in three steps that callers take in order: add fonts to
 * an atlas, turn the atlas into a texture, then draw finished frames with it. The draw commands
 * carry the texture id stored in the second step.
 */
#include "platform/sdl/imgui_sdl_renderer.h"

#include <SDL.h>
#include <imgui.h>

#include "common/log.h"
#include "platform/font/face_resolver.h"

namespace tavok::imgui_sdl {

SDL_Texture* CreateFontTexture(SDL_Renderer* renderer, ImFontAtlas& atlas) {
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  // This builds the atlas if needed, so fonts must be added, and their glyph ranges still be
  // alive, by now. The pixels stay the atlas's own.
  atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
  // RGBA bytes in memory are ABGR8888 words on a little-endian machine.
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!texture) {
    TV_WARN("platform", "menu bar font texture %dx%d: %s", w, h, SDL_GetError());
    return nullptr;
  }
  SDL_UpdateTexture(texture, nullptr, pixels, w * 4);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  atlas.SetTexID(static_cast<ImTextureID>(texture));
  return texture;
}

void RenderDrawData(SDL_Renderer* renderer, const ImDrawData& data) {
  SDL_Rect savedClip;
  const bool clipped = SDL_RenderIsClipEnabled(renderer);
  SDL_RenderGetClipRect(renderer, &savedClip);
  const ImVec2 origin = data.DisplayPos;
  static_assert(sizeof(ImDrawVert::col) == sizeof(SDL_Color), "ImGui colours are RGBA bytes");
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;  // none of ours sets one
      // ImGui gives the clip as two corners, SDL wants a corner and a size: (10, 20, 110, 60) with
      // origin 0 becomes x 10, y 20, 100 wide, 40 high.
      SDL_Rect clip{int(cmd.ClipRect.x - origin.x), int(cmd.ClipRect.y - origin.y),
                    int(cmd.ClipRect.z - cmd.ClipRect.x), int(cmd.ClipRect.w - cmd.ClipRect.y)};
      if (clip.w <= 0 || clip.h <= 0) continue;
      SDL_RenderSetClipRect(renderer, &clip);
      // Indices count from the command's own first vertex, so the vertex count passed on is what
      // remains after it: 100 vertices at offset 60 leave 40.
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      SDL_RenderGeometryRaw(renderer, static_cast<SDL_Texture*>(cmd.GetTexID()), &v->pos.x, sizeof(ImDrawVert),
                            reinterpret_cast<const SDL_Color*>(&v->col), sizeof(ImDrawVert), &v->uv.x,
                            sizeof(ImDrawVert), list->VtxBuffer.Size - int(cmd.VtxOffset), indices + cmd.IdxOffset,
                            int(cmd.ElemCount), sizeof(ImDrawIdx));
    }
  }
  SDL_RenderSetClipRect(renderer, clipped ? &savedClip : nullptr);
}

AddedFont AddFaceFont(font::FaceResolver& faces, ImFontAtlas& atlas, std::string_view faceUtf8, float pixels, const ImWchar* ranges,
                      const char* who) {
  const font::ResolvedFace face = faces.Resolve(faceUtf8);
  if (!face.file.empty()) {
    ImFontConfig config;
    // A font collection holds several faces in one file; the index picks the resolved one.
    config.FontNo = face.index;
    config.OversampleH = 1;
    if (ImFont* font = atlas.AddFontFromFileTTF(face.file.c_str(), pixels, &config, ranges)) {
      TV_DEBUG("platform", "%s font: %s (%s)", who, face.file.c_str(), face.family.c_str());
      return {font, true};
    }
  }
  TV_WARN("platform", "%s: no font file for face \"%.*s\"; its Japanese texts will not show", who,
          int(faceUtf8.size()), faceUtf8.data());
  // Reached both when no file was resolved and when ImGui could not add it. The default font
  // ignores the requested size and ranges.
  return {atlas.AddFontDefault(), false};
}

}  // namespace tavok::imgui_sdl
