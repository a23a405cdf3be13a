// The demo's pictures: a night title, a dusk sky in four cells (drifting
// clouds, twinkling stars), hills, two characters, a bird in two cells, a
// pinwheel, a sparkle, a grey moon, the rule of the end card's wipe, the
// message window frame, a name plate and a gaiji heart. Everything is drawn from shapes; nothing is copied.
#include "demo/tools/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "demo/tools/canvas.h"

namespace tavok::demo {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed pseudo-random sequence, so every build draws the same stars.
struct Lcg {
  uint32_t state;
  uint32_t Next() { return state = state * 1664525u + 1013904223u; }
  double Unit() { return (Next() >> 8) / double(1 << 24); }
};

void Stars(Canvas& c, int count, int maxY, uint32_t seed, int twinklePhase) {
  Lcg rng{seed};
  for (int i = 0; i < count; ++i) {
    const double x = rng.Unit() * c.Width(), y = rng.Unit() * maxY;
    const double size = 0.8 + rng.Unit() * 1.4;
    const int phase = int(rng.Next() % 4);
    const int level = phase == twinklePhase ? 255 : 170 + int(rng.Next() % 60);
    c.FillEllipse(x, y, size, size, {255, 255, 230, level});
  }
}

void Cloud(Canvas& c, double x, double y, double scale, Rgba colour) {
  c.FillEllipse(x, y, 70 * scale, 22 * scale, colour);
  c.FillEllipse(x - 35 * scale, y - 8 * scale, 38 * scale, 20 * scale, colour);
  c.FillEllipse(x + 28 * scale, y - 14 * scale, 44 * scale, 26 * scale, colour);
}

bool Title(const std::string& dir) {
  Canvas c(800, 600, {0, 0, 0, 255});
  c.VerticalGradient(0, 599, {10, 14, 48}, {70, 40, 110});
  Stars(c, 160, 420, 7, 0);
  // The moon with a soft halo.
  for (int i = 8; i >= 1; --i) c.FillEllipse(610, 150, 60 + i * 9, 60 + i * 9, {255, 240, 200, 10});
  c.FillEllipse(610, 150, 60, 60, {255, 248, 220});
  // Hills and a lone tree in silhouette.
  c.FillShape(0, 380, 799, 599, {25, 20, 50}, [](double x, double y) {
    return y > 470 - 60 * std::sin(x / 800 * kPi) + 12 * std::sin(x / 47);
  });
  c.FillShape(0, 430, 799, 599, {12, 10, 30}, [](double x, double y) {
    return y > 520 - 40 * std::cos(x / 800 * 2 * kPi + 1);
  });
  c.FillPolygon({{168, 470}, {176, 470}, {178, 390}, {166, 390}}, {12, 10, 30});
  c.FillEllipse(172, 370, 46, 38, {12, 10, 30});
  c.FillEllipse(150, 392, 30, 22, {12, 10, 30});
  c.FillEllipse(196, 388, 32, 24, {12, 10, 30});
  return SavePng(c, dir + "/title.png", false);
}

// A translucent band the title text is written onto.
bool TitleBanner(const std::string& dir) {
  Canvas c(520, 150);
  c.FillRoundRect(0, 0, 519, 149, 24, {255, 255, 255, 60});
  c.FillRoundRect(4, 4, 515, 145, 20, {20, 20, 60, 150});
  return SavePng(c, dir + "/banner.png", true);
}

bool Sky(const std::string& dir, int cell) {
  Canvas c(800, 600, {0, 0, 0, 255});
  c.VerticalGradient(0, 250, {40, 50, 120}, {190, 110, 150});
  c.VerticalGradient(251, 599, {190, 110, 150}, {255, 190, 120});
  Stars(c, 70, 200, 11, cell);
  const double drift = cell * 12;
  Cloud(c, 140 + drift, 150, 1.0, {255, 220, 230, 170});
  Cloud(c, 470 + drift * 0.6, 260, 1.4, {255, 210, 200, 150});
  Cloud(c, 760 + drift * 0.8 - 800 * (cell > 2), 110, 0.8, {255, 230, 240, 160});
  return SavePng(c, dir + "/sky" + std::to_string(cell + 1) + ".png", false);
}

bool Hills(const std::string& dir) {
  Canvas c(800, 260);
  c.FillShape(0, 0, 799, 259, {110, 150, 90}, [](double x, double y) {
    return y > 90 - 50 * std::sin(x / 800 * kPi * 1.3 + 0.4) + 6 * std::sin(x / 31);
  });
  c.FillShape(0, 0, 799, 259, {70, 120, 70}, [](double x, double y) {
    return y > 170 - 40 * std::cos(x / 800 * 2 * kPi);
  });
  // Flowers on the near hill.
  Lcg rng{3};
  for (int i = 0; i < 40; ++i) {
    const double x = rng.Unit() * 800, y = 200 + rng.Unit() * 55;
    const Rgba colour = i % 2 ? Rgba{255, 240, 120} : Rgba{255, 170, 200};
    c.FillEllipse(x, y, 3, 3, colour);
  }
  return SavePng(c, dir + "/hills.png", true);
}

struct Look {
  Rgba hair, dress, skin, eye;
  bool longHair;
};

bool Person(const std::string& path, const Look& look) {
  Canvas c(220, 380);
  const double cx = 110;
  if (look.longHair) c.FillRoundRect(cx - 66, 40, cx + 66, 230, 40, look.hair);
  // Body: a dress widening downwards, arms at the sides.
  c.FillPolygon({{cx - 40, 170}, {cx + 40, 170}, {cx + 85, 379}, {cx - 85, 379}}, look.dress);
  c.FillEllipse(cx - 62, 250, 16, 62, look.dress);
  c.FillEllipse(cx + 62, 250, 16, 62, look.dress);
  c.FillEllipse(cx - 66, 315, 12, 12, look.skin);
  c.FillEllipse(cx + 66, 315, 12, 12, look.skin);
  c.FillPolygon({{cx - 22, 176}, {cx + 22, 176}, {cx, 206}}, {255, 255, 255});  // collar
  c.FillRoundRect(cx - 12, 140, cx + 12, 178, 6, look.skin);                    // neck
  // Head.
  c.FillEllipse(cx, 100, 58, 64, look.skin);
  c.FillShape(int(cx - 64), 30, int(cx + 64), 100, look.hair, [=](double x, double y) {
    const double dx = (x - cx) / 64, dy = (y - 96) / 70;
    return dx * dx + dy * dy <= 1 && y < 70 + 10 * std::sin((x - cx) / 9);
  });
  for (int side = -1; side <= 1; side += 2) {
    c.FillEllipse(cx + side * 22, 106, 9, 13, look.eye);
    c.FillEllipse(cx + side * 22 + 3, 101, 3, 4, {255, 255, 255});
    c.FillEllipse(cx + side * 34, 126, 10, 5, {255, 150, 160, 120});  // cheeks
  }
  c.FillEllipse(cx, 138, 9, 4, {200, 80, 90});
  return SavePng(c, path, true);
}

bool Bird(const std::string& dir, int cell) {
  Canvas c(64, 40);
  const double wing = cell == 0 ? -14 : 10;
  c.FillPolygon({{32, 22}, {4, 20 + wing}, {14, 24}}, {60, 50, 70});
  c.FillPolygon({{32, 22}, {60, 20 + wing}, {50, 24}}, {60, 50, 70});
  c.FillEllipse(32, 24, 10, 6, {80, 70, 90});
  return SavePng(c, dir + "/bird" + std::to_string(cell + 1) + ".png", true);
}

bool Pinwheel(const std::string& dir) {
  Canvas c(120, 120);
  const Rgba colours[4] = {{240, 80, 80}, {250, 200, 60}, {80, 170, 240}, {120, 210, 120}};
  for (int i = 0; i < 4; ++i) {
    const double a = i * kPi / 2;
    auto at = [&](double r, double da) {
      return std::pair{60 + r * std::cos(a + da), 60 + r * std::sin(a + da)};
    };
    c.FillPolygon({at(4, 0), at(56, 0), at(40, kPi / 4)}, colours[i]);
  }
  c.FillEllipse(60, 60, 7, 7, {250, 250, 250});
  return SavePng(c, dir + "/pinwheel.png", true);
}

bool Sparkle(const std::string& dir) {
  Canvas c(40, 40);
  c.FillEllipse(20, 20, 10, 10, {255, 255, 200, 90});
  c.FillPolygon({{20, 0}, {24, 16}, {40, 20}, {24, 24}, {20, 40}, {16, 24}, {0, 20}, {16, 16}},
                {255, 250, 170});
  return SavePng(c, dir + "/sparkle.png", true);
}

bool Moon(const std::string& dir) {
  Canvas c(120, 120);
  for (int i = 6; i >= 1; --i) c.FillEllipse(60, 60, 44 + i * 2.5, 44 + i * 2.5, {255, 250, 220, 14});
  c.FillEllipse(60, 60, 44, 44, {250, 246, 225});
  c.FillEllipse(46, 50, 9, 7, {215, 210, 190});
  c.FillEllipse(72, 70, 12, 10, {222, 218, 198});
  c.FillEllipse(57, 86, 6, 5, {210, 205, 185});
  return SavePng(c, dir + "/moon.png", true);
}

// 8-bit grey: a weathered wooden sign board with its grain, shown as it is.
bool SignBoard(const std::string& dir) {
  Canvas c(120, 64, {60, 60, 60, 255});
  c.FillRoundRect(4, 4, 115, 59, 6, {170, 170, 170});
  for (int y = 8; y < 58; y += 7)
    c.FillShape(6, y, 113, y + 2, {140, 140, 140}, [y](double x, double py) {
      return std::abs(py - (y + 1 + std::sin(x / 9 + y) * 0.8)) < 0.7;
    });
  c.FillEllipse(14, 14, 3, 3, {90, 90, 90});
  c.FillEllipse(106, 14, 3, 3, {90, 90, 90});
  return SaveGreyPng(c, dir + "/sign.png");
}

// The rule of the end card's wipe: bright at the centre and along six
// petals, so the card opens from the middle like a flower.
bool PetalRule(const std::string& dir) {
  Canvas c(800, 600, {0, 0, 0, 255});
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      const double dx = x - 400.0, dy = y - 300.0;
      const double reach = std::hypot(dx, dy) / 500.0;
      const double petal = 0.12 * std::cos(6 * std::atan2(dy, dx));
      const int v = int(255 * std::clamp(1.0 - reach + petal, 0.0, 1.0));
      c.Set(x, y, {uint8_t(v), uint8_t(v), uint8_t(v), 255});
    }
  }
  return SaveGreyPng(c, dir + "/petals.png");
}

