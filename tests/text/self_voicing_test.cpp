// What a message body gives to read out: the text, then each choice link's
// caption, without the markup, as UTF-8.
#include "text/self_voicing.h"

#include <gtest/gtest.h>

#include "platform/core/cp932.h"

namespace tavok {
namespace {

std::string Sjis(const char* utf8) {
  std::string out;
  EXPECT_TRUE(cp932::FromUtf8(utf8, out)) << utf8;
  return out;
}

using Parts = std::vector<std::vector<std::string>>;

TEST(SpokenParts, TextThenEachCaptionWithoutMarkupPartByPart) {
  struct Case {
    const char* body;
    Parts want;
  };
  const Case cases[] = {
      {"おはよう", {{"おはよう"}}},
      {"どちらへ？\\r[北へ行く,,,*1]\\r[南へ行く,,,*2]", {{"どちらへ？", "北へ行く", "南へ行く"}}},
      // Ruby keeps its base; waits and sizes say nothing; a line break is a pause.
      {"<漢字,かんじ>を\\w10読む\\r次の行", {{"漢字を読む 次の行"}}},
      {"\\M30大きい", {{"大きい"}}},
      // A click wait ends a part: what follows it is read once it is passed.
      {"いい天気だ\\nね\\n[うん,,,*1]", {{"いい天気だ"}, {"ね"}, {"うん"}}},
      {"[はい,,,*1][いいえ,,,*2]", {{"はい", "いいえ"}}},
      {"\\w30", {{}}},
  };
  for (const Case& c : cases) EXPECT_EQ(SpokenParts(Sjis(c.body)), c.want) << c.body;
}

}  // namespace
}  // namespace tavok
