#pragma once
// The message window as the engine runs it: the tick's two calls, the start
// of a message, and hiding the window. These gather settings and flags from
// the engine context and run the logic of message_typewriter.h.
#include <cstdint>
#include <string_view>

namespace tavok {

struct EngineContext;
struct MessageEnv;

// Prepares and shows one message; logIt is 1 for new messages (backlog).
void StartMessage(EngineContext& ctx, std::string_view text, int32_t id, int logIt);

// Tick, in this order, unless textUpdateDelay or stopSkipRequest is set:
void UpdateMessageText(EngineContext& ctx);    // the typewriter
void UpdateMessageWindow(EngineContext& ctx);  // clicks, hiding, wait hooks

// Hides the message window while a message is shown (flow command 12, click functions, X/Space).
void HideMessageWindow(EngineContext& ctx);

// The settings and flags of this frame.
MessageEnv GatherMessageEnv(EngineContext& ctx);

// Copies what the configuration commands set (line layout, brackets, lists,
// colours) into the window's own record; done at the start of every message.
void SyncMessageConfig(EngineContext& ctx);

// True when a new message enters the backlog: not "\n" alone, not "_r" alone.
bool ShouldLogMessage(std::string_view text);

// Copies the face and drop-shadow settings into the drawers' state (the
// scenario load does this once; every message start does it again).
void ApplyTextSettings(EngineContext& ctx);

// Start-up of the text subsystem: the surfaces' text renderer, the display's
// layer-text service, the message window's output, the font list, the text
// settings, group 5, the flow 12 hook, the pen-position operands and the mode
// changes' text services (clear the page surface and the message, window shown).
void InstallMessageWindow(EngineContext& ctx);

}  // namespace tavok
