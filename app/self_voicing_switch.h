#pragma once
// Self-voicing on and off: the player's settings file (not the game's
// "system.dat") keeps the choice, and F6 — a key no game reads — switches it.
namespace tavok {

struct EngineContext;

// At start-up: on when the settings file says "self-voicing = on" (never in
// an unattended run).
void StartSelfVoicing(EngineContext& ctx);
// F6 pressed this frame: switches, keeps the choice, and when it comes on
// reads out the message on the screen.
void SwitchSelfVoicingByKey(EngineContext& ctx);
// At the end: what is being said stops.
void StopSelfVoicing(EngineContext& ctx);

}  // namespace tavok
