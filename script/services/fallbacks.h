#pragma once
// The fallbacks the service records start with: what the engine does for a
// call whose providing subsystem is not built or not installed. Shared shapes
// (ContextVoid, LayerVoid…) serve every record; the rest are named after the
// member they stand in for. Defined in fallbacks.cpp.
#include <cstdint>

namespace tavok {

struct EngineContext;
struct BacklogVoices;
struct ScriptThread;

namespace fallback {

// Do nothing / answer no.
void ContextVoid(EngineContext&);
void LayerVoid(EngineContext&, int);
void NameVoid(EngineContext&, const char*);
void RoleValue(EngineContext&, int role, int value);
bool ContextFalse(EngineContext&);
bool ContextTrue(EngineContext&);
int LayerZero(EngineContext&, int);
int ContextZero(EngineContext&);
int ContextOne(EngineContext&);

// Display.
int LayerCellAnimActive(EngineContext&, int layer);
void SetGroupRange(EngineContext&, int group, int32_t a, int32_t b);
void ShowOverlayGroup(EngineContext&, int group, int visible);
int OverlayGroupShown(EngineContext&, int group);
void CancelTransition(EngineContext&);

// Event hooks.
void RunHookRoleLeaveRoutine(EngineContext&, int role);

// Sound.
int ChannelPlaying(EngineContext&, int channel);
int StartMessageVoice(EngineContext&, const char* voice);

// Text.
int32_t TextPenPosition(EngineContext&, int axis);
void ScrollBacklog(EngineContext&, int32_t d);
void AppendBacklogNote(EngineContext&, const char* text);
void RecordNovelVoice(EngineContext&, const char* name, int first);
int32_t BacklogFirstShownEntry(EngineContext&);
bool BacklogEntryVoices(EngineContext&, int32_t entry, BacklogVoices& out);
int DrawLayerText(EngineContext&, int layer, uint32_t colour, uint32_t shadow, int32_t x, int32_t y,
                  int32_t size, const char* text);

// Movies.
int PaintMovie(EngineContext&);
int PlayMovie(EngineContext&, ScriptThread& t, const char* name, int skippable);

// Modes.
void EnterMode(EngineContext&, int mode, int page);
void OpenSystemMenu(EngineContext&, int routine);
void CloseSystemMenu(EngineContext&, int resume);

}  // namespace fallback
}  // namespace tavok
