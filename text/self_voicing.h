#pragma once
// Self-voicing: what a new message puts on the screen, read out through the
// platform's speech output (silent unless the player turned it on): the
// speaker's name, the text, then the caption of each choice link.
#include <string>
#include <string_view>
#include <vector>

namespace tavok {

struct EngineContext;

// The utterances of a message body (Shift-JIS, markup as typed), one list
// for each part that a click wait ends: the part's text outside its links,
// then each of its links' captions, each as UTF-8; escapes, ruby readings
// and link fields left out, empty pieces dropped.
std::vector<std::vector<std::string>> SpokenParts(std::string_view body);

// Reads out the speaker and the first part of the newest message of the
// backlog (the one just started), after stopping what was still being said;
// the other parts wait for their click waits. Nothing while skipping.
void SpeakMessage(EngineContext& ctx);
// The player passed a click wait: what is being said stops, and the next
// part of the message, if it goes on, is read out.
void SpeakPastClickWait(EngineContext& ctx);

}  // namespace tavok
