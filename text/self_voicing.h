#pragma once
// Self-voicing: what a new message puts on the screen, read out through the
// platform's speech output (silent unless the player turned it on): the
// speaker's name, the text, then the caption of each choice link.
#include <string>
#include <string_view>
#include <vector>

namespace tavok {

struct EngineContext;

// The utterances of a message body (Shift-JIS, markup as typed): the text
// outside the links, then each link's caption, each as UTF-8; escapes, ruby
// readings and link fields left out, empty pieces dropped.
std::vector<std::string> SpokenPieces(std::string_view body);

// Reads out the newest message of the backlog (the one just started), after
// stopping what was still being said. Nothing while skipping.
void SpeakMessage(EngineContext& ctx);
// The player moved on: what is being said stops.
void StopSpeaking(EngineContext& ctx);

}  // namespace tavok
