/*
 * Types a message into the window a few fade steps per frame, with its progress kept in TextState.
 * Starting a message resets that state, draws the speaker's name and places the pen; each frame
 * call then reads on from textPos, obeying escapes, ruby, links and line-break rules, until it
 * meets a wait or the end. A wait holds typing through clickWait until AdvanceMessage clears it,
 * and a zero messageActive stops typing altogether. In novel mode the end of one message leaves in
 * ts.novel the line and height where the next begins.
 */
#include "text/message_typewriter.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/log.h"
#include "text/message_syntax.h"
#include "text/text_links.h"

namespace tavok {
namespace {

using msg::CharBytes;
using msg::IsEscapeAt;
using msg::ListHasChar;

constexpr std::string_view kBoxDash = "\x84\x9F";  // "─", never split from its twin

// The length is bounded by the array, so a buffer without a terminator is still read within its
// size. The view points into the message and holds only until displayText changes.
std::string_view DisplayText(const MessageText& m) {
  return std::string_view(m.displayText.data(), strnlen(m.displayText.data(), m.displayText.size()));
}

// Rounds up: size 25 gives 13.
int HalfWidth(int size) { return size / 2 + (size & 1); }

// penX that centres a line of `width` bytes.
int CentredPenX(const MessageWindow& w, int width) { return (w.charsPerLine - width) / 2 * w.fontSize / 2; }

// Replaces the top byte of both colours, so text and shadow fade together; alpha must lie in
// 0..255.
ColourPair WithAlpha(ColourPair c, int alpha) {
  uint32_t a = static_cast<uint32_t>(alpha) << 24;
  return {(c.text & 0x00FFFFFFu) | a, (c.shadow & 0x00FFFFFFu) | a};
}

bool IsWholeTextWait(std::string_view text) { return text == "\\n" || text == "_n"; }

void EndOfText(TextState& ts, int32_t& messageActive) {
  MessageText& m = ts.message;
  MessageWindow& w = ts.window;
  m.clickWait = 1;
  m.textEnded = 1;
  if (!w.novelMode) return;
  // A novel message that is nothing but a wait closes itself here, without asking for a click.
  if (IsWholeTextWait(DisplayText(m))) {
    messageActive = 0;
    m.clickWait = 0;
  }
  // Column 0 means a break has already opened an empty line, so the next message takes that one.
  // nextY is stored one ruby band short because StartMessageText adds the band back.
  if (m.column == 0) {
    ts.novel.nextLine = m.line;
    ts.novel.nextY = m.penY - kRubyBand;
  } else {
    ts.novel.nextLine = m.line + 1;
    ts.novel.nextY = m.penY + w.fontSize;
  }
}

// Ruby at ",": draws the ruby characters up to ">" over the base just typed.
void TypeRuby(TextState& ts, std::string_view text) {
  MessageText& m = ts.message;
  const MessageWindow& w = ts.window;
  size_t pos = m.textPos + 1;
  std::vector<std::string_view> ruby;
  // Without a closing ">" the rest of the text is taken as ruby.
  while (pos < text.size()) {
    int n = CharBytes(text, pos);
    if (n == 0) break;
    std::string_view ch = text.substr(pos, n);
    pos += n;
    if (ch == ">") break;
    ruby.push_back(ch);
  }
  // Set before the empty check, so typing goes on behind the ">" even when there is no ruby to
  // draw.
  m.textPos = static_cast<int32_t>(pos);
  m.inRuby = 0;
  // The base was counted in bytes: 4 bytes are 2 full-width cells, 48 pixels at size 24.
  const int count = m.rubyBaseCount / 2;
  const int n = static_cast<int>(ruby.size());
  if (n == 0) return;
  const int width = count * w.fontSize;
  int start = m.rubyX, spacing = kRubyBand;
  // Ruby wider than its base overhangs equally on both sides: 60 pixels of ruby over 48 of base
  // start 6 to the left.
  if (width <= kRubyBand * n) {
    start = m.rubyX - (kRubyBand * n - width) / 2;
  } else if (n == 1) {
    start = m.rubyX + (width - kRubyBand) / 2;
  } else if (count == n) {
    // One ruby character per base character: the spacing works out to fontSize, and each sits
    // centred over its own.
    start = m.rubyX + (w.fontSize - kRubyBand) / 2;
    spacing = (width - kRubyBand * n) / n + kRubyBand;
  } else {
    // Spreads the ruby from edge to edge of the base. The single character was handled above, so n
    // - 1 is never zero.
    spacing = (width - kRubyBand * n) / (n - 1) + kRubyBand;
    // Over a long base the characters would drift apart, so the step stops at 16 and the group is
    // centred instead.
    if (spacing > 16) {
      spacing = 16;
      start = m.rubyX + (width - 16 * (n - 1) - kRubyBand) / 2;
    }
  }
  for (int i = 0; i < n; ++i)
    ts.output->DrawText(m.currentColours, start + i * spacing, m.rubyY, kRubyBand, ruby[i]);
}

}  // namespace

void ClearNovelPage(NovelPage& page) {
  page.count = 0;
  page.ids.fill(0);
  for (auto& t : page.texts) t.fill(0);
  for (auto& v : page.voices) v = NovelVoices{};
  page.nextLine = 0;
  page.nextY = 0;
}

void BreakMessageLine(TextState& ts) {
  MessageText& m = ts.message;
  MessageWindow& w = ts.window;
  ++m.line;
  m.penY += w.fontSize + kRubyBand;
  m.column = 0;
  m.penX = 0;
  // Only novel mode turns the page. Otherwise the line count keeps growing, and TypeMessageText
  // draws nothing from maxLines on.
  if (w.novelMode && m.line >= w.maxLines) {
    ts.output->ClearSurface();
    ClearNovelPage(ts.novel);
    m.line = 0;
    m.penY = kRubyBand;
    // Measures from textPos, which must already stand on the first character of the new line.
    if (w.centerLines == 1) m.penX = CentredPenX(w, msg::LineWidth(DisplayText(m).substr(m.textPos)));
  }
}

void StartMessageText(TextState& ts, const MessageEnv& env, int32_t& messageActive, std::string_view text,
                      int32_t id) {
  MessageWindow& w = ts.window;
  MessageOutput& out = *ts.output;
  out.ShowWindow(true);
  // Novel messages share one page, so the surface is kept for them.
  if (!w.novelMode) out.ClearSurface();
  ts.textFace.fill(0);
  std::memcpy(ts.textFace.data(), env.fontFace.data(), std::min(env.fontFace.size(), ts.textFace.size() - 1));
  ts.dropShadow = env.dropShadow;
  ts.windowVisible = 1;
  const int previousSize = w.fontSize;  // centring below uses the size still in force

  // Drops the last message's waits, position and ruby state before the fields are filled below.
  ts.message = MessageText{};
  ClearTextLinks(ts.links);
  MessageText& m = ts.message;
  m.messageId = id;
  if (w.nameLayer >= 0) out.ShowLayer(w.nameLayer, false);
  if (w.nameLayer2 >= 0) out.ShowLayer(w.nameLayer2, false);
  if (w.textLayer >= 0) out.SetLayerOpacity(w.textLayer, 1.0 - env.windowTransparency * 0.01);

  std::string display = msg::ExpandRuby(text, w.emphasisMarks);
  std::memcpy(m.displayText.data(), display.data(), display.size());
  std::string_view shown = DisplayText(m);

  // An index outside the table takes its nearest end: -1 gives entry 0.
  auto pair = [&](int index) { return ts.colourTable[std::clamp(index, 0, kColourCount - 1)]; };
  ColourPair nameColours = pair(env.readColours ? w.nameReadColour : w.nameColour);
  m.currentColours = pair(env.readColours ? w.textReadColour : w.textColour);
  if (env.backlogColours) {
    nameColours = pair(w.nameBacklogColour);
    m.currentColours = pair(w.textBacklogColour);
  }

  msg::SpeakerName name = msg::ParseSpeakerName(shown, w.nameOpen, w.nameClose, w.nameAliasMark);
  std::memcpy(m.speakerName.data(), name.speaker.data(), name.speaker.size());
  std::memcpy(m.voiceName.data(), name.voice.data(), name.voice.size());
  // Novel mode draws the name only when both name layers are set.
  if (!name.speaker.empty() && (!w.novelMode || (w.nameLayer >= 0 && w.nameLayer2 >= 0))) {
    const std::string& shownName = env.backlogShown ? name.voice : name.speaker;
    std::string label = w.showNameBrackets ? w.nameOpen + shownName + w.nameClose : shownName;
    out.PrepareText(w.nameSize, label);
    out.DrawText(nameColours, w.nameX, w.nameY, w.nameSize, label);
    if (w.nameLayer >= 0) out.ShowLayer(w.nameLayer, true);
    if (w.nameLayer2 >= 0) out.ShowLayer(w.nameLayer2, true);
  }

  // What typing will draw, rendered ahead, at each size it is drawn at.
  for (const msg::PrintableRun& run : msg::PrintableCharacters(shown.substr(name.textStart), w.baseFontSize))
    out.PrepareText(run.size, run.text);

  messageActive = 1;
  m.textPos = static_cast<int32_t>(name.textStart);
  m.penX = 0;
  if (!w.novelMode) {
    m.line = 0;
    m.penY = kRubyBand;
  } else {
    m.line = ts.novel.nextLine;
    m.penY = ts.novel.nextY + kRubyBand;
    // A page that the last message filled to its end starts over here, rather
    // than typing this message below the last line where nothing is drawn.
    if (w.maxLines > 0 && m.line >= w.maxLines) {
      out.ClearSurface();
      ClearNovelPage(ts.novel);
      m.line = 0;
      m.penY = kRubyBand;
    }
    std::string_view rest = shown.substr(m.textPos);
    // One byte is half a character wide: with 40 bytes to the line, 20 bytes of text and size 24,
    // penX is 10 * 24 / 2 = 120.
    if (w.centerLines == 1) m.penX = (w.charsPerLine - msg::LineWidth(rest)) / 2 * previousSize / 2;
    // Replaces the penY set above. With 10 lines to the page and 4 of text, typing starts 3 line
    // heights down.
    if (w.centerVertically == 1)
      m.penY = ((previousSize + kRubyBand) * w.maxLines - msg::LineCount(rest) * (previousSize + kRubyBand)) / 2;
  }
  // A size set by an "\M" escape in the last message ends here.
  w.fontSize = w.baseFontSize;
}

void TypeMessageText(TextState& ts, const MessageEnv& env, int32_t& messageActive) {
  MessageText& m = ts.message;
  MessageWindow& w = ts.window;
  if (!messageActive || m.clickWait || !ts.windowVisible || (env.engineState != 2 && env.engineState != 4)) return;

  // s is the number of fade steps a character takes, e the steps allowed in a frame after the
  // first. With s 6 and e 2 a frame makes three steps, so a character takes two frames and passes
  // through alpha 42, 85, 127, 170, 212 and 255. With s 0 one call types on to the next wait or
  // the end.
  int s = env.textSpeed, e = 2;
  if (s == 0) e = 0;
  if (m.completeNow || env.skipMode || env.backlogShown) {
    m.completeNow = 0;
    m.inlineWaitFrames = 0;  // completing also ends an inline wait
    s = 0;
  }
  // The auto speeds are chosen last, so they replace the zero set above for completing or
  // skipping.
  if (env.forcedAutoMode) {
    s = env.forcedAutoCharSpeed;
    e = 2;
  } else if (env.autoMode) {
    s = env.autoCharSpeed;
    e = s == 0 ? 0 : 2;
  }
  if (env.screenEffect == 1) e = 5;
  if (m.inlineWaitFrames > 0) {
    --m.inlineWaitFrames;
    return;
  }

  const std::string_view text = DisplayText(m);
  const int fps = std::max(1, env.framesPerSecond);
  const int half = HalfWidth(w.fontSize);  // for this frame, even if "\M" changes the size
  // A step on a character that completes without drawing (fade over) also counts as one.
  for (int guard = 0; guard < 1 << 16; ++guard) {
    ++m.fadeCounter;
    const size_t pos = static_cast<size_t>(m.textPos);
    const int cb = CharBytes(text, pos);
    if (cb == 0) {
      EndOfText(ts, messageActive);
      return;
    }
    const std::string_view c = text.substr(pos, cb);
    const size_t nextPos = pos + cb;
    const int nb = CharBytes(text, nextPos);
    const std::string_view n = text.substr(nextPos, nb);

    // Kinsoku.
    bool hang = false;
    // If the next two characters may not start a line, only one could hang past the edge, so the
    // current one moves down with them. The "*" stands in when the text ends there. These checks
    // run again at each fade step, but after a break the column is 0.
    if (cb == 2 && nb == 2 && m.column + 2 >= w.charsPerLine) {
      int ab = CharBytes(text, nextPos + 2);
      std::string_view after = ab ? text.substr(nextPos + 2, ab) : std::string_view("*");
      if ((ListHasChar(w.noLineStart, n) && ListHasChar(w.noLineStart, after)) || (c == kBoxDash && n == kBoxDash))
        BreakMessageLine(ts);
    }
    // Looks along a run of characters that may not start a line for one that would land past the
    // edge. With 40 bytes to the line and a character at column 38, a following full stop would
    // start the next line; hang holds back the break so that it is typed at column 40.
    if (nb == 2) {
      int offset = cb;
      for (size_t q = nextPos; CharBytes(text, q) == 2 && ListHasChar(w.noLineStart, text.substr(q, 2)); q += 2) {
        if (m.column + offset >= w.charsPerLine && m.column < w.charsPerLine) {
          hang = true;
          break;
        }
        offset += 2;
      }
    }
    // A character that may not end a line, met in the last cell, is moved to the next line before
    // it is drawn.
    if (!hang && cb == 2 && ListHasChar(w.noLineEnd, c) && m.column + 2 >= w.charsPerLine &&
        m.column < w.charsPerLine)
      BreakMessageLine(ts);

    // What the character is: an escape, a ruby or link mark, or something drawn.
    std::string_view glyph = c;
    size_t consumed = cb;
    std::string gaijiName;
    if (IsEscapeAt(text, pos)) {
      const char letter = text[pos + 1];
      size_t q = pos + 2;
      switch (letter) {
        case 'r':
          // Moved past the escape first, because a page turn in BreakMessageLine centres by the
          // text from textPos.
          m.textPos = static_cast<int32_t>(q);
          m.fadeCounter = 0;
          BreakMessageLine(ts);
          continue;
        case 'n':
          m.fadeCounter = 0;
          // textPos stays on the escape, so the same wait is met again until the voice ends.
          if ((env.autoMode || env.forcedAutoMode) && env.voicePlaying) return;  // resumes next frame
          m.textPos = static_cast<int32_t>(q);
          if (env.backlogShown) continue;
          if (CharBytes(text, q) == 0) {
            EndOfText(ts, messageActive);  // at the very end it is the end wait
          } else {
            m.clickWait = 1;
          }
          return;
        case 'w': {
          int ms = msg::ReadDigits(text, q);
          m.textPos = static_cast<int32_t>(q);
          m.fadeCounter = 0;
          if (env.backlogShown) continue;
          // Whole milliseconds per frame: at 60 frames a second 500 ms is 500 / 16 = 31 frames.
          m.inlineWaitFrames = ms / (1000 / fps);
          return;
        }
        case 'p':
          m.textPos = static_cast<int32_t>(q);
          m.fadeCounter = 0;
          if (!env.backlogShown) m.proceedRequested = 1;
          continue;
        case 'M': {
          const int size = msg::ReadDigits(text, q);
          w.fontSize = ClampTextSize(size);
          if (w.fontSize != size) TV_DEBUG("text", "message %d: size escape %d kept to %d", m.messageId, size, w.fontSize);
          m.textPos = static_cast<int32_t>(q);
          m.fadeCounter = 0;
          continue;
        }
        case 'g': {
          size_t start = q;
          msg::ReadDigits(text, q);
          // The digits are kept as text, so leading zeros count. For "\g012" consumed is 5.
          gaijiName.assign(text.substr(start, q - start));
          consumed = q - pos;
          break;
        }
        default:  // the letter itself is drawn
          glyph = text.substr(pos + 1, 1);
          consumed = 2;
          break;
      }
    } else if (c == "<" && !m.inRuby) {
      m.inRuby = 1;
      // The ruby position is fixed where the base begins, since penX moves on before the ruby is
      // drawn.
      m.rubyX = w.textX + m.penX;
      m.rubyY = w.textY - kRubyBand + m.penY;
      m.rubyBaseCount = 0;
      m.textPos = static_cast<int32_t>(nextPos);
      m.fadeCounter = 0;
      continue;
    } else if (c == "," && m.inRuby) {
      TypeRuby(ts, text);
      m.fadeCounter = 0;
      continue;
    } else if ((c == "\\" || c == "_") && n == "[" && !m.inRuby) {
      m.textPos = static_cast<int32_t>(nextPos);  // an escape before a link changes nothing
      m.fadeCounter = 0;
      continue;
    } else if (c == "[" && !m.inRuby) {
      CreateTextLink(ts, env);
      m.fadeCounter = 0;
      continue;
    }

    // A character drawn (a gaiji fills a full-width cell at once).
    const bool gaiji = !gaijiName.empty() || (IsEscapeAt(text, pos) && text[pos + 1] == 'g');
    const int glyphBytes = gaiji ? 2 : static_cast<int>(glyph.size());
    if (gaiji) m.fadeCounter = std::max(m.fadeCounter, s);
    // Text below the last line is not drawn but still advances, so the message can reach its end.
    if (m.line < w.maxLines) {
      // fadeCounter is at least 1 here, so s 0 takes the first branch and is never a divisor.
      int alpha = (m.fadeCounter >= s) ? 255 : m.fadeCounter * 255 / s;
      m.currentColours = WithAlpha(m.currentColours, alpha);
      const int x = w.textX + m.penX, y = w.textY + m.penY;
      if (gaiji) {
        ts.output->DrawGaiji(x, y, w.fontSize, gaijiName);
      } else {
        ts.output->DrawText(m.currentColours, x, y, w.fontSize, glyph);
      }
    }
    if (m.fadeCounter >= s) {
      m.fadeCounter = 0;
      // Text position and column move separately: an escaped letter takes two bytes of text but
      // one column.
      m.textPos += static_cast<int32_t>(consumed);
      m.column += glyphBytes;
      m.penX += glyphBytes == 1 ? half : w.fontSize;
      if (m.inRuby) m.rubyBaseCount += glyphBytes;
      // Breaks one byte early so that a full-width character does not straddle the edge. If an
      // escape follows, the break is left to it; otherwise "\r" at a full line would add an empty
      // one.
      if (m.column + 1 >= w.charsPerLine && !IsEscapeAt(text, m.textPos) && !hang) BreakMessageLine(ts);
    }
    if (s == 0) continue;
    if (e == 0) return;
    --e;
  }
}

void AdvanceMessage(TextState& ts, const MessageEnv& env, int32_t& messageActive) {
  MessageText& m = ts.message;
  // Still typing: the next TypeMessageText call uses up this request.
  if (!m.clickWait) {
    m.completeNow = 1;
    return;
  }
  m.clickWait = 0;
  if (!m.textEnded) {
    std::string_view rest = DisplayText(m).substr(m.textPos);
    // Makes the break that typing held back because the wait escape followed a full line, unless
    // the text itself goes on with a break or another wait.
    if (m.column >= ts.window.charsPerLine && rest.substr(0, 2) != "_r" && rest.substr(0, 2) != "\\n")
      BreakMessageLine(ts);
  } else if (env.autoMode || env.forcedAutoMode) {
    if (!env.voicePlaying) messageActive = 0;  // else the end wait is entered again next frame
  } else if (!env.backlogShown) {
    messageActive = 0;
  }
  m.linkCount = 0;
}

}  // namespace tavok
