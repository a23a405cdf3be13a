/*
 * Turns a Shift-JIS message into utterances and gives them to the platform's speech output one
 * part at a time. SpeakMessage splits the newest backlog message at its click waits, says the
 * speaker and the first part, and stores the rest in ctx.text.speechParts. SpeakPastClickWait then
 * takes one stored part for each wait passed, so its calls must keep step with the message.
 */
#include "text/self_voicing.h"

#include <algorithm>
#include <cstring>

#include "engine/engine_context.h"
#include "platform/core/cp932.h"
#include "platform/platform.h"
#include "text/backlog_page.h"
#include "text/backlog_ring.h"
#include "text/message_syntax.h"

namespace tavok {

namespace {

// The page lines of a piece, joined by a space (a line break is a pause).
std::string Spoken(std::string_view piece) {
  std::string joined;
  for (const std::string& line : BacklogBodyLines(piece, 0)) {
    if (line.empty()) continue;
    if (!joined.empty()) joined += ' ';
    joined += line;
  }
  return cp932::ToUtf8Lenient(joined);
}

void Say(SpeechOutput& speech, std::vector<std::string>& pieces) {
  for (std::string& piece : pieces) speech.Speak(std::move(piece));
}

}  // namespace

std::vector<std::vector<std::string>> SpokenParts(std::string_view body) {
  std::vector<std::vector<std::string>> parts;
  std::string outside;
  std::vector<std::string_view> links;
  auto endPart = [&] {
    std::vector<std::string> pieces{Spoken(outside)};
    for (std::string_view link : links) pieces.push_back(Spoken(link));
    std::erase_if(pieces, [](const std::string& p) { return p.empty(); });
    parts.push_back(std::move(pieces));
    outside.clear();
    links.clear();
  };
  msg::MarkupScan scan;
  size_t linkStart = 0;
  for (size_t i = 0; i < body.size() && body[i] != '\0';) {
    if (!scan.inLink && msg::IsEscapeAt(body, i) && body[i + 1] == 'n') {  // a click wait ends the part
      i += 2;
      endPart();
      continue;
    }
    const int n = std::max(1, msg::CharBytes(body, i));
    const bool wasInLink = scan.inLink;
    const bool mark = scan.Mark(body, i, n);
    // A link is kept whole, brackets and fields included, for Spoken to strip: in "Go[Yes,*1]"
    // linkStart is 2 and the closing mark is at 9, so 8 bytes are taken.
    if (mark && !wasInLink && scan.inLink) linkStart = i;
    if (wasInLink || scan.inLink) {
      if (mark && wasInLink && !scan.inLink) links.push_back(body.substr(linkStart, i + 1 - linkStart));
    } else {
      outside.append(body.substr(i, size_t(n)));
    }
    i += size_t(n);
  }
  // The tail becomes a part even when it is empty, so the result holds at least one list;
  // SpeakMessage relies on that for parts.front().
  endPart();
  return parts;
}

void SpeakMessage(EngineContext& ctx) {
  if (!ctx.platform) return;
  SpeechOutput& speech = ctx.platform->Speech();
  // Cleared before the early return, so the click waits of a message that is not read out cannot
  // speak parts of an older one.
  ctx.text.speechParts.clear();
  const BacklogEntry* e = BacklogAt(ctx, BacklogCount(ctx) - 1);
  if (!speech.Speaks() || !e || ctx.modes.skipMode || ctx.modes.fastForward) return;
  speech.Cancel();
  if (!e->speaker.empty()) speech.Speak(cp932::ToUtf8Lenient(e->speaker));
  // Clamped to 0..size, since substr throws on a start past the end.
  const size_t bodyStart = std::min(e->text.size(), size_t(std::max(0, e->bodyStart)));
  auto parts = SpokenParts(std::string_view(e->text).substr(bodyStart));
  // Say moves the strings out, so the first list is spent and left out below: parts A, B, C are
  // stored as C, B.
  Say(speech, parts.front());
  // Kept last part first, so that each wait takes the back one.
  ctx.text.speechParts.assign(parts.rbegin(), parts.rend() - 1);
}

void SpeakPastClickWait(EngineContext& ctx) {
  if (!ctx.platform) return;
  SpeechOutput& speech = ctx.platform->Speech();
  speech.Cancel();
  auto& parts = ctx.text.speechParts;
  if (!ctx.modes.messageActive || parts.empty()) {
    parts.clear();
    return;
  }
  if (speech.Speaks() && !ctx.modes.skipMode && !ctx.modes.fastForward) Say(speech, parts.back());
  // Dropped even when it was not spoken, so that the parts stay in step with the waits while text
  // is skipped.
  parts.pop_back();
}

}  // namespace tavok
