// Note art: the 17 x 17 pixel sheets of the skins (receptors, heads, holds), the special
// notes, the smooth atlases of the "normal" style and the hit splashes.
//
// Art the game recolours (heads, pressed and confirm receptors, holds, splashes) is painted
// in channel code: red is the lane's colour, green white, blue the lane's dark colour; a
// weaker channel gives a darker shade of that colour. Art shown as it is (resting
// receptors, special notes, the "normal" atlases) carries its own colours.

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/figures/Puppet.h"
#include "tools/packgen/play/PlayArt.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace play;

namespace {

// [SECTION] Arrow shapes, pointing up; other lanes are turns of them.
//   B rim   R body   G highlight   d dark body   . clear

const Glyph kFunky = {
    "........B........", ".......BRB.......", "......BRGRB......", ".....BRGRRRB.....", "....BRGRRRRRB....",
    "...BRGRRRRRRRB...", "..BRGRRRRRRRRRB..", ".BRGRRRRRRRRRRRB.", "BRRRRRRRRRRRRRRRB", "BBBBBBRRRRRBBBBBB",
    ".....BRGRRdB.....", ".....BRGRRdB.....", ".....BRGRRdB.....", ".....BRRRRdB.....", ".....BRRRddB.....",
    ".....BBBBBBB.....", ".................",
};

// A fat chevron with a notch.
const Glyph kNormal = {
    ".................", "........B........", ".......BRB.......", "......BRGRB......", ".....BRGRRRB.....",
    "....BRGRRRRRB....", "...BRGRRRRRRRB...", "..BRGRRRBRRRRRB..", ".BRGRRRB.BRRRRRB.", "BRGRRRB...BRRRRdB",
    "BRRRRB.....BRRddB", "BRRRB.......BRddB", "BRRB.........BddB", "BBB...........BBB", ".................",
    ".................", ".................",
};

// A jagged, heavier arrow for the hard skin.
const Glyph kHard = {
    "........B........", ".......BRB.......", "......BRRRB......", ".....BRGRRRB.....", "....BRGRBRRRB....",
    "..BBRGRBdBRRRBB..", ".BRRGRBdddBRRRRB.", "BRRRRRBdddBRRRRRB", "BRRBRRBdddBRRBRRB", "BBB.BRRBdBRRB.BBB",
    ".....BRRBRRB.....", ".....BRGRRdB.....", ".....BRGRRdB.....", "....BRRRRRddB....", "....BRRBBBRdB....",
    "....BBB...BBB....", ".................",
};

// [SECTION] Cell painting

// Channel code: pure channels, and weaker ones for the darker body.
const std::map<char, uint32_t> kCode = {
    {'R', 0xFFFF0000},
    {'G', 0xFF00FF00},
    {'B', 0xFF0000FF},
    {'d', 0xFFB00000},
};

std::map<char, uint32_t> colours(uint32_t body, uint32_t light, uint32_t rim, uint32_t dark) {
    return {{'R', 0xFF000000 | body},
            {'G', 0xFF000000 | light},
            {'B', 0xFF000000 | rim},
            {'d', 0xFF000000 | dark}};
}

// The receptor at rest: a hollow grey outline of the arrow.
const std::map<char, uint32_t> kRest = colours(0x5E5E70, 0x9C9CB0, 0x262632, 0x4A4A5A);

// Pressed: a darker body inside a full rim.
std::map<char, uint32_t> pressedCode() {
    return {{'R', 0xFFA00000}, {'G', 0xFF00A000}, {'B', 0xFF0000FF}, {'d', 0xFF700000}};
}

// Lit: the body at full strength with a wider white shine (`rings` pixels around the
// highlight turn white), and a halo around the rim.
Glyph lit(const Glyph& g, int rings) {
    Glyph out = g;
    for (int r = 0; r < rings; ++r) {
        Glyph next = out;
        for (size_t y = 0; y < out.size(); ++y)
            for (size_t x = 0; x < out[y].size(); ++x) {
                if (out[y][x] != 'R' && out[y][x] != 'd') continue;
                bool nearShine =
                    (x > 0 && out[y][x - 1] == 'G') || (x + 1 < out[y].size() && out[y][x + 1] == 'G') ||
                    (y > 0 && out[y - 1][x] == 'G') || (y + 1 < out.size() && out[y + 1][x] == 'G');
                if (nearShine) next[y][x] = 'G';
            }
        out = next;
    }
    for (std::string& row : out)
        for (char& c : row)
            if (c == 'd') c = 'R';
    return out;
}

// Paints the glyph's halo: clear pixels next to the shape become green (white) at alpha a.
void halo(Image& cell, int ox, int oy, const Glyph& g, double alpha) {
    int n = int(g.size());
    for (int y = -1; y <= n; ++y)
        for (int x = -1; x <= n; ++x) {
            auto on = [&](int gx, int gy) {
                return gx >= 0 && gy >= 0 && gx < n && gy < n && g[gy][gx] != '.';
            };
            if (on(x, y)) continue;
            bool near = on(x - 1, y) || on(x + 1, y) || on(x, y - 1) || on(x, y + 1);
            int cx = ox + x, cy = oy + y;
            if (near && cx >= 0 && cy >= 0 && cx < cell.width() && cy < cell.height()) {
                unsigned a = unsigned(255 * alpha);
                cell.setPixel(cx, cy, (a << 24) | (a << 8));
            }
        }
}

// A 68 x 85 skin sheet: row 0 resting receptors, 1 note heads (and the first pressed
// frame), 2 the second pressed frame, 3 and 4 the confirm frames; four lanes a row.
Image skinSheet(const Glyph& up) {
    Image sheet(68, 85);
    for (int lane = 0; lane < 4; ++lane) {
        Glyph g = turned(up, lane);
        int x = lane * 17;
        paintGlyph(sheet, x, 0, g, kRest);
        paintGlyph(sheet, x, 17, g, kCode);
        paintGlyph(sheet, x, 34, g, pressedCode());
        // Confirm: the lit arrow with a halo, then dimmer.
        Image bright(17, 17), fade(17, 17);
        halo(bright, 0, 0, g, 0.9);
        paintGlyph(bright, 0, 0, lit(g, 2), kCode);
        halo(fade, 0, 0, g, 0.45);
        paintGlyph(fade, 0, 0, lit(g, 1), kCode);
        sheet.blit(bright, x, 51);
        sheet.blit(fade, x, 68);
    }
    return sheet;
}

// 28 x 12: row 0 hold pieces, row 1 hold ends (the trail's rounded tip), four lanes.
Image holdSheet(bool hard) {
    static const Glyph piece = {"BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB"};
    static const Glyph end = {"BRGRRdB", "BRGRRdB", "BRRRRdB", ".BRRdB.", ".BRRdB.", "..BBB.."};
    static const Glyph hardPiece = {"BRdRdRB", "BRGRdRB", "BRdRdRB", "BRGRdRB", "BRdRdRB", "BRGRdRB"};
    static const Glyph hardEnd = {"BRdRdRB", "BRGRdRB", "BRdRddB", ".BRddB.", ".BRdB..", "..BB..."};
    Image sheet(28, 12);
    for (int lane = 0; lane < 4; ++lane) {
        paintGlyph(sheet, lane * 7, 0, hard ? hardPiece : piece, kCode);
        paintGlyph(sheet, lane * 7, 6, hard ? hardEnd : end, kCode);
    }
    return sheet;
}

// [SECTION] Special notes (their own colours)

// A crossbow bolt flying up: a shaft, a head and fletching; `tip` colours the head, and
// `frame` rocks it a pixel and moves a glint down the shaft.
Image bolt(uint32_t tip, uint32_t ring, int frame) {
    Image cell(17, 17);
    Canvas cr(cell, false);
    int wob = frame % 2 ? 1 : 0;
    auto px = [&](int x, int y, int w, int h, uint32_t c) {
        cairo_rectangle(cr, x, y, w, h);
        shapes::setColour(cr, c);
        cairo_fill(cr);
    };
    // A ring shows where to block it.
    cairo_arc(cr, 8.5, 8.5, 7.5, 0, 2 * M_PI);
    shapes::setColour(cr, ring, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    px(8 + wob - 1, 4, 1, 10, 0x3A2A1A);
    px(8 + wob, 4, 1, 10, 0x8A6A44);
    px(7 + wob, 1, 3, 1, tip);
    px(6 + wob, 2, 5, 1, tip);
    px(6 + wob, 3, 5, 1, shapes::shade(tip, 0.7));
    px(5 + wob, 12, 2, 3, 0xE8E8F0);
    px(9 + wob, 12, 2, 3, 0xE8E8F0);
    px(8 + wob, 5 + (frame * 2) % 8, 1, 2, 0xFFF6D8);
    return cell;
}

Image specialSheet() {
    Image sheet(68, 153);
    const auto poison = colours(0x62D64E, 0xD8FFB8, 0x174A16, 0x3E9A34);
    const auto hardPoison = colours(0x3A9E30, 0x9AE880, 0x0E300C, 0x246A1E);
    const auto wither = colours(0x2C2A34, 0x9A78C8, 0x08080A, 0x1A1820);
    for (int lane = 0; lane < 4; ++lane) {
        int x = lane * 17;
        Glyph g = turned(kFunky, lane);
        // Poison: the arrow with bubbles in it.
        Image p(17, 17);
        paintGlyph(p, 0, 0, g, poison);
        p.setPixel(7, 7, 0xFF174A16);
        p.setPixel(9, 9, 0xFF174A16);
        sheet.blit(p, x, 0);
        paintGlyph(sheet, x, 17, turned(kHard, lane), hardPoison);
        paintGlyph(sheet, x, 34, g, hardPoison);
        // A golden note that glints around its edge over four frames.
        Image gold(17, 17);
        paintGlyph(gold, 0, 0, turned(kFunky, UP_LANE), colours(0xF2C230, 0xFFF6C8, 0x6A4A08, 0xC08A18));
        int gx[4] = {3, 13, 13, 3}, gy[4] = {3, 3, 13, 13};
        gold.setPixel(gx[lane], gy[lane], 0xFFFFFFFF);
        sheet.blit(gold, x, 51);
        paintGlyph(sheet, x, 68, g, wither);
        sheet.blit(bolt(0xD8D8E0, 0xFFFFFF, lane), x, 85);
        sheet.blit(bolt(0x9A7A50, 0x604A28, lane), x, 102);
        sheet.blit(bolt(0xFFFFFF, 0xFFFFFF, lane), x, 119);
        sheet.blit(bolt(0x85868C, 0x85868C, lane), x, 136);
    }
    return sheet;
}

// The duo skin: the skin layout three times over, in its own lane colours (shown as they
// are): rows 0-4, rows 5-9 with the chevron, rows 10-13 with the hard arrow.
Image duoSheet() {
    static const uint32_t kLane[4][3] = {{0xC24B99, 0xFFFFFF, 0x3C1F56},
                                         {0x00D8FF, 0xFFFFFF, 0x1542B7},
                                         {0x12E005, 0xFFFFFF, 0x0A4447},
                                         {0xF9393F, 0xFFFFFF, 0x651038}};
    Image sheet(68, 238);
    const Glyph* shapes3[3] = {&kFunky, &kNormal, &kHard};
    for (int row = 0; row < 14; ++row) {
        int set = row < 5 ? 0 : row < 10 ? 1 : 2, inSet = row < 5 ? row : row < 10 ? row - 5 : row - 10;
        for (int lane = 0; lane < 4; ++lane) {
            Glyph g = turned(*shapes3[set], lane);
            uint32_t body = kLane[lane][0], rim = kLane[lane][2];
            if (inSet == 0) {
                paintGlyph(sheet, lane * 17, row * 17, g, kRest);
            } else {
                double k = inSet == 2 ? 0.7 : 1;
                uint32_t b = inSet >= 3 ? shapes::mix(body, 0xFFFFFF, inSet == 3 ? 0.35 : 0.15)
                                        : shapes::shade(body, k);
                paintGlyph(sheet, lane * 17, row * 17, g, colours(b, 0xFFFFFF, rim, shapes::shade(b, 0.75)));
            }
        }
    }
    return sheet;
}

Image duoHolds() {
    static const uint32_t kBody[4] = {0xC24B99, 0x00D8FF, 0x12E005, 0xF9393F};
    static const uint32_t kRim[4] = {0x3C1F56, 0x1542B7, 0x0A4447, 0x651038};
    static const Glyph piece = {"BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB", "BRGRRdB"};
    static const Glyph end = {"BRGRRdB", "BRGRRdB", "BRRRRdB", ".BRRdB.", ".BRRdB.", "..BBB.."};
    Image sheet(28, 12);
    for (int lane = 0; lane < 4; ++lane) {
        auto c = colours(kBody[lane], 0xFFFFFF, kRim[lane], shapes::shade(kBody[lane], 0.75));
        paintGlyph(sheet, lane * 7, 0, piece, c);
        paintGlyph(sheet, lane * 7, 6, end, c);
    }
    return sheet;
}

// [SECTION] The smooth atlases of the "normal" style

struct LaneLook {
    const char* colour;  // the lane's colour word in the prefixes
    const char* dir;     // its direction word
    const char* endPrefix;
    uint32_t body, dark;
};

const LaneLook kLanes[4] = {
    {"purple", "left", "pruple end hold", 0xC24B99, 0x3C1F56},
    {"blue", "down", "blue hold end", 0x12C8F0, 0x1542B7},
    {"green", "up", "green hold end", 0x12D805, 0x0A4447},
    {"red", "right", "red hold end", 0xF9393F, 0x651038},
};

// An up arrow path in a 157 x 154 frame (the game draws it at 0.7: 110 pixels, the lane pitch).
void arrowPath(cairo_t* cr, double s) {
    cairo_new_path(cr);
    figures::smoothPath(cr, {{0, -66 * s},
                             {62 * s, -4 * s},
                             {60 * s, 14 * s},
                             {26 * s, 8 * s},
                             {26 * s, 58 * s},
                             {14 * s, 68 * s},
                             {-14 * s, 68 * s},
                             {-26 * s, 58 * s},
                             {-26 * s, 8 * s},
                             {-60 * s, 14 * s},
                             {-62 * s, -4 * s}});
}

enum class Look { Note, Rest, Press, Confirm };

Image smoothArrow(int lane, Look look, double phase, uint32_t body, uint32_t dark, int w = 157, int h = 154) {
    Image img(w, h);
    Canvas cr(img);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_rotate(cr, std::array<double, 4>{-M_PI / 2, M_PI, 0, M_PI / 2}[lane]);
    double s = look == Look::Press ? 0.9 - 0.05 * phase : look == Look::Confirm ? 1.05 + 0.08 * phase : 1;
    if (look == Look::Rest) {
        body = 0x8C8CA0;
        dark = 0x2E2E3E;
    }
    if (look == Look::Confirm) {
        // A glow that grows and fades.
        cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 30, 0, 0, 100);
        double a = 0.7 * (1 - phase * 0.7);
        cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, a);
        cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
        cairo_set_source(cr, g);
        cairo_paint(cr);
        cairo_pattern_destroy(g);
        body = shapes::mix(body, 0xFFFFFF, 0.35 * (1 - phase));
    }
    if (look == Look::Press) body = shapes::shade(body, 0.75);
    arrowPath(cr, s);
    shapes::setColour(cr, dark);
    cairo_set_line_width(cr, 14);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, -66 * s, 0, 68 * s);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                         (c & 255) / 255.0);
    };
    stop(0, shapes::mix(body, 0xFFFFFF, 0.35));
    stop(0.55, body);
    stop(1, shapes::shade(body, 0.7));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // A white shine along one edge.
    cairo_new_path(cr);
    cairo_move_to(cr, -44 * s, -4 * s);
    cairo_line_to(cr, -4 * s, -46 * s);
    shapes::setColour(cr, 0xFFFFFF, look == Look::Rest ? 0.35 : 0.8);
    cairo_set_line_width(cr, 7 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    if (look == Look::Rest) {
        // Resting receptors are hollow.
        arrowPath(cr, 0.62);
        shapes::setColour(cr, 0x3A3A4C, 0.85);
        cairo_fill(cr);
    }
    return img;
}

