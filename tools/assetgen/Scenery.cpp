/*
 * Paints the large scenes: skies, the mission map and the logo. Each is built back to front, with
 * most positions taken from the canvas size, and borrows clouds, suns and stars from the small
 * symbols. The random placing in DrawSky comes from generators seeded by the look, so one look
 * gives the same sky on each run.
 */
#include "tools/assetgen/Scenery.h"

#include <cmath>
#include <random>

#include "tools/assetgen/Cartoon.h"
#include "tools/assetgen/Marks.h"

namespace assetgen {
namespace {
constexpr float kPi = 3.14159265f;
}

void DrawSky(Canvas& c, const SkyLook& k) {
    float w = float(c.width()), h = float(c.height());
    c.Fill(RoundRect(0, 0, w, h, 0), VerticalGradient(k.top, 0, k.bottom, h));
    if (k.rays) {
        // Twelve faint wedges fan out from a point 20 pixels above the top edge. They start 0.075
        // pi apart and are 0.035 pi wide, so sky shows between them.
        for (int i = 0; i < 12; ++i) {
            float a0 = kPi * (0.05f + i / 12.0f * 0.9f), a1 = a0 + kPi * 0.035f;
            float L = w;
            c.Fill(Polygon({{w / 2, -20},
                            {w / 2 + std::cos(a0) * L, -20 + std::sin(a0) * L},
                            {w / 2 + std::cos(a1) * L, -20 + std::sin(a1) * L}}),
                   Hex(0xffffff, 0.10f));
        }
    }
    if (k.sun) DrawSun(c, w * 0.12f, h * 0.17f, h * 0.26f, true);
    std::mt19937 rng(k.seed);
    std::uniform_real_distribution<float> u(0, 1);
    for (int i = 0; i < k.clouds; ++i) {
        // Each cloud takes four numbers in a fixed order: width, height, x, y. An extra draw or a
        // new order shifts this cloud and those after it in all skies.
        float cw = w * (0.14f + 0.12f * u(rng)), ch = cw * (0.45f + 0.1f * u(rng));
        // Each cloud gets its own column, w / clouds wide, and is shifted by up to 0.8 of it,
        // which spreads them without an even grid. With no clouds the loop is skipped, and so is
        // the division.
        float x = (i + u(rng) * 0.8f) * w / k.clouds - cw * 0.3f;
        float y = h * (0.05f + 0.5f * u(rng));
        Shape cloud = CloudShape(x, y, cw, ch);
        c.Soft(Offset(cloud, 0, 4), 6, Hex(0x3070b0, 0.12f));
        c.Fill(cloud, VerticalGradient(Hex(0xffffff, k.cloudAlpha), y, Hex(0xe4f2ff, k.cloudAlpha),
                                       y + ch));
    }
    if (k.hills) {
        // The ellipses are centred below the lower edge, so just their tops show. The front one
        // rises to 1.12 h - 0.24 h = 0.88 h, where its gradient starts.
        Shape back = Union(Ellipse(w * 0.2f, h * 1.02f, w * 0.42f, h * 0.22f),
                           Ellipse(w * 0.8f, h * 1.04f, w * 0.45f, h * 0.24f));
        c.Fill(back, VerticalGradient(Hex(0x9ee07a), h * 0.78f, Hex(0x5fb84a), h));
        Shape front = Ellipse(w * 0.5f, h * 1.12f, w * 0.62f, h * 0.24f);
        c.Fill(front, VerticalGradient(Hex(0x7fd35c), h * 0.88f, Hex(0x46a33a), h));
        // A separate generator keeps the flowers in place when the number of clouds changes.
        std::mt19937 flowers(k.seed + 7);
        for (int i = 0; i < 14; ++i) {
            float fx = w * u(flowers), fy = h * (0.93f + 0.05f * u(flowers));
            c.Fill(Circle(fx, fy, 3), i % 2 ? Hex(0xffffff) : Hex(0xffe14a));
        }
    }
}

void DrawMissionMap(Canvas& c, const float (*m)[2], int count) {
    float w = float(c.width()), h = float(c.height());
    // A meadow floating on a cloud; the path runs from mission to mission.
    DrawCloud(c, 20, h - 70, w - 40, 66, Hex(0xdcefff), 3);
    Shape land = RoundRect(8, 6, w - 16, h - 26, 44);
    c.Soft(Offset(land, 0, 5), 4, Hex(0x000000, 0.25f));
    c.Fill(land, VerticalGradient(Hex(0xb8ee8a), 6, Hex(0x79c95a), h - 20));
    c.Stroke(Inflate(land, -2), 4, Hex(0x4e9a3a));
    // A pond and a few trees, kept clear of the path.
    c.Fill(Ellipse(470, 212, 46, 18), Hex(0x6cc6ff));
    c.Stroke(Ellipse(470, 212, 46, 18), 2, Hex(0x3a8ccf));
    // These are fixed pixels for the 720 by 300 map, unlike the land, which follows the canvas.
    // Check them again when the map's size or a mission's place changes.
    const float trees[][2] = {{40, 200}, {130, 240}, {300, 56}, {690, 70}, {560, 250}, {440, 40}};
    for (const auto& t : trees) {
        float tx = t[0], ty = t[1];
        c.Fill(RoundRect(tx - 3, ty, 6, 16, 2), Hex(0x8a5a2a));
        c.Fill(Circle(tx, ty - 4, 14), Hex(0x3f9e44));
        c.Fill(Circle(tx - 4, ty - 8, 6), Hex(0x6fcf6a));
    }
    for (int i = 0; i + 1 < count; ++i) {
        float x0 = m[i][0], y0 = m[i][1], x1 = m[i + 1][0], y1 = m[i + 1][1];
        float len = std::hypot(x1 - x0, y1 - y0);
        // Dots lie at least 16 pixels apart, the ends left out. From (74, 74) to (174, 118) the
        // length is about 109, so dots is 6 and five are drawn, some 18 apart. A leg shorter than
        // 32 gets none.
        int dots = int(len / 16);
        for (int d = 1; d < dots; ++d) {
            float t = float(d) / dots;
            c.Fill(Circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t + 1.5f, 5), Hex(0x000000, 0.15f));
            c.Fill(Circle(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, 5), Hex(0xfff3c4));
        }
    }
    // The mission places: round stepping stones under the stars that the lobby puts there.
    for (int i = 0; i < count; ++i) {
        // Drawn after the path, so the stones cover the dots that run beneath them.
        c.Fill(Ellipse(m[i][0], m[i][1] + 16, 34, 12), Hex(0x000000, 0.18f));
        c.Fill(Circle(m[i][0], m[i][1], 30), Hex(0xfff3c4));
        c.Stroke(Circle(m[i][0], m[i][1], 30), 3, Hex(0xd8a840));
    }
}

void DrawLogo(Canvas& c, const std::string& title, const std::string& subtitle) {
    float w = float(c.width()), h = float(c.height());
    DrawCloud(c, 6, 4, w - 12, h - 12, Hex(0xd6ecff), 4);
    TextStyle s;
    // The text sizes follow the height and are cut to whole numbers: at 170 the title gets 61 and
    // the subtitle 25.
    s.size = int(h * 0.36f);
    s.fill = Hex(0xff8a1f);
    s.outline = Hex(0x8a3a00);
    s.outlineWidth = 4;
    s.maxWidth = w * 0.78f;
    c.Text(title, w / 2, h * 0.50f, s);
    TextStyle t;
    t.size = int(h * 0.15f);
    t.fill = Hex(0x2f8fd8);
    t.outline = Hex(0xffffff);
    t.outlineWidth = 2;
    c.Text(subtitle, w / 2, h * 0.78f, t);
    DrawStar(c, w * 0.14f, h * 0.30f, h * 0.22f, Hex(0xffd21f));
    DrawStar(c, w * 0.87f, h * 0.34f, h * 0.17f, Hex(0xffd21f));
}

}  // namespace assetgen
