#include "text/text_links.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/log.h"
#include "text/message_env.h"
#include "text/message_syntax.h"
#include "text/text_state.h"

namespace tavok {
namespace {

using msg::CharBytes;

std::string_view DisplayText(const MessageText& m) {
  return std::string_view(m.displayText.data(), strnlen(m.displayText.data(), m.displayText.size()));
}

// Reads one field up to (not past) `end` or "]"; pos ends on the delimiter.
std::string_view ReadField(std::string_view text, size_t& pos, char end) {
  const size_t start = pos;
  while (pos < text.size() && text[pos] != end && text[pos] != ']') pos += std::max(1, CharBytes(text, pos));
  return text.substr(start, std::min(pos, text.size()) - start);
}

}  // namespace

void ClearTextLinks(TextLinks& links) {
  for (TextLink& link : links.records) link = TextLink{};
}

int32_t LinkFieldLabel(std::string_view field) {
  if (field.size() < 2 || field[0] != '*') return 0;
  int64_t n = 0;
  for (size_t i = 1; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
    n = n * 10 + (field[i] - '0');
    if (n > kLabelCount) return 0;  // no such label: runs nothing
  }
  return int32_t(n);
}

void CreateTextLink(TextState& ts, const MessageEnv& env) {
  MessageText& m = ts.message;
  MessageWindow& w = ts.window;
  const std::string_view text = DisplayText(m);
  const int x0 = w.textX + m.penX, y0 = w.textY + m.penY;
  const int half = w.fontSize / 2 + (w.fontSize & 1);

  // The caption, up to ",".
  size_t pos = size_t(m.textPos) + 1;
  std::string caption;
  bool cut = false;
  while (pos < text.size() && text[pos] != ',' && text[pos] != ']') {
    const int n = std::max(1, CharBytes(text, pos));
    if (caption.size() + size_t(n) < kLinkTextBytes) {
      caption.append(text.substr(pos, size_t(n)));
    } else {
      cut = true;
    }
    m.column += n;
    m.penX += n == 1 ? half : w.fontSize;
    pos += size_t(n);
  }
  if (cut) TV_DEBUG("text", "message %d: link caption cut to %zu bytes", m.messageId, caption.size());
  const ColourPair normal = ts.colourTable[size_t(std::clamp(w.linkColour, 0, kColourCount - 1))];
  if (!caption.empty()) ts.output->DrawText(normal, x0, y0, w.fontSize, caption);

  // The three label fields.
  if (pos < text.size() && text[pos] == ',') ++pos;
  std::string_view f1 = ReadField(text, pos, ',');
  if (pos < text.size() && text[pos] == ',') ++pos;
  std::string_view f2 = ReadField(text, pos, ',');
  if (pos < text.size() && text[pos] == ',') ++pos;
  std::string_view f3 = ReadField(text, pos, ']');
  while (pos < text.size() && text[pos] != ']') pos += std::max(1, CharBytes(text, pos));
  m.textPos = int32_t(std::min(pos + 1, text.size()));

  // An old message's links are drawn, never live; the waiting message shown
  // again when the backlog closes keeps its choices.
  if (env.backlogShown && !env.newestShownAgain) return;
  if (m.linkCount >= kLinkCount) {
    TV_WARN("text", "message %d: more than %d links; \"%s\" does not react", m.messageId, kLinkCount,
            caption.c_str());
    return;
  }
  TextLink& link = ts.links.records[size_t(m.linkCount)];
  if (env.sceneThread) link.linkThread = *env.sceneThread;
  link.linkThread.traceName = "link";
  // Stopped until one of its labels starts it: the copy must never go on with
  // the scene script after the message.
  link.linkThread.running = 0;
  link.linkText.fill(0);
  std::memcpy(link.linkText.data(), caption.data(), caption.size());
  link.left = x0;
  link.top = y0;
  link.right = x0 + int32_t(caption.size()) * half;
  link.bottom = y0 + w.fontSize;
  link.size = w.fontSize;
  link.showLabel = LinkFieldLabel(f1);
  link.hoverLabel = LinkFieldLabel(f2);
  link.clickLabel = LinkFieldLabel(f3);
  link.linkState = kLinkNew;
  ++m.linkCount;
}

}  // namespace tavok