// A hold piece or end: a bar 50 wide in a 140-wide frame, its centre 43 pixels left of the
// frame's (the sustain set-up moves a piece 30 pixels right of the note at 0.7 scale).
Image smoothHold(uint32_t body, uint32_t dark, bool end) {
    constexpr int kW = 140, kH = 44;
    int h = end ? 64 : kH;
    Image img(kW, h);
    Canvas cr(img);
    double cx = kW / 2.0 - 43;
    cairo_new_path(cr);
    if (end) {
        cairo_move_to(cr, cx - 22, 0);
        cairo_line_to(cr, cx + 22, 0);
        cairo_line_to(cr, cx + 22, h - 26);
        cairo_arc(cr, cx, h - 26, 22, 0, M_PI);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, cx - 22, -2, 44, h + 4);
    }
    shapes::setColour(cr, dark);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    shapes::setColour(cr, body);
    cairo_fill(cr);
    cairo_rectangle(cr, cx - 12, 0, 6, end ? h - 30 : h);
    shapes::setColour(cr, 0xFFFFFF, 0.55);
    cairo_fill(cr);
    return img;
}

std::vector<AtlasFrame> normalAtlas(double hueShift) {
    std::vector<AtlasFrame> frames;
    auto look = [&](int lane, uint32_t& body, uint32_t& dark) {
        body = shapes::mix(kLanes[lane].body, kLanes[(lane + 1) % 4].body, hueShift);
        dark = shapes::mix(kLanes[lane].dark, kLanes[(lane + 1) % 4].dark, hueShift);
    };
    for (int lane = 0; lane < 4; ++lane) {
        uint32_t b, d;
        look(lane, b, d);
        frames.push_back({std::string(kLanes[lane].colour) + "0000", smoothArrow(lane, Look::Note, 0, b, d)});
    }
    for (int lane = 0; lane < 4; ++lane) {
        uint32_t b, d;
        look(lane, b, d);
        frames.push_back({frameName(kLanes[lane].endPrefix, 0), smoothHold(b, d, true)});
        frames.push_back(
            {frameName(std::string(kLanes[lane].colour) + " hold piece", 0), smoothHold(b, d, false)});
    }
    static const char* kStatic[4] = {"arrowLEFT", "arrowDOWN", "arrowUP", "arrowRIGHT"};
    for (int lane = 0; lane < 4; ++lane) {
        uint32_t b, d;
        look(lane, b, d);
        frames.push_back({frameName(kStatic[lane], 0), smoothArrow(lane, Look::Rest, 0, b, d)});
        for (int i = 0; i < 4; ++i)
            frames.push_back({frameName(std::string(kLanes[lane].dir) + " press", i),
                              smoothArrow(lane, Look::Press, i / 3.0, b, d)});
        for (int i = 0; i < 4; ++i)
            frames.push_back({frameName(std::string(kLanes[lane].dir) + " confirm", i),
                              smoothArrow(lane, Look::Confirm, i / 3.0, b, d, 220, 220)});
    }
    return frames;
}

