// The stages of the first songs as layered backdrops:
//   the default stage: an open-air stage at dusk (the back, the plank floor, the drapes and
//   lighting truss in front);
//   the pig stage: a crimson cave with a floor of netherrack blocks, in three lightings (the
//   song fades the second and third in over the first).
// Positions follow where the game puts each layer and its singers.

#include <cmath>
#include <functional>

#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/play/PlayArt.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace shapes;

namespace {

void gradient(cairo_t* cr, double x0, double y0, double x1, double y1,
              std::initializer_list<std::pair<double, uint32_t>> stops, double alpha = 1) {
    cairo_pattern_t* g = cairo_pattern_create_linear(x0, y0, x1, y1);
    for (auto [at, c] : stops)
        cairo_pattern_add_color_stop_rgba(g, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                          (c & 255) / 255.0, alpha);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

void glow(cairo_t* cr, double x, double y, double r, uint32_t c, double a) {
    cairo_pattern_t* g = cairo_pattern_create_radial(x, y, 0, x, y, r);
    cairo_pattern_add_color_stop_rgba(g, 0, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, a);
    cairo_pattern_add_color_stop_rgba(g, 1, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                      (c & 255) / 255.0, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// [SECTION] The default stage

// 2400 x 1300 at (-600, -200), scrolling at 0.9. The singers stand about image (1100..1700,
// 630..960); below image y 800 the floor covers it.
Image stageBack() {
    Image img(2400, 1300);
    Canvas cr(img);
    cairo_rectangle(cr, 0, 0, 2400, 1300);
    gradient(cr, 0, 0, 0, 900, {{0, 0x120C2E}, {0.55, 0x3A2660}, {0.85, 0xB8587A}, {1, 0xF0A070}});
    cairo_fill(cr);
    for (int i = 0; i < 260; ++i) {
        double x = hash01(i, 1, 71) * 2400, y = hash01(i, 2, 71) * 560;
        setColour(cr, 0xFFFFFF, (0.25 + 0.6 * hash01(i, 3, 71)) * (1 - y / 640));
        cairo_rectangle(cr, std::floor(x), std::floor(y), i % 11 ? 2 : 4, i % 11 ? 2 : 4);
        cairo_fill(cr);
    }
    // A low moon and its halo.
    glow(cr, 560, 520, 260, 0xFFD8A0, 0.35);
    setColour(cr, 0xFFE8C0);
    cairo_arc(cr, 560, 520, 70, 0, 2 * M_PI);
    cairo_fill(cr);
    // Stepped mesas, far to near.
    const uint32_t layers[3] = {0x5A3A6E, 0x3C2752, 0x251838};
    for (int l = 0; l < 3; ++l) {
        double base = 660 + l * 70;
        cairo_move_to(cr, 0, 1300);
        for (int x = 0; x <= 2400; x += 40) {
            double h = fractalNoise(x / (420.0 - l * 90), l * 3.1, 300 + l, 3) * (180 - l * 30);
            double y = base - std::round(h / 20) * 20;
            cairo_line_to(cr, x, y);
            cairo_line_to(cr, x + 40, y);
        }
        cairo_line_to(cr, 2400, 1300);
        cairo_close_path(cr);
        setColour(cr, layers[l]);
        cairo_fill(cr);
    }
    // The back wall of the stage: a wide panel with a glowing note motif, on two speaker towers.
    double wallY = 520;
    panel(cr, 700, wallY, 1600, 420, 18, 0x2A1E44, 0x160F28, 0x0A0614, 8);
    // Equaliser bars glowing on the wall, in the two colours of the game's lights.
    for (int i = 0; i < 5; ++i) {
        double cx = 860 + i * 320;
        uint32_t c = i % 2 ? 0x4FE3FF : 0xFF7AC8;
        glow(cr, cx, wallY + 200, 130, c, 0.22);
        for (int b = 0; b < 7; ++b) {
            double h = 30 + 110 * std::fabs(std::sin(i * 1.7 + b * 0.9));
            double x = cx - 84 + b * 24;
            for (double y = wallY + 300 - 16; y > wallY + 300 - h; y -= 20)
                fillBox(cr, x, y, 18, 14, c, 0.75);
        }
    }
    for (double sx : {560.0, 2240.0}) {
        for (int k = 0; k < 3; ++k) {
            double y = 420 + k * 180;
            panel(cr, sx - 110, y, 220, 176, 12, 0x2C2838, 0x1A1824, 0x08060E, 6);
            setColour(cr, 0x0E0C16);
            cairo_arc(cr, sx, y + 88, 62, 0, 2 * M_PI);
            cairo_fill(cr);
            setColour(cr, 0x3A3650);
            cairo_arc(cr, sx, y + 88, 26, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    // String lights across the back.
    for (int s = 0; s < 2; ++s) {
        double y0 = 300 + s * 60;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y0);
        cairo_curve_to(cr, 800, y0 + 160, 1600, y0 + 160, 2400, y0);
        setColour(cr, 0x1A1224);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        for (int i = 0; i < 24; ++i) {
            double t = (i + 0.5) / 24, u = 1 - t;
            double x = 2400 * (3 * u * u * t / 3 + 3 * u * t * t * 2 / 3 + t * t * t);
            double y =
                y0 * (u * u * u) + 3 * u * u * t * (y0 + 160) + 3 * u * t * t * (y0 + 160) + t * t * t * y0;
            uint32_t c = (i + s) % 3 == 0 ? 0xFFD95A : (i + s) % 3 == 1 ? 0x7FF0E0 : 0xFF8AB0;
            glow(cr, x, y + 10, 26, c, 0.45);
            setColour(cr, c);
            cairo_arc(cr, x, y + 10, 7, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    }
    return img;
}

// 2200 x 600 at (-650, 600), drawn x1.1: the plank floor seen from the front, its far edge at
// the top, and the stage's front face with footlights along the bottom.
Image stageFront() {
    Image img(2200, 600);
    Canvas cr(img);
    const double faceY = 430;
    cairo_rectangle(cr, 0, 0, 2200, faceY);
    gradient(cr, 0, 0, 0, faceY, {{0, 0x5A3A2A}, {1, 0x8A5A3A}});
    cairo_fill(cr);
    // Planks converge towards a vanishing point above the stage.
    const double vx = 1100, vy = -900;
    for (int i = -24; i <= 24; ++i) {
        double bx = vx + i * 110;
        double tx = vx + (bx - vx) * (0 - vy) / (faceY - vy);
        cairo_move_to(cr, tx, 0);
        cairo_line_to(cr, bx, faceY);
        setColour(cr, 0x3A2418, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // Cross joints, closer together towards the back.
    for (int k = 1; k < 9; ++k) {
        double y = faceY * std::pow(k / 9.0, 1.5);
        for (int i = -24; i <= 24; i += 1) {
            if ((i + k) % 3) continue;
            double bx0 = vx + i * 110, bx1 = vx + (i + 1) * 110;
            double f = (y - vy) / (faceY - vy);
            cairo_move_to(cr, vx + (bx0 - vx) * f, y);
            cairo_line_to(cr, vx + (bx1 - vx) * f, y);
        }
        setColour(cr, 0x3A2418, 0.6);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // A warm pool of light where the singers stand, darker towards the back and the sides.
    glow(cr, 1000, 250, 700, 0xFFD8A0, 0.25);
    cairo_rectangle(cr, 0, 0, 2200, 90);
    gradient(cr, 0, 0, 0, 90, {{0, 0x140C10}, {1, 0x140C10}}, 0.35);
    cairo_fill(cr);
    // The front face and its lights.
    cairo_rectangle(cr, 0, faceY, 2200, 170);
    gradient(cr, 0, faceY, 0, 600, {{0, 0x2A1A22}, {1, 0x120A10}});
    cairo_fill(cr);
    fillBox(cr, 0, faceY, 2200, 10, 0xC89A5A);
    for (int i = 0; i < 22; ++i) {
        double x = 50 + i * 100;
        glow(cr, x, faceY + 60, 60, 0xFFE8A0, 0.4);
        panel(cr, x - 22, faceY + 44, 44, 30, 6, 0xFFF2C8, 0xE0B060, 0x2A1A10, 4);
    }
    return img;
}

// 2800 x 1600 at (-500, -300), drawn x0.9 and scrolling at 1.3: drapes at both sides and a
// lighting truss across the top; clear in the middle.
Image stageCurtains() {
    Image img(2800, 1600);
    Canvas cr(img);
    auto drape = [&](double x0, double x1, bool left) {
        double w = x1 - x0;
        int folds = 6;
        for (int f = 0; f < folds; ++f) {
            double a = x0 + w * f / folds, b = x0 + w * (f + 1) / folds;
            cairo_rectangle(cr, a, 0, b - a + 1, 1600);
            gradient(cr, a, 0, b, 0, {{0, 0x3A0E3A}, {0.45, 0x8A2A7A}, {1, 0x2A0A2E}});
            cairo_fill(cr);
        }
        // The inner edge sweeps outwards near the bottom where it is tied back.
        double edge = left ? x1 : x0;
        cairo_move_to(cr, edge, 0);
        cairo_curve_to(cr, edge, 700, edge + (left ? -180 : 180), 1000, edge + (left ? -260 : 260), 1600);
        cairo_line_to(cr, edge + (left ? 400 : -400), 1600);
        cairo_line_to(cr, edge + (left ? 400 : -400), 0);
        cairo_close_path(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        // Gold trim down the edge and a tie-back.
        cairo_move_to(cr, edge, 0);
        cairo_curve_to(cr, edge, 700, edge + (left ? -180 : 180), 1000, edge + (left ? -260 : 260), 1600);
        setColour(cr, 0xE8B84A);
        cairo_set_line_width(cr, 14);
        cairo_stroke(cr);
        double ty = 1020, tx = edge + (left ? -150 : 150);
        panel(cr, tx - 40, ty - 14, 80, 28, 12, 0xF2D070, 0xB8862A, 0x3A2408, 4);
    };
    drape(0, 820, true);
    drape(1980, 2800, false);
    // The valance and truss.
    cairo_rectangle(cr, 0, 0, 2800, 240);
    gradient(cr, 0, 0, 0, 240, {{0, 0x2A0A2E}, {1, 0x6A1E62}});
    cairo_fill(cr);
    for (int i = 0; i < 28; ++i) {
        double x = i * 100;
        cairo_move_to(cr, x, 240);
        cairo_curve_to(cr, x + 20, 300, x + 80, 300, x + 100, 240);
    }
    setColour(cr, 0x6A1E62);
    cairo_fill(cr);
    fillBox(cr, 0, 236, 2800, 10, 0xE8B84A);
    fillBox(cr, 0, 60, 2800, 26, 0x2A2632);
    for (int i = 0; i < 14; ++i) {
        double x = 100 + i * 200;
        cairo_move_to(cr, x, 60);
        cairo_line_to(cr, x + 100, 86);
        setColour(cr, 0x4A4658);
        cairo_set_line_width(cr, 6);
        cairo_stroke(cr);
        // Spotlights hanging from the truss.
        panel(cr, x - 26, 90, 52, 56, 10, 0x3A3648, 0x1A1824, 0x08060E, 4);
        glow(cr, x, 150, 40, i % 2 ? 0x7FF0E0 : 0xFFD95A, 0.7);
    }
    return img;
}

// [SECTION] The pig stage

struct CaveLight {
    uint32_t skyTop, skyLow, rock, rockDark, floor, floorDark, glowColour;
    double glowStrength;
};

// 2000 x 1200 at (0, 0). The singers' feet are at y 474: the boar around x 480, the player
// around x 890. The floor's back edge is at y 430.
Image pigCave(const CaveLight& L, uint32_t seed) {
    Image img(2000, 1200);
    Canvas cr(img, false);
    constexpr int kBlock = 8;
    auto block = [&](double x, double y, double w, double h, uint32_t c) { fillBox(cr, x, y, w, h, c); };
    // The far cave: a gradient broken into bands of blocks.
    for (int y = 0; y < 440; y += kBlock) {
        uint32_t c = mix(L.skyTop, L.skyLow, y / 440.0);
        block(0, y, 2000, kBlock, c);
    }
    // Lava falls glowing far back.
    for (int i = 0; i < 4; ++i) {
        double x = 180 + i * 520 + hash01(i, 1, seed) * 120;
        for (int y = 0; y < 440; y += kBlock)
            block(x, y, 24, kBlock, mix(0xFFB040, 0xE0501A, hash01(i, y, seed)));
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
        glow(cr, x + 12, 420, 160, L.glowColour, 0.35 * L.glowStrength);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    }
    // Rock walls with stalactites, in block steps.
    for (int x = 0; x < 2000; x += kBlock * 2) {
        double n = fractalNoise(x / 260.0, 1.7, seed, 3);
        double hang = 40 + n * 170 + (hash01(x, 3, seed) > 0.9 ? 90 : 0);
        hang = std::round(hang / kBlock) * kBlock;
        block(x, 0, kBlock * 2, hang, L.rock);
        block(x, hang - kBlock, kBlock * 2, kBlock, L.rockDark);
        double rise = std::round((60 + fractalNoise(x / 180.0, 5.3, seed + 9, 3) * 120) / kBlock) * kBlock;
        block(x, 440 - rise, kBlock * 2, rise, L.rockDark);
    }
    // Glowing fungus on the rocks.
    for (int i = 0; i < 40; ++i) {
        double x = std::round(hash01(i, 7, seed) * 2000 / kBlock) * kBlock;
        double y = std::round((300 + hash01(i, 8, seed) * 120) / kBlock) * kBlock;
        block(x, y, kBlock, kBlock * 2, 0x8A2A1A);
        block(x - kBlock, y - kBlock, kBlock * 3, kBlock, i % 3 ? 0xF0602A : 0xFFB04A);
    }
    // The floor: rows of blocks that grow towards the front.
    double y = 430;
    int row = 0;
    while (y < 1200) {
        double h = 24 + row * 10;
        double w = 48 + row * 16;
        double shift = (row % 2) * w / 2;
        for (double x = -shift; x < 2000; x += w) {
            uint32_t c = hash01(int(x), row, seed) < 0.5 ? L.floor : mix(L.floor, L.floorDark, 0.5);
            block(x, y, w, h, c);
            block(x, y, w, 4, mix(c, 0xFFFFFF, 0.12));
            block(x + w - 4, y, 4, h, L.floorDark);
            if (hash01(int(x), row + 50, seed) > 0.85) block(x + w * 0.3, y + h * 0.4, 8, 8, 0xE0602A);
        }
        block(0, y + h - 3, 2000, 3, L.floorDark);
        y += h;
        ++row;
    }
    // Rocks and glowing fungus in the foreground, below where the singers stand.
    for (int i = 0; i < 14; ++i) {
        double x = std::round(hash01(i, 11, seed) * 2000 / kBlock) * kBlock;
        double yb = 640 + hash01(i, 12, seed) * 520;
        double w = (6 + int(hash01(i, 13, seed) * 8)) * kBlock,
               h = (3 + int(hash01(i, 14, seed) * 4)) * kBlock;
        block(x, std::round((yb - h) / kBlock) * kBlock, w, h, L.rockDark);
        block(x + kBlock, std::round((yb - h) / kBlock) * kBlock, w - 2 * kBlock, kBlock, L.rock);
        if (i % 3 == 0) {
            double fx = x + w / 2, fy = std::round((yb - h) / kBlock) * kBlock;
            block(fx - kBlock / 2, fy - 3 * kBlock, kBlock, 3 * kBlock, 0x8A2A1A);
            block(fx - 2 * kBlock, fy - 4 * kBlock, 4 * kBlock, kBlock * 1.5, i % 2 ? 0xF0602A : 0xFFB04A);
        }
    }
    // Light falls off towards the edges.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_pattern_t* v = cairo_pattern_create_radial(650, 470, 300, 650, 470, 1400);
    cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    cairo_pattern_destroy(v);
    return img;
}

const CaveLight kCave = {0x2A0A0E, 0x6A1A1A, 0x4A1414, 0x2A0A0C, 0x7A2A26, 0x4A1616, 0xFF7A2A, 1};
// The song's heat: everything lit red.
const CaveLight kCaveHot = {0x5A0A0A, 0xC0301A, 0x8A1E14, 0x4A0C0A, 0xB8402A, 0x6A1A14, 0xFFB040, 1.8};
// The sickly turn: a green glow over dark rock.
const CaveLight kCaveSick = {0x06140E, 0x1A3A22, 0x14261A, 0x0A140C, 0x2E4A2A, 0x16261A, 0x7AF06A, 1.4};

// [SECTION] Review scenes

using figures::CastAtlas;

// A singer placed as the game does: sized, then drawn at its position minus the offset of
// the animation it plays, scaled about its frame's centre. Gives its hitbox midpoint.
struct Singer {
    CastAtlas atlas;
    double x, y, scale;
    double midX() const { return x + atlas.framing.width * scale / 2; }
    double midY() const { return y + atlas.framing.height * scale / 2; }
    void draw(play::Scene& s, const std::string& prefix, int count, int index) const {
        double ox = 0, oy = 0;
        for (const auto& t : atlas.takes)
            if (t.prefix == prefix) ox = t.offsetX, oy = t.offsetY;
        s.frame(figures::takeFrame(atlas, prefix, count, index), x, y, ox, oy, atlas.framing.width / 2.0,
                atlas.framing.height / 2.0, scale, atlas.framing.mode == figures::Mode::Smooth);
    }
};

// The tutorial: the partner sings against the player on the default stage. The camera
// follows (opponent midpoint + (150, -100)) or (player midpoint - (100, 100)) at zoom 0.9.
void tutorialScenes(Output& out, const Image& back, const Image& front, const Image& curtains) {
    Singer dad{figures::partnerAtlas(), 400, 130, 1}, bf{figures::playerAtlas(), 770, 450, 1};
    for (bool playerTurn : {false, true}) {
        play::Scene::Camera cam = playerTurn ? play::Scene::Camera{bf.midX() - 100, bf.midY() - 100, 0.9}
                                             : play::Scene::Camera{dad.midX() + 150, dad.midY() - 100, 0.9};
        play::Scene s(cam);
        s.layer(back, -600, -200, 1, 0.9, true);
        s.layer(front, -650, 600, 1.1, 0.9, true);
        s.layer(curtains, -500, -300, 0.9, 1.3, true);
        if (playerTurn) {
            dad.draw(s, "GF Dancing Beat", 31, 4);
            bf.draw(s, "BF NOTE RIGHT0", 8, 2);
        } else {
            dad.draw(s, "GF left note", 8, 2);
            bf.draw(s, "BF idle dance", 14, 4);
        }
        s.strums("funky", playerTurn ? 3 : -1);
        out.preview(std::string("scene: tutorial, ") + (playerTurn ? "player" : "opponent") + " sings",
                    s.image, 0.5);
    }
}

// Pigomania: the boar against the small player in the pig cave. The camera follows
// (boar midpoint - (1700, 550)) at 0.8, or (player midpoint - (250, 115)) at 1.3.
void pigomaniaScenes(Output& out, const Image& bg) {
    Singer dad{figures::boarAtlas(), -230, -200, 6}, bf{figures::playerAtlas(), 690, 260, 0.4};
    for (bool playerTurn : {false, true}) {
        play::Scene::Camera cam = playerTurn ? play::Scene::Camera{bf.midX() - 250, bf.midY() - 115, 1.3}
                                             : play::Scene::Camera{dad.midX() - 1700, dad.midY() - 550, 0.8};
        play::Scene s(cam);
        s.layer(bg, 0, 0, 1, 1, false);
        if (playerTurn) {
            dad.draw(s, "zombpig idle", 32, 4);
            bf.draw(s, "BF NOTE UP0", 8, 2);
        } else {
            dad.draw(s, "zombpig left", 8, 2);
            bf.draw(s, "BF idle dance", 14, 4);
        }
        s.strums("funky", playerTurn ? 2 : -1);
        out.preview(std::string("scene: pigomania, ") + (playerTurn ? "player" : "opponent") + " sings",
                    s.image, 0.5);
    }
}

}  // namespace

void addStages(Generator& g) {
    // The three layers come out of one piece of work, with the scenes that show them.
    g.add("stages",
          {"assets/images/stageback.png", "assets/images/stagefront.png", "assets/images/stagecurtains.png"},
          [](Output& out) {
              Image back = stageBack(), front = stageFront(), curtains = stageCurtains();
              out.writePng("assets/images/stageback.png", back, 0.15);
              out.writePng("assets/images/stagefront.png", front, 0.15);
              out.writePng("assets/images/stagecurtains.png", curtains, 0.15);
              tutorialScenes(out, back, front, curtains);
          });
    struct Cave {
        const char* path;
        const CaveLight* light;
    };
    for (const Cave& c :
         {Cave{"assets/images/pigomania/bg.png", &kCave}, Cave{"assets/images/pigomania/bg2.png", &kCaveHot},
          Cave{"assets/images/pigomania/bg3.png", &kCaveSick}})
        g.add("stages", c.path, [c](Output& out) {
            Image bg = pigCave(*c.light, 41);
            out.writePng(c.path, bg, 0.15);
            if (c.light == &kCave) pigomaniaScenes(out, bg);
        });
}

}  // namespace packgen
