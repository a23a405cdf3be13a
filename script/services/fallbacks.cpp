// What each service does while its subsystem is not built, and the start-up
// check that every service is set.
#include <cstring>
#include <type_traits>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/services/fallbacks.h"
#include "script/services/services.h"

namespace tavok {

namespace fallback {

int LayerCellAnimActive(EngineContext&, int) { return 0; }
void LayerVoid(EngineContext&, int) {}
void ContextVoid(EngineContext&) {}
bool ContextFalse(EngineContext&) { return false; }
bool ContextTrue(EngineContext&) { return true; }
int LayerZero(EngineContext&, int) { return 0; }
int ContextZero(EngineContext&) { return 0; }
int ContextOne(EngineContext&) { return 1; }
void NameVoid(EngineContext&, const char*) {}
void RoleValue(EngineContext&, int, int) {}
void SetGroupRange(EngineContext&, int, int32_t, int32_t) {}
int ChannelPlaying(EngineContext&, int) { return 0; }
// -1 means no character was found; 0 could be taken for a character index.
int StartMessageVoice(EngineContext&, const char*) { return -1; }
int32_t TextPenPosition(EngineContext&, int) { return 0; }
void RecordNovelVoice(EngineContext&, const char*, int) {}
int32_t BacklogFirstShownEntry(EngineContext&) { return 0; }

void ShowOverlayGroup(EngineContext& ctx, int group, int visible) {
  // Checked before the cast, because a negative group turned into size_t would index far past the
  // array.
  if (group < 0 || group >= kOverlayGroupCount) return;
  if (CNxSprite* sprite = ctx.display.overlayGroups[size_t(group)]) sprite->Show(visible ? 1 : 0);
}

// Answers visible for an unknown group or one without a sprite. Hiding a group that has no sprite
// is therefore not remembered: the next query still gives 1.
int OverlayGroupShown(EngineContext& ctx, int group) {
  if (group < 0 || group >= kOverlayGroupCount) return 1;
  CNxSprite* sprite = ctx.display.overlayGroups[size_t(group)];
  return sprite ? sprite->Visible() : 1;
}

// Adds up signed amounts until something consumes them: 3 followed by -1 leaves 2 pending.
void ScrollBacklog(EngineContext& ctx, int32_t d) { ctx.script.config.backlogScrollPending += d; }

void AppendBacklogNote(EngineContext&, const char* text) {
  TV_DEBUG("vm", "no backlog: the note \"%s\" is not kept", text ? text : "");
}

void CancelTransition(EngineContext&) {
  TV_DEBUG("vm", "no transitions: nothing running to cancel");
}

void RunHookRoleLeaveRoutine(EngineContext&, int role) {
  TV_DEBUG("vm", "no event hooks: the leave routine of button role %d does not run", role);
}

bool BacklogEntryVoices(EngineContext&, int32_t entry, BacklogVoices&) {
  TV_DEBUG("vm", "no backlog: entry %d has no voices to replay", entry);
  return false;
}

// The layer index is 0-based, so index 0 is logged as layer 1. The 0 returned tells the caller
// that nothing was drawn.
int DrawLayerText(EngineContext&, int layer, uint32_t, uint32_t, int32_t, int32_t, int32_t, const char*) {
  TV_DEBUG("vm", "no text drawers: the text of layer %d is not drawn", layer + 1);
  return 0;
}

// -1 means no movie is open, which differs from 0, an open movie with nothing to show.
int PaintMovie(EngineContext&) { return -1; }

int PlayMovie(EngineContext&, ScriptThread& t, const char* name, int skippable) {
  TV_DEBUG("display", "%s @%06x: movie \"%s\" (skippable %d): no movie player; the thread stops", t.traceName,
           t.cursor, name, skippable);
  return 0;
}

void EnterMode(EngineContext&, int mode, int) { TV_WARN("vm", "no mode changes installed: mode %d not entered", mode); }
void OpenSystemMenu(EngineContext&, int routine) {
  TV_WARN("vm", "no mode changes installed: system-menu routine %d not opened", routine);
}
void CloseSystemMenu(EngineContext&, int) { TV_WARN("vm", "no mode changes installed: system menu not closed"); }

}  // namespace fallback

namespace {

using AnyFunction = void (*)();

// Index of the first null member of a record made only of function pointers; -1 none.
template <typename Record>
int FirstNullMember(const Record& record) {
  static_assert(std::is_trivially_copyable_v<Record> && sizeof(Record) % sizeof(AnyFunction) == 0,
                "a service record holds function pointers only");
  // The record is read as consecutive pointer-sized pieces, so the index follows declaration
  // order. memcpy brings each piece into a real pointer variable, since the members have differing
  // function types and must not be read through another one.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
  for (size_t i = 0; i < sizeof(Record) / sizeof(AnyFunction); ++i) {
    AnyFunction fn;
    std::memcpy(&fn, bytes + i * sizeof(AnyFunction), sizeof fn);
    if (!fn) return int(i);
  }
  return -1;
}

template <typename Record>
bool Missing(const char* name, const Record& record, std::string& out) {
  // Writes out only when a null is found, so a complete record leaves it as it was.
  const int i = FirstNullMember(record);
  if (i < 0) return false;
  out = std::string(name) + " member " + std::to_string(i);
  return true;
}

}  // namespace

// The || chain stops at the first record with a null member, so later ones are not examined and
// out names just one. A cleared paintWindow gives "display member 10", counting from 0. A record
// added to Services must also join this chain, or its null members go unreported.
std::string MissingService(const Services& s) {
  std::string out;
  Missing("display", s.display, out) || Missing("sound", s.sound, out) || Missing("text", s.text, out) ||
      Missing("modes", s.modes, out) || Missing("app", s.app, out) || Missing("save", s.save, out) ||
      Missing("eventHooks", s.eventHooks, out) || Missing("movie", s.movie, out);
  return out;
}

}  // namespace tavok