// [SECTION] Splashes: bursts in channel code, drawn at a fifth of their size and scaled up.

enum class Burst { Star, Blocks, Sparkle, Shards };

Image splashFrame(Burst kind, int variant, int frame, int frames, int w, int h) {
    int sw = w / 5, sh = h / 5;
    Image small(sw, sh);
    {
        Canvas cr(small, false);
        double t = double(frame) / (frames - 1);
        double cx = sw / 2.0, cy = sh / 2.0;
        uint32_t seed = variant * 97 + unsigned(kind) * 13;
        int rays = kind == Burst::Blocks ? 9 : 8;
        for (int i = 0; i < rays; ++i) {
            double a = (i + 0.5 * variant) * 2 * M_PI / rays + shapes::hash01(i, 1, seed) * 0.4;
            double reach =
                (0.25 + 0.75 * std::sqrt(t)) * (sw * 0.42) * (0.75 + 0.25 * shapes::hash01(i, 2, seed));
            double x = cx + std::cos(a) * reach, y = cy + std::sin(a) * reach;
            double size = std::max(0.0, (1 - t) * (kind == Burst::Blocks ? 4.5 : 3.5) + 0.6);
            uint32_t rgb = i % 3 == 0 ? 0x00FF00 : i % 3 == 1 ? 0xFF0000 : 0x0000FF;
            shapes::setColour(cr, rgb);
            if (kind == Burst::Star || kind == Burst::Sparkle) {
                // A streak from the centre out to the spark, then the spark.
                if (t < 0.6) {
                    cairo_move_to(cr, cx + std::cos(a) * reach * 0.4, cy + std::sin(a) * reach * 0.4);
                    cairo_line_to(cr, x, y);
                    cairo_set_line_width(cr, 1.6 * (1 - t));
                    cairo_stroke(cr);
                }
                cairo_rectangle(cr, std::round(x - size / 2), std::round(y - size / 2), size, size);
                cairo_fill(cr);
                if (kind == Burst::Sparkle && size > 1.5) {
                    cairo_rectangle(cr, std::round(x - size), std::round(y), size * 2, 1);
                    cairo_rectangle(cr, std::round(x), std::round(y - size), 1, size * 2);
                    cairo_fill(cr);
                }
            } else {
                // Tumbling blocks or shards.
                cairo_save(cr);
                cairo_translate(cr, std::round(x), std::round(y + t * t * 6));
                cairo_rotate(cr, t * 3 + i);
                if (kind == Burst::Blocks) {
                    cairo_rectangle(cr, -size / 2, -size / 2, size, size);
                } else {
                    cairo_move_to(cr, 0, -size);
                    cairo_line_to(cr, size * 0.6, size);
                    cairo_line_to(cr, -size * 0.6, size * 0.4);
                    cairo_close_path(cr);
                }
                cairo_fill(cr);
                cairo_restore(cr);
            }
        }
        // The flash at the centre: a ring that opens and thins.
        if (t < 0.75) {
            cairo_arc(cr, cx, cy, (0.15 + t * 0.5) * sw * 0.5, 0, 2 * M_PI);
            shapes::setColour(cr, kind == Burst::Shards ? 0x0000FF : 0xFF0000);
            cairo_set_line_width(cr, std::max(1.0, 3 * (1 - t)));
            cairo_stroke(cr);
        }
        if (t < 0.3) {
            cairo_arc(cr, cx, cy, sw * 0.12 * (1 - t), 0, 2 * M_PI);
            shapes::setColour(cr, 0x00FF00);
            cairo_fill(cr);
        }
    }
    Image big = small.scaledNearest(5);
    if (big.width() == w && big.height() == h) return big;
    Image out(w, h);
    out.blit(big, (w - big.width()) / 2, (h - big.height()) / 2);
    return out;
}

