// Layer commands with extreme script values: the stored values stay bounded,
// and updating and presenting such a scene never goes wrong (run it under the
// sanitizer build to catch overflows).
#include "tests/graphics_display/display_fixture.h"

#include <random>

namespace tavok::testing {
namespace {

using LayerRobustness = DisplayFixture;

// Values around zero, around a full turn of 360 and out to both ends of int32_t. The lowest is
// written as a subtraction because 2147483648 does not fit an int before the minus is applied.
constexpr int32_t kExtremes[] = {0, 1, -1, 100, -100, 359, 361, 100000, -100000, 1 << 30, -(1 << 30),
                                 2147483647, -2147483647 - 1};

TEST_F(LayerRobustness, ExtremeValuesStayBoundedAndDrawSafely) {
  WriteSolidPack("a.mgr", 40, 30, 0xFFFF0000);
  WriteSolidPack("b.mgr", 16, 16, 0x80FFFF00, 32);
  WriteFile("m.mgr", Pack({SolidBitmap(40, 30, 0xFF808080)}));
  // A fixed seed gives the same command sequence on every run, so a failure can be repeated.
  std::mt19937 random(20261220);
  auto value = [&]() { return kExtremes[random() % std::size(kExtremes)]; };
  // Just four layers, so that commands pile up on the same records and links between them are
  // common.
  auto layer = [&]() { return int32_t(1 + random() % 4); };
  for (int round = 0; round < 40; ++round) {
    Run(LayerCommand(0).N(layer()).S(random() % 2 ? "a.mgr" : "b.mgr"));
    for (int k = 0; k < 12; ++k) {
      uint8_t sub = uint8_t(1 + random() % 23);
      LayerCommand c(sub);
      c.N(layer());
      // The operands must match what each command reads: one cut off by the end of its code is
      // refused and would test nothing. Text keeps size 20 and colour 1 for the same reason, as a
      // colour outside the table is refused.
      switch (sub) {
        case 2: case 23: c.B(uint8_t(random())); break;
        case 3: case 9: c.N(value()).N(value()).N(value()).N(value()); if (sub == 9) c.N(value()); break;
        case 12: c.N(1).N(1).N(value()).B(uint8_t(random() % 2)); break;
        case 18: c.N(value()).N(value()).N(20).N(1).S("t"); break;
        case 19: c.N(layer()); break;
        case 20: c.S("m.mgr").N(1).N(1).N(value()).B(0); break;
        case 22: c.S("b.mgr").N(value()).N(value()).N(value()).N(value()); break;
        case 1: case 5: case 10: case 16: case 17: c.N(value()).N(value()); break;
        case 8: case 11: case 21: c.N(value()).N(value()).N(value()); break;
        default: c.N(value()); break;
      }
      Run(c);
    }
    // Several frames let the animations started above step on from their extreme values, not just
    // begin.
    for (int f = 0; f < 3; ++f) Frame();
    for (int n = 1; n <= 4; ++n) {
      const LayerSlot& s = Layer(n);
      // These limits hold for the stored values, after commands and animation steps alike; 1 << 20
      // is 1048576, far below the 2147483647 a script can pass.
      EXPECT_LE(std::abs(s.x), 1 << 20);
      EXPECT_LE(std::abs(s.y), 1 << 20);
      EXPECT_LE(std::abs(s.scaleX), 1000.0);
      EXPECT_LE(std::abs(s.arc), 1000.0);
      EXPECT_GE(s.opacity, 0.0);
      EXPECT_LE(s.opacity, 1.0);
      EXPECT_GE(s.blur, 0.0);
      EXPECT_LE(s.blur, 1.0);
      // A layer whose picture is not loaded has no sprite. Where there is one, angles such as -100
      // or 361 must have been brought into 0 to 359.
      if (s.sprite) {
        EXPECT_GE(s.sprite->Rotation(), 0);
        EXPECT_LT(s.sprite->Rotation(), 360);
      }
    }
  }
}

}  // namespace
}  // namespace tavok::testing