bool WindowFrame(const std::string& dir) {
  Canvas c(740, 150);
  c.FillRoundRect(0, 0, 739, 149, 18, {210, 220, 255, 230});
  c.FillRoundRect(3, 3, 736, 146, 15, {20, 28, 70, 200});
  return SavePng(c, dir + "/frame.png", true);
}

bool NamePlate(const std::string& dir) {
  Canvas c(170, 38);
  c.FillRoundRect(0, 0, 169, 37, 12, {255, 230, 150, 240});
  c.FillRoundRect(2, 2, 167, 35, 10, {90, 50, 90, 230});
  return SavePng(c, dir + "/nameplate.png", true);
}

// A menu button: cell 1 at rest, cell 2 under the pointer (its label is
// written onto it by the scripts).
bool MenuButton(const std::string& dir, int cell) {
  Canvas c(200, 40);
  const bool lit = cell == 1;
  c.FillRoundRect(0, 0, 199, 39, 12, lit ? Rgba{255, 220, 140, 250} : Rgba{200, 210, 255, 160});
  c.FillRoundRect(2, 2, 197, 37, 10, lit ? Rgba{200, 100, 40, 235} : Rgba{20, 24, 64, 200});
  return SavePng(c, dir + "/button" + std::to_string(cell + 1) + ".png", true);
}