std::vector<AtlasFrame> splashAtlas(Burst kind, int w, int h) {
    std::vector<AtlasFrame> frames;
    constexpr int kFrames = 6;
    for (int v = 0; v < 2; ++v)
        for (int f = 0; f < kFrames; ++f)
            frames.push_back({frameName(v ? "note splash 2" : "note splash 1", f),
                              splashFrame(kind, v, f, kFrames, w, h)});
    return frames;
}

}  // namespace

Image play::noteSkinSheet(const std::string& skin) {
    return skinSheet(skin == "normal" ? kNormal : skin == "hardcore" ? kHard : kFunky);
}

void addNotes(Generator& g) {
    const std::string base = "assets/shared/images/noteSkins/";
    struct Skin {
        std::string path;
        const Glyph* up;
    };
    for (const Skin& s :
         {Skin{base + "funky.png", &kFunky}, Skin{base + "normal.png", &kNormal},
          Skin{base + "hardcore/funky.png", &kHard}, Skin{base + "hardcore/normal.png", &kHard}}) {
        g.add("notes", s.path, [s](Output& out) {
            Image sheet = skinSheet(*s.up);
            out.writePng(s.path, sheet, 2);
            // As the game shows it: each lane's column through its palette (the resting row
            // is drawn as it is).
            Image look(68, 85);
            look.blit(sheet.crop(0, 0, 68, 17), 0, 0);
            for (int lane = 0; lane < 4; ++lane)
                look.blit(shaded(sheet.crop(lane * 17, 17, 17, 68), kLanePalettes[lane]), lane * 17, 17);
            out.preview(s.path + " (shaded)", look, 2);
        });
    }
    for (const std::string& p : {base + "funkyEnds.png", base + "normalEnds.png"})
        g.add("notes", p, [p](Output& out) { out.writePng(p, holdSheet(false), 4); });
    for (const std::string& p : {base + "hardcore/funkyEnds.png", base + "hardcore/normalEnds.png"})
        g.add("notes", p, [p](Output& out) { out.writePng(p, holdSheet(true), 4); });
    g.add("notes", base + "specialNotes.png",
          [p = base + "specialNotes.png"](Output& out) { out.writePng(p, specialSheet(), 2); });
    g.add("notes", base + "borinsDuo.png",
          [p = base + "borinsDuo.png"](Output& out) { out.writePng(p, duoSheet(), 2); });
    g.add("notes", base + "borinsDuoEnds.png",
          [p = base + "borinsDuoEnds.png"](Output& out) { out.writePng(p, duoHolds(), 4); });

    struct Normal {
        const char* path;
        double hue;
    };
    for (const Normal& n : {Normal{"assets/images/NOTE_assets.png", 0},
                            Normal{"assets/images/noteSkins/duo_NOTE_assets.png", 0.3},
                            Normal{"assets/images/noteSkins/ZOLT_Notes.png", 0.6}}) {
        g.add("notes", n.path, [n](Output& out) { writeAtlas(out, n.path, normalAtlas(n.hue), 0.3); });
    }

    struct Splash {
        const char* name;
        Burst kind;
        int w, h;
    };
    // The draw offsets the game uses for each texture centre these sizes on the receptor.
    for (const Splash& s :
         {Splash{"noteSplashes", Burst::Star, 255, 255}, Splash{"Zorble_break", Burst::Blocks, 145, 145},
          Splash{"QZwhite", Burst::Sparkle, 210, 180}, Splash{"hardcore", Burst::Shards, 255, 255}}) {
        std::string path = base + "splashes/" + s.name + ".png";
        g.add("notes", path,
              [path, s](Output& out) { writeAtlas(out, path, splashAtlas(s.kind, s.w, s.h), 0.5); });
    }
}

}  // namespace packgen
