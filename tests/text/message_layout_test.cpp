// Layout of the typewriter: the position and frame of every character drawn
// for a text and a set of window settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/text/recording_output.h"
#include "text/message_syntax.h"
#include "text/message_typewriter.h"

namespace tavok {
namespace {

using testing::DrawCall;
using testing::RecordingOutput;

// Shift-JIS characters used below.
#define A "\x82\xA0"   // あ
#define I "\x82\xA2"   // い
#define U "\x82\xA4"   // う
#define KA "\x82\xA9"  // か
#define KI "\x82\xAB"  // き
#define KU "\x82\xAD"  // く
#define KE "\x82\xAF"  // け
#define MARU "\x81\x42"  // 。
#define TEN "\x81\x41"   // 、
#define DOT "\x81\x45"   // ・ (emphasis mark)

class MessageLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    auto out = std::make_unique<RecordingOutput>();
    rec = out.get();
    ts.output = std::move(out);
    MessageWindow& w = ts.window;
    w.textX = 100;
    w.textY = 400;
    w.fontSize = w.baseFontSize = 24;
    w.charsPerLine = 40;
    w.maxLines = 4;
    for (auto& c : ts.colourTable) c = {0xFFFFFFFF, 0xFF000000};
  }
  void Start(const std::string& text, int id = 1) { StartMessageText(ts, env, active, text, id); }
  // Runs one frame of the typewriter.
  void Frame() {
    ++rec->frame;
    TypeMessageText(ts, env, active);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  TextState ts;
  MessageEnv env;
  int32_t active = 0;
  RecordingOutput* rec = nullptr;
};

TEST_F(MessageLayout, SpeedZeroShowsThePageUpToItsFirstWaitAtOnce) {
  env.textSpeed = 0;
  Start(A I "a" U "\\n" KA);
  Frame();
  std::vector<DrawCall> want = {
      {1, A, 100, 411, 24, 255}, {1, I, 124, 411, 24, 255}, {1, "a", 148, 411, 24, 255}, {1, U, 160, 411, 24, 255}};
  EXPECT_EQ(rec->draws, want);
  EXPECT_EQ(ts.message.clickWait, 1);
  EXPECT_EQ(ts.message.textEnded, 0);
  Frame();  // waiting: nothing more is typed
  EXPECT_EQ(rec->draws.size(), want.size());
}

TEST_F(MessageLayout, SpeedFiveAtThirtyFpsFinishesACharacterInItsSecondFrame) {
  env.textSpeed = 5;
  Start(A I);
  Frames(2);
  std::vector<DrawCall> want = {
      {1, A, 100, 411, 24, 51},  {1, A, 100, 411, 24, 102}, {1, A, 100, 411, 24, 153},
      {2, A, 100, 411, 24, 204}, {2, A, 100, 411, 24, 255}, {2, I, 124, 411, 24, 51},
  };
  EXPECT_EQ(rec->draws, want);
}

TEST_F(MessageLayout, SpeedModeChangesStepsPerFrame) {
  struct Case {
    int textSpeed, screenEffect, autoMode, autoCharSpeed;
    size_t drawsInFirstFrame;
  } cases[] = {
      {10, 0, 0, 0, 3},  // 1 + 2 steps
      {10, 1, 0, 0, 6},  // speed setting: 1 + 5 steps
      {10, 0, 1, 4, 3},  // auto mode uses its own character speed: 4 steps, 3 per frame
      {10, 0, 1, 0, 2},  // auto speed 0 shows at once: both characters
  };
  for (const Case& c : cases) {
    SetUp();
    env = MessageEnv{};
    env.textSpeed = c.textSpeed;
    env.screenEffect = c.screenEffect;
    env.autoMode = c.autoMode;
    env.autoCharSpeed = c.autoCharSpeed;
    Start(A I);
    Frame();
    EXPECT_EQ(rec->draws.size(), c.drawsInFirstFrame) << c.textSpeed << " " << c.screenEffect << " " << c.autoMode;
  }
}

TEST_F(MessageLayout, AClickCompletesTheTextAndASecondClickAdvances) {
  env.textSpeed = 5;
  Start(A I U "\\n" KA);
  Frame();
  AdvanceMessage(ts, env, active);  // while typing: complete
  Frame();
  ASSERT_EQ(rec->Finished().size(), 3u);
  EXPECT_EQ(rec->Finished().back(), (DrawCall{2, U, 148, 411, 24, 255}));
  EXPECT_EQ(ts.message.clickWait, 1);
  Frame();
  EXPECT_EQ(rec->Finished().size(), 3u);  // still waiting
  AdvanceMessage(ts, env, active);        // leaves the wait
  EXPECT_EQ(active, 1);
  Frames(2);
  EXPECT_EQ(rec->Finished().back(), (DrawCall{5, KA, 172, 411, 24, 255}));
  EXPECT_EQ(ts.message.textEnded, 1);
  AdvanceMessage(ts, env, active);  // at the end: closes
  EXPECT_EQ(active, 0);
}

TEST_F(MessageLayout, ProceedMarkActsAsAClick) {
  Start(A "\\p");
  Frame();
  EXPECT_EQ(ts.message.proceedRequested, 1);
  EXPECT_EQ(ts.message.textEnded, 1);
}

TEST_F(MessageLayout, InlineWaitHoldsTypingForItsFrames) {
  env.textSpeed = 0;
  Start(A "\\w100" I);  // 100 ms at 30 fps: 100 / 33 = 3 frames
  Frame();
  EXPECT_EQ(rec->draws.size(), 1u);
  Frames(3);
  EXPECT_EQ(rec->draws.size(), 1u);
  Frame();
  ASSERT_EQ(rec->draws.size(), 2u);
  EXPECT_EQ(rec->draws[1], (DrawCall{5, I, 124, 411, 24, 255}));
}

TEST_F(MessageLayout, WaitAloneClosesAtOnceInNovelMode) {
  ts.window.novelMode = 1;
  Start("\\n");
  Frame();
  EXPECT_EQ(active, 0);
  EXPECT_EQ(ts.message.clickWait, 0);
  EXPECT_TRUE(rec->draws.empty());
}

TEST_F(MessageLayout, SizeEscapeLastsOneMessage) {
  Start(A "\\M40" I KA);
  Frame();
  std::vector<DrawCall> want = {{1, A, 100, 411, 24, 255}, {1, I, 124, 411, 40, 255}, {1, KA, 164, 411, 40, 255}};
  EXPECT_EQ(rec->draws, want);
  Start(U);
  Frame();
  EXPECT_EQ(rec->draws.back(), (DrawCall{2, U, 100, 411, 24, 255}));
}

// A size past the largest cell drawn is typed at that cell (before, the pen
// arithmetic overflowed), and what is handed ahead uses the same size.
TEST_F(MessageLayout, HugeSizeEscapeIsKeptToTheLargestCell) {
  ts.window.charsPerLine = 100000;
  Start(A "\\M999999999" I KA "\\M2401" U);
  Frame();
  std::vector<DrawCall> want = {{1, A, 100, 411, 24, 255},
                                {1, I, 124, 411, kMaxTextSize, 255},
                                {1, KA, 124 + kMaxTextSize, 411, kMaxTextSize, 255},
                                {1, U, 124 + 2 * kMaxTextSize, 411, kMaxTextSize, 255}};
  EXPECT_EQ(rec->draws, want);
  EXPECT_EQ(msg::PrintableCharacters(A "\\M999999999" I, 24), (std::vector<msg::PrintableRun>{{24, A}, {kMaxTextSize, I}}));
}

TEST_F(MessageLayout, HalfWidthCharactersTakeTheLargerHalfOfOddSizes) {
  ts.window.baseFontSize = 25;
  Start("ab" A);
  Frame();
  std::vector<DrawCall> want = {{1, "a", 100, 411, 25, 255}, {1, "b", 113, 411, 25, 255}, {1, A, 126, 411, 25, 255}};
  EXPECT_EQ(rec->draws, want);
}

std::string Repeat(const char* ch, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += ch;
  return s;
}

TEST_F(MessageLayout, LinesWrapAtTheirLengthUnlessTheNextCharacterHangs) {
  ts.window.noLineStart = MARU TEN;
  struct Case {
    std::string text;
    std::string last;
    int lastX, lastY;
  } cases[] = {
      {Repeat(A, 21), A, 100, 411 + 35},          // the 21st full-width character wraps
      {Repeat(A, 20) + MARU, MARU, 580, 411},     // a closing mark hangs past the margin
      {Repeat(A, 20) + MARU + KA, KA, 100, 446},  // ...and the line breaks after it
      {Repeat(A, 19) + "ab" + I, I, 112, 446},    // half-width: the line is full after "a"
  };
  for (const Case& c : cases) {
    SetUp();
    Start(c.text);
    Frame();
    ASSERT_FALSE(rec->draws.empty());
    const DrawCall& d = rec->draws.back();
    EXPECT_EQ(d.text, c.last);
    EXPECT_EQ(d.x, c.lastX) << c.text.size();
    EXPECT_EQ(d.y, c.lastY) << c.text.size();
  }
}

TEST_F(MessageLayout, TwoClosingMarksAtTheEndBreakBeforeTheirBase) {
  ts.window.noLineStart = MARU TEN;
  Start(Repeat(A, 19) + KA + MARU TEN);
  Frame();
  // "か" would end the line with two marks to hang: it moves to the next line.
  EXPECT_EQ(rec->draws[19], (DrawCall{1, KA, 100, 446, 24, 255}));
}

TEST_F(MessageLayout, OpeningBracketDoesNotEndALine) {
  ts.window.noLineEnd = "\x81\x75";  // 「
  Start(Repeat(A, 19) + "\x81\x75" + I);
  Frame();
  EXPECT_EQ(rec->draws[19], (DrawCall{1, "\x81\x75", 100, 446, 24, 255}));
}

TEST_F(MessageLayout, RubyIsCentredOverItsBase) {
  struct Case {
    std::string text;
    std::vector<int> rubyX;
  } cases[] = {
      {"<" A I "," KA ">", {100 + 18}},                        // one ruby over two: centred
      {"<" A "," KA KI KU KE ">", {90, 101, 112, 123}},        // longer than its base: both ways
      {"<" A I "," KA KI ">", {100 + 6, 100 + 6 + 24}},        // as many as the base: one each
      {"<" A I U "," KA KI ">", {122, 138}},                  // spread, spacing at most 16
  };
  for (const Case& c : cases) {
    SetUp();
    Start(c.text);
    Frame();
    std::vector<int> got;
    for (const DrawCall& d : rec->draws)
      if (d.size == 11) {
        got.push_back(d.x);
        EXPECT_EQ(d.y, 400);
      }
    EXPECT_EQ(got, c.rubyX) << c.text;
  }
}

TEST_F(MessageLayout, EmphasisMarksGoOverEveryCharacter) {
  ts.window.emphasisMarks = {DOT};
  Start("<" A I "," DOT ">");
  EXPECT_STREQ(ts.message.displayText.data(), "<" A "," DOT "><" I "," DOT ">");
  Frame();
  std::vector<int> marks;
  for (const DrawCall& d : rec->draws)
    if (d.size == 11) marks.push_back(d.x);
  EXPECT_EQ(marks, (std::vector<int>{100 + 6, 124 + 6}));
}

TEST_F(MessageLayout, GaijiFillsACellAtOnce) {
  env.textSpeed = 9;
  Start(A "\\g12" I);
  Frames(4);  // あ takes 9 steps, 3 per frame: done in frame 3; then the gaiji whole
  auto it = std::find_if(rec->draws.begin(), rec->draws.end(), [](const DrawCall& d) { return d.text == "g:12"; });
  ASSERT_NE(it, rec->draws.end());
  EXPECT_EQ(*it, (DrawCall{4, "g:12", 124, 411, 24, 255}));
  EXPECT_EQ(std::next(it)->text, I);
  EXPECT_EQ(std::next(it)->x, 148);
}

TEST_F(MessageLayout, SpeakerNameIsDrawnAndTypingStartsAfterIt) {
  MessageWindow& w = ts.window;
  w.nameOpen = "\x81\x79";   // 【
  w.nameClose = "\x81\x7A";  // 】
  w.nameAliasMark = "/";
  w.nameX = 90;
  w.nameY = 360;
  w.nameSize = 20;
  w.nameLayer = 5;
  w.showNameBrackets = 1;
  Start("\x81\x79" KA "\x81\x7A/\x81\x79" KI "\x81\x7A" A);
  EXPECT_STREQ(ts.message.speakerName.data(), KA);
  EXPECT_STREQ(ts.message.voiceName.data(), KI);
  ASSERT_EQ(rec->draws.size(), 1u);
  EXPECT_EQ(rec->draws[0], (DrawCall{0, "\x81\x79" KA "\x81\x7A", 90, 360, 20, 255}));
  EXPECT_EQ(rec->layerShows.back(), std::make_pair(5, true));
  Frame();
  EXPECT_EQ(rec->draws.back(), (DrawCall{1, A, 100, 411, 24, 255}));
}

TEST_F(MessageLayout, NovelModeClearsAFullPageAndContinuesAtTheTop) {
  MessageWindow& w = ts.window;
  w.novelMode = 1;
  w.charsPerLine = 4;
  w.maxLines = 2;
  Start(A I U KA KI);
  Frame();
  std::vector<DrawCall> want = {{1, A, 100, 411, 24, 255},  {1, I, 124, 411, 24, 255},
                                {1, U, 100, 446, 24, 255},  {1, KA, 124, 446, 24, 255},
                                {1, KI, 100, 411, 24, 255}};
  EXPECT_EQ(rec->draws, want);
  EXPECT_EQ(rec->clears, (std::vector<int>{1}));  // not at the start: pages accumulate
  EXPECT_EQ(ts.novel.nextLine, 1);
  EXPECT_EQ(ts.novel.nextY, 11 + 24);
  AdvanceMessage(ts, env, active);
  Start(KU);  // the next message goes on below
  Frame();
  EXPECT_EQ(rec->draws.back(), (DrawCall{2, KU, 100, 446, 24, 255}));
  EXPECT_EQ(rec->clears.size(), 1u);
}

TEST_F(MessageLayout, NovelModeCentresLines) {
  MessageWindow& w = ts.window;
  w.novelMode = 1;
  w.centerLines = 1;
  Start(A I "\\n");  // 4 bytes of 40: (40 - 4) / 2 * 24 / 2 = 216
  Frame();
  EXPECT_EQ(rec->draws[0].x, 100 + 216);
}

// What typing draws as text, and what StartMessageText asks the output to
// render ahead: the same characters at the same sizes, so the hint neither
// misses nor wastes.
TEST_F(MessageLayout, PrintableCharactersAreWhatTypingDraws) {
  using Runs = std::vector<msg::PrintableRun>;
  struct Case {
    const char* text;
    Runs runs;
  } cases[] = {
      {A I "ab", {{24, A I "ab"}}},
      {A "\\n" I "_r" U "\\p" KA, {{24, A I U KA}}},
      {A "\\w400" I "\\g12" U, {{24, A I U}}},  // digits of waits and gaiji; a gaiji is a picture
      {A "\\M32" I U "\\M24" KA, {{24, A KA}, {32, I U}}},
      {"_x" A "\\y", {{24, "x" A "y"}}},          // other letters are drawn
      {"<" A I "," KA KI ">" U, {{24, A I U}, {kRubyBand, KA KI}}},
      {"<" A "," DOT ">" "<" I "," DOT ">", {{24, A I}, {kRubyBand, DOT DOT}}},
      {"[" A I ",label,1]" U, {{24, A I U}}},          // a link's caption, not its fields
      {"a,b>c]", {{24, "a,b>c]"}}},                    // marks outside groups are text
      {"", {}},
  };
  env.textSpeed = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(msg::PrintableCharacters(c.text, 24), c.runs);
    rec->draws.clear();
    Start(c.text);
    for (int i = 0; i < 20 && active && !ts.message.textEnded; ++i) {
      Frame();
      if (ts.message.clickWait && !ts.message.textEnded) AdvanceMessage(ts, env, active);
    }
    Runs drawn;
    for (const DrawCall& d : rec->draws) {
      if (d.text.rfind("g:", 0) == 0) continue;  // gaiji are pictures
      auto run = std::find_if(drawn.begin(), drawn.end(), [&](const msg::PrintableRun& r) { return r.size == d.size; });
      if (run == drawn.end()) run = drawn.insert(drawn.end(), msg::PrintableRun{d.size, {}});
      run->text += d.text;
    }
    EXPECT_EQ(drawn, c.runs);
  }
}

