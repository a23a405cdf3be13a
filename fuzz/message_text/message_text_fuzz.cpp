// Random bytes as message text, typed out by the message window's typewriter
// to its end: the gaiji pairs, ruby and emphasis expansion, speaker names,
// escapes, kinsoku, line and page breaks, and the list of characters handed
// to the output ahead of typing, all meet text of any shape.
//
// Input: byte 0 chooses the window's layout, the rest is the text.
//   bits 0-1  line length (4, 10, 40 or 80 bytes)
//   bit 2     novel mode (pages kept, cleared when full)
//   bit 3     centred lines and pages
//   bits 4-5  text speed 0, 1, 5 or 10
//   bit 6     speaker names in brackets
//   bit 7     a second message follows on the same state
// Each frame types; a reader's click ends every wait, within a frame budget.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/message_output.h"
#include "text/message_syntax.h"
#include "text/message_typewriter.h"
#include "text/text_state.h"

namespace {

using namespace tavok;

constexpr size_t kMaxText = 2 * size_t(kTextBytes);
constexpr int kMaxFrames = 400;

// Checks that what the typewriter asks of the screen is well formed.
class CheckingOutput final : public MessageOutput {
 public:
  void DrawText(const ColourPair&, int, int, int, std::string_view text) override {
    if (text.empty() || text.size() > 1024) __builtin_trap();
  }
  void DrawGaiji(int, int, int, std::string_view) override {}
  void ClearSurface() override {}
  void ShowWindow(bool) override {}
  void ShowLayer(int layer, bool) override {
    if (layer < 0) __builtin_trap();
  }
  void SetLayerOpacity(int layer, double opacity) override {
    if (layer < 0 || opacity < 0 || opacity > 1) __builtin_trap();
  }
  // What is handed ahead must be text the output can take as it is.
  void PrepareText(int, std::string_view text) override {
    if (text.size() > 1024) __builtin_trap();
  }
};

void SetUpWindow(TextState& ts, uint8_t options) {
  static const int kLineBytes[] = {4, 10, 40, 80};
  MessageWindow& w = ts.window;
  w.textLayer = 3;
  w.nameLayer = 4;
  w.nameLayer2 = 5;
  w.textX = 20;
  w.textY = 440;
  w.fontSize = w.baseFontSize = 24;
  w.nameSize = 20;
  w.charsPerLine = kLineBytes[options & 3];
  w.maxLines = 4;
  w.novelMode = (options >> 2) & 1;
  w.centerLines = w.centerVertically = (options >> 3) & 1;
  w.showNameBrackets = (options >> 6) & 1;
  w.nameOpen = "\x81\x79";   // 【
  w.nameClose = "\x81\x7A";  // 】
  w.nameAliasMark = "\x81\x97";
  w.noLineStart = "\x81\x42\x81\x41\x81\x76";  // 。、」
  w.noLineEnd = "\x81\x75";                    // 「
  w.emphasisMarks = {"\x81\x45", "."};
  w.gaijiPairs = {{"\x81\x9A", "star"}, {"ab", "x"}};
  for (auto& c : ts.colourTable) c = {0xFFFFFFFF, 0xFF000000};
}

void TypeToEnd(TextState& ts, MessageEnv& env, std::string_view text, int id) {
  int32_t active = 0;
  StartMessageText(ts, env, active, text, id);
  for (int frame = 0; frame < kMaxFrames && active; ++frame) {
    TypeMessageText(ts, env, active);
    if (ts.message.clickWait || frame % 7 == 6) AdvanceMessage(ts, env, active);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > kMaxText + 1) return 0;
  static const int kSpeeds[] = {0, 1, 5, 10};
  const uint8_t options = data[0];
  // As the show command reads it: a C string in the message buffer.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.substr(0, std::min({text.find('\0'), text.size(), size_t(kTextBytes) - 1}));
  auto ts = std::make_unique<TextState>();
  ts->output = std::make_unique<CheckingOutput>();
  SetUpWindow(*ts, options);
  MessageEnv env;
  env.textSpeed = kSpeeds[(options >> 4) & 3];
  std::string shown = msg::ApplyGaijiPairs(text, ts->window.gaijiPairs);
  TypeToEnd(*ts, env, shown, 1);
  if (options & 0x80) TypeToEnd(*ts, env, shown.substr(shown.size() / 2), 2);
  return 0;
}