// A small button on the message window (skip, auto) and the page tabs of
// the save and load screens: cell 1 at rest, cell 2 lit (under the pointer,
// or while its mode runs / its page is shown).
bool SmallButton(const std::string& dir, int cell) {
  Canvas c(96, 28);
  const bool lit = cell == 1;
  c.FillRoundRect(0, 0, 95, 27, 9, lit ? Rgba{255, 220, 140, 250} : Rgba{200, 210, 255, 170});
  c.FillRoundRect(2, 2, 93, 25, 7, lit ? Rgba{200, 100, 40, 235} : Rgba{20, 24, 64, 210});
  return SavePng(c, dir + "/small" + std::to_string(cell + 1) + ".png", true);
}

// The panel the load and settings screens are drawn on.
bool ScreenPanel(const std::string& dir) {
  Canvas c(500, 360);
  c.FillRoundRect(0, 0, 499, 359, 20, {210, 220, 255, 230});
  c.FillRoundRect(3, 3, 496, 356, 17, {16, 20, 56, 235});
  return SavePng(c, dir + "/panel.png", true);
}

// The backlog screen's backdrop: the page covers the scene, the message
// window and its name plate, which would otherwise show through its rows.
bool BacklogBackdrop(const std::string& dir) {
  Canvas c(800, 600);
  c.VerticalGradient(0, 600, {14, 16, 44}, {34, 24, 60});
  c.FillRoundRect(14, 14, 785, 585, 18, {150, 160, 220});
  c.FillRoundRect(17, 17, 782, 582, 15, {20, 22, 54});
  return SavePng(c, dir + "/backdrop.png", false);
}