TEST_F(MessageLayout, StartingAMessageAsksForItsGlyphsAhead) {
  struct PreparingOutput final : RecordingOutput {
    std::vector<std::pair<int, std::string>> prepared;
    void PrepareText(int size, std::string_view text) override { prepared.emplace_back(size, text); }
  };
  auto out = std::make_unique<PreparingOutput>();
  PreparingOutput* prep = out.get();
  ts.output = std::move(out);
  MessageWindow& w = ts.window;
  w.nameOpen = "\x81\x79";   // 【
  w.nameClose = "\x81\x7A";  // 】
  w.nameSize = 20;
  w.showNameBrackets = 1;
  w.fontSize = 30;  // left over from a "\M" of the last message
  Start("\x81\x79" KA "\x81\x7A" A "\\M40<" I "," KU ">");
  const std::vector<std::pair<int, std::string>> want = {
      {20, "\x81\x79" KA "\x81\x7A"}, {24, A}, {40, I}, {kRubyBand, KU}};
  EXPECT_EQ(prep->prepared, want);
}

TEST(MessageSyntax, LineWidthAndCount) {
  struct Case {
    const char* text;
    int width, count;
  } cases[] = {
      {A I "ab", 6, 1},
      {A "_r" I I, 2, 2},
      {"<" A I "," KA KI KU ">" U, 6, 1},
      {"[" A ",1,2,3]" I, 2, 1},
      {A "\\w100" I "\\n" U "_r" KA, 9, 3},  // a backslash escape counts its bytes
      {A "_x" I "_r" U, 4, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(msg::LineWidth(c.text), c.width) << c.text;
    EXPECT_EQ(msg::LineCount(c.text), c.count) << c.text;
  }
}

TEST(MessageSyntax, GaijiPairsReplaceAtCharacterBoundaries) {
  std::vector<GaijiPair> pairs = {{"\x82\xA0", "7"}, {"\xA0\x82", "9"}};
  // The second pair's bytes occur across two characters only, so it never matches.
  EXPECT_EQ(msg::ApplyGaijiPairs(A A, pairs), "\\g7\\g7");
  EXPECT_EQ(msg::ApplyGaijiPairs(Repeat(A, 300), {}).size(), 600u);  // a long message stays whole
  EXPECT_EQ(msg::ApplyGaijiPairs(Repeat(A, 600), pairs).size(), 1023u);  // 341 whole "\\g7"
  EXPECT_EQ(msg::ApplyGaijiPairs("a" + Repeat(A, 600), pairs).size(), 1021u);  // no "\\g" cut off
}

}  // namespace
}  // namespace tavok