// A save slot's frame on the save and load screens: cell 1 at rest, cell 2
// under the pointer; the slot list is drawn over it.
bool SlotFrame(const std::string& dir, int cell) {
  Canvas c(370, 92);
  const bool lit = cell == 1;
  c.FillRoundRect(0, 0, 369, 91, 10, lit ? Rgba{255, 220, 140, 250} : Rgba{200, 210, 255, 200});
  c.FillRoundRect(2, 2, 367, 89, 8, lit ? Rgba{90, 44, 30, 235} : Rgba{16, 20, 56, 225});
  c.FillRoundRect(9, 15, 92, 78, 3, {0, 0, 0, 255});  // where the thumbnail goes
  return SavePng(c, dir + "/slot" + std::to_string(cell + 1) + ".png", true);
}

// The "click to continue" marker below the text: a small downward
// triangle, bright in cell 1 and dimmed in cell 2, so that it blinks.
bool WaitMarker(const std::string& dir, int cell) {
  Canvas c(22, 16);
  const uint8_t alpha = cell == 0 ? 255 : 110;
  c.FillPolygon({{1, 1}, {21, 1}, {11, 15}}, {255, 230, 150, alpha});
  return SavePng(c, dir + "/marker" + std::to_string(cell + 1) + ".png", true);
}

bool GaijiHeart(const std::string& dir) {
  Canvas c(24, 24);
  c.FillEllipse(8, 9, 6, 6, {255, 90, 130});
  c.FillEllipse(16, 9, 6, 6, {255, 90, 130});
  c.FillPolygon({{2.5, 11}, {21.5, 11}, {12, 22}}, {255, 90, 130});
  return SavePng(c, dir + "/heart.png", true);
}

}  // namespace

bool WritePictures(const std::string& dir) {
  bool ok = Title(dir) && TitleBanner(dir) && Hills(dir) && Pinwheel(dir) && Sparkle(dir) &&
            Moon(dir) && SignBoard(dir) && PetalRule(dir) && WindowFrame(dir) && NamePlate(dir) && GaijiHeart(dir) &&
            ScreenPanel(dir) && BacklogBackdrop(dir);
  for (int i = 0; i < 2 && ok; ++i) ok = MenuButton(dir, i);
  for (int i = 0; i < 2 && ok; ++i) ok = SmallButton(dir, i);
  for (int i = 0; i < 2 && ok; ++i) ok = SlotFrame(dir, i);
  for (int i = 0; i < 2 && ok; ++i) ok = WaitMarker(dir, i);
  for (int i = 0; i < 4 && ok; ++i) ok = Sky(dir, i);
  for (int i = 0; i < 2 && ok; ++i) ok = Bird(dir, i);
  ok = ok && Person(dir + "/mina.png", {{150, 90, 60}, {240, 140, 170}, {255, 224, 200}, {70, 40, 30}, true});
  ok = ok && Person(dir + "/sora.png", {{40, 40, 70}, {70, 110, 200}, {250, 220, 195}, {40, 40, 90}, false});
  return ok;
}

}  // namespace tavok::demo
