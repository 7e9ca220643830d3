// The title, main menu, story menu, free play, options and credits pictures: smooth vector
// art (antialiased) in the game's own palette of dusk indigo, teal and ember.

#include <cmath>
#include <functional>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace shapes;

namespace {

// [SECTION] Scenery

struct Sky {
    // Colours are packed as 0xRRGGBB. The gradient is given the full picture height, so the hills
    // hide much of its horizon end.
    uint32_t top, horizon;
    // Painted in index order, so each layer covers the foot of the one behind it. Both hill loops
    // count to four, so a change of size here must be made there too.
    uint32_t layers[4];  // far to near
    uint32_t glow;       // sun or moon
    bool stars;
};

// A backdrop of layered hills that tiles horizontally over its width.
void landscape(cairo_t* cr, int w, int h, const Sky& sky, uint32_t seed, double glowX = 0.5) {
    // Fills the whole canvas first, so the picture has no clear pixels whatever the hills leave
    // uncovered.
    verticalGradient(cr, 0, 0, w, h, sky.top, sky.horizon);
    if (sky.stars)
        for (int i = 0; i < w / 6; ++i) {
            // The second hash argument picks a separate value per property, and the seed fixes
            // them all. Repeated calls with one seed therefore give the same sky, which the
            // animated scenes need to keep their scenery still from frame to frame.
            double x = hash01(i, 1, seed) * w, y = hash01(i, 2, seed) * h * 0.55;
            double a = 0.3 + 0.7 * hash01(i, 3, seed);
            // Stars fade towards the horizon. The divisor 0.6 is larger than the 0.55 that limits
            // y, so the factor stays positive: 1 at the top edge, about 0.08 for the lowest star.
            setColour(cr, 0xFFFFFF, a * (1 - y / (h * 0.6)));
            cairo_arc(cr, x, y, hash01(i, 4, seed) < 0.1 ? 1.6 : 0.9, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    // The glow: a disc with a soft halo.
    double gx = w * glowX, gy = h * 0.36, gr = h * 0.09;
    // The halo starts inside the disc's rim (0.8 of its radius) so that no gap shows between the
    // two. At height 720 the disc has radius 64.8 and the halo runs from about 52 to 259.
    cairo_pattern_t* halo = cairo_pattern_create_radial(gx, gy, gr * 0.8, gx, gy, gr * 4);
    cairo_pattern_add_color_stop_rgba(halo, 0, ((sky.glow >> 16) & 255) / 255.0,
                                      ((sky.glow >> 8) & 255) / 255.0, (sky.glow & 255) / 255.0, 0.45);
    cairo_pattern_add_color_stop_rgba(halo, 1, 0, 0, 0, 0);
    cairo_set_source(cr, halo);
    // Painting the whole surface is fine here: cairo pads a gradient with its last stop, which has
    // zero alpha, so the sky beyond the halo is unchanged.
    cairo_paint(cr);
    cairo_pattern_destroy(halo);
    setColour(cr, sky.glow);
    cairo_arc(cr, gx, gy, gr, 0, 2 * M_PI);
    cairo_fill(cr);
    for (int layer = 0; layer < 4; ++layer) {
        // Each nearer layer gets a larger base and a smaller amplitude. At height 720 the bases
        // are about 396, 475, 554 and 634, and the amplitudes about 158, 137, 115 and 94.
        double base = h * (0.55 + 0.11 * layer), amp = h * (0.22 - 0.03 * layer);
        double scale = 260.0 - 40 * layer;
        cairo_move_to(cr, 0, h);
        // The loop includes x = w so the outline reaches the right edge, which holds when w is a
        // multiple of 4, as 640 and 1280 are. Otherwise the last stretch would be a straight slope
        // to the bottom corner.
        for (int x = 0; x <= w; x += 4)
            cairo_line_to(cr, x, ridge(x, w, base, amp, scale, seed + layer * 17));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        setColour(cr, sky.layers[layer]);
        cairo_fill(cr);
        // Blocky outcrops on the nearer layers: our landmark, stepped mesas.
        if (layer >= 2)
            for (int i = 0; i < w / 300; ++i) {
                double x = hash01(i, layer, seed) * w;
                // Must use the same ridge arguments as the outline above, or the outcrop would
                // float over its hill or sink into it.
                double top = ridge(x, w, base, amp, scale, seed + layer * 17);
                // The offsets 9 and 5 give hash arguments 11 and 12 for the width, 7 and 8 for the
                // height, so the two sizes vary independently of each other and of the position.
                double bw = 30 + 50 * hash01(i, layer + 9, seed), bh = 20 + 40 * hash01(i, layer + 5, seed);
                setColour(cr, sky.layers[layer]);
                // The extra 4 pixels sink the block below the ridge line, hiding a seam where the
                // hill falls away from the block's centre.
                cairo_rectangle(cr, x - bw / 2, top - bh, bw, bh + 4);
                // The upper step is half as wide and overlaps the lower block, rising half of bh
                // above it. Both go into one path, and cairo's default winding rule keeps the
                // overlap solid.
                cairo_rectangle(cr, x - bw / 4, top - bh * 1.5, bw / 2, bh);
                cairo_fill(cr);
            }
    }
}

// Shared by the title, chapter 1 and the first free-play background. The panoramas hold their own
// copy of these values, so a palette change here doesn't reach them.
const Sky kDusk = {0x1B1638, 0xB5577A, {0x5A3B6E, 0x3F2C5C, 0x2A2048, 0x171330}, 0xFFD38A, false};
const Sky kNight = {0x060616, 0x22306A, {0x1E2852, 0x172042, 0x101733, 0x090D20}, 0xE8F0FF, true};

Image titleBackground(bool pre) {
    Image img(1280, 720);
    Canvas cr(img);
    landscape(cr, 1280, 720, pre ? kNight : kDusk, pre ? 5 : 9);
    if (!pre) {
        // Rays from the sun for the beat pulse to breathe with.
        for (int i = 0; i < 14; ++i) {
            // Fourteen wedges, each 0.1 radians wide, fan out from the sun, which landscape puts
            // at (640, 259). The length of 1400 exceeds the distance to the farthest corner, about
            // 788, so no ray ends inside the picture.
            double a = i * 2 * M_PI / 14;
            cairo_move_to(cr, 640, 260);
            cairo_line_to(cr, 640 + 1400 * std::cos(a - 0.05), 260 + 1400 * std::sin(a - 0.05));
            cairo_line_to(cr, 640 + 1400 * std::cos(a + 0.05), 260 + 1400 * std::sin(a + 0.05));
            cairo_close_path(cr);
        }
        // One fill for all the wedges, made after the landscape, so the rays lie faintly over the
        // hills as well as the sky.
        setColour(cr, 0xFFE2B0, 0.07);
        cairo_fill(cr);
    }
    return img;
}

// The frame over the title and story-menu art: the pictures fill the whole 1280 x 720 frame,
// and the overlay only darkens its top and bottom edges softly (with a warm bloom on the title).
Image aspectBars(bool bloom) {
    Image img(1280, 720);
    Canvas cr(img);
    constexpr double kShade = 110;
    for (int side = 0; side < 2; ++side) {
        // y0 is the picture's edge, where the shade is strongest, and y1 the inner end where it
        // vanishes: 0 to 110 at the top, 720 to 610 at the bottom. The bottom gradient runs
        // upwards, so the rectangle takes the smaller of the two as its top.
        double y0 = side ? 720 : 0, y1 = side ? 720 - kShade : kShade;
        cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
        cairo_pattern_add_color_stop_rgba(g, 0, 0, 0, 0, 0.55);
        cairo_pattern_add_color_stop_rgba(g, 1, 0, 0, 0, 0);
        cairo_rectangle(cr, 0, std::min(y0, y1), 1280, kShade);
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        if (bloom) {
            cairo_pattern_t* b = cairo_pattern_create_linear(0, y0, 0, y1);
            cairo_pattern_add_color_stop_rgba(b, 0, 1.0, 0.75, 0.5, 0.3);
            // Keeps the same warm colour at zero alpha, so the bloom changes in strength but not
            // in hue.
            cairo_pattern_add_color_stop_rgba(b, 1, 1.0, 0.75, 0.5, 0);
            cairo_rectangle(cr, 0, std::min(y0, y1), 1280, kShade);
            cairo_set_source(cr, b);
            cairo_fill(cr);
            cairo_pattern_destroy(b);
        }
    }
    return img;
}

// A horizontal band that tiles: the seam columns match because every noise wraps at w.
Image panorama(int index) {
    // Indexed directly by the caller's number, which must be 0 to 4.
    static const Sky kSkies[5] = {
        {0x3A6EA8, 0xF2C79A, {0x7F9BB8, 0x5F7E9C, 0x3F6076, 0x26404F}, 0xFFF1C8, false},
        {0x1B1638, 0xB5577A, {0x5A3B6E, 0x3F2C5C, 0x2A2048, 0x171330}, 0xFFD38A, false},
        {0x060616, 0x22306A, {0x1E2852, 0x172042, 0x101733, 0x090D20}, 0xE8F0FF, true},
        {0x2A0A0A, 0xC2452B, {0x7A2A1E, 0x5A1E18, 0x3E1412, 0x220A0A}, 0xFFB25A, false},
        {0x041416, 0x0F4A4E, {0x0E3A3E, 0x0A2C30, 0x072024, 0x041416}, 0x7CF0E0, true},
    };
    Image img(2048, 720);
    Canvas cr(img);
    const Sky& sky = kSkies[index];
    verticalGradient(cr, 0, 0, 2048, 720, sky.top, sky.horizon);
    if (sky.stars)
        for (int i = 0; i < 400; ++i) {
            double x = hash01(i, 1, index) * 2048, y = hash01(i, 2, index) * 400;
            setColour(cr, 0xFFFFFF, 0.3 + 0.6 * hash01(i, 3, index));
            // Rounding down to whole pixels keeps each 2x2 star a crisp square; fractional
            // positions would be blurred by the antialiasing.
            cairo_rectangle(cr, std::floor(x), std::floor(y), 2, 2);
            cairo_fill(cr);
        }
    for (int layer = 0; layer < 4; ++layer) {
        double base = 720 * (0.5 + 0.12 * layer), amp = 720 * (0.25 - 0.04 * layer);
        cairo_move_to(cr, 0, 720);
        // 2048 is a multiple of 4, so the last point falls exactly on x = w, where the wrapped
        // ridge meets its value at x = 0. A width or step that breaks this would leave a visible
        // seam.
        for (int x = 0; x <= 2048; x += 4)
            cairo_line_to(cr, x, ridge(x, 2048, base, amp, 256.0 - 48 * layer, index * 40 + layer));
        cairo_line_to(cr, 2048, 720);
        cairo_close_path(cr);
        setColour(cr, sky.layers[layer]);
        cairo_fill(cr);
    }
    return img;
}

// [SECTION] Logos and pictures

void blockLetters(cairo_t* cr, const Font& font, double size, double cx, double y, const std::string& text,
                  uint32_t top, uint32_t bottom, uint32_t outline, double outlineWidth, double depth) {
    TextSize s = measure(cr, font, size, text);
    // Subtracting the bearing centres the inked shape instead of the pen position. With width 700,
    // bearing 10 and cx 600 the pen starts at 240 and the ink spans 250 to 950.
    double x = cx - s.width / 2 - s.bearingX;
    // The extruded side, then the outline, then the face with a vertical gradient.
    for (int d = int(depth); d > 0; --d) {
        // Stacked copies, each one pixel lower and 0.6 further right, form the side. Depth is cut
        // to an integer: 14 gives 14 copies, the farthest at (8.4, 14), and anything below 1 gives
        // none.
        cairo_new_path(cr);
        textPath(cr, font, size, x + d * 0.6, y + d, text);
        setColour(cr, shade(bottom, 0.45));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    textPath(cr, font, size, x, y, text);
    setColour(cr, outline);
    // A stroke is centred on its path, so half of it falls inside the letter and is covered by the
    // face. Doubling the width leaves outlineWidth showing outside.
    cairo_set_line_width(cr, outlineWidth * 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Keeps the path, because the gradient fill below reuses it. The stroke has to come first or
    // it would eat into the face.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + s.bearingY, 0, y + s.bearingY + s.height);
    cairo_pattern_add_color_stop_rgb(g, 0, ((top >> 16) & 255) / 255.0, ((top >> 8) & 255) / 255.0,
                                     (top & 255) / 255.0);
    cairo_pattern_add_color_stop_rgb(g, 1, ((bottom >> 16) & 255) / 255.0, ((bottom >> 8) & 255) / 255.0,
                                     (bottom & 255) / 255.0);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

Image logo() {
    Image img(1200, 600);
    Canvas cr(img);
    Font bold(fontBold());
    // A tilted plate behind the word, with notes orbiting it.
    cairo_save(cr);
    cairo_translate(cr, 600, 300);
    // Turning after the move to the centre tilts the plate about its own middle by roughly 3.4
    // degrees. The restore then undoes both, so the words stay level.
    cairo_rotate(cr, -0.06);
    panel(cr, -520, -150, 1040, 300, 60, 0x2C2452, 0x151030, 0x0A0818, 10);
    cairo_restore(cr);
    blockLetters(cr, bold, 230, 600, 385, "PELLOX", 0xFFE59A, 0xF08A3C, 0x1A0F08, 10, 14);
    blockLetters(cr, bold, 64, 600, 150, "QUAVERLY", 0x9FF5E6, 0x3FB3A8, 0x08201E, 6, 5);
    for (int i = 0; i < 4; ++i) {
        // Gives (90, 110), (130, 470), (1040, 110) and (1090, 470): two notes on each side,
        // alternating between top and bottom.
        double x = i < 2 ? 90 + i * 40 : 1040 + (i - 2) * 50, y = i % 2 ? 470 : 110;
        setColour(cr, 0x0A0818);
        cairo_arc(cr, x, y, 26, 0, 2 * M_PI);
        cairo_fill(cr);
        setColour(cr, i % 2 ? 0x6FD1C4 : 0xFFB25A);
        cairo_arc(cr, x, y, 19, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_rectangle(cr, x + 13, y - 80, 7, 80);
        cairo_fill(cr);
    }
    return img;
}

Image wordmark() {
    Image img(800, 180);
    Canvas cr(img);
    Font bold(fontBold());
    blockLetters(cr, bold, 118, 400, 140, "TERRAVOX", 0xC8F2A0, 0x4E9E48, 0x0C1A08, 7, 9);
    return img;
}

// A little round-bodied singer with big eyes, its bounce given by t in 0..1.
void mob(cairo_t* cr, double cx, double ground, double size, uint32_t body, double t, double phase) {
    double b = std::sin((t + phase) * M_PI);
    // Widening and shortening by the same factor keeps width times height at 1.15 times size
    // squared, so the body seems soft, not resized. For size 280 it ranges from about 314 by 288
    // to 246 by 366.
    double squash = 1 + 0.12 * std::cos((t + phase) * 2 * M_PI);
    double w = size * squash, h = size * 1.15 / squash, lift = b * size * 0.18;
    double top = ground - h - lift;
    setColour(cr, 0x000000, 0.25);
    cairo_save(cr);
    cairo_translate(cr, cx, ground);
    // A unit circle under an uneven scale becomes a flat ellipse. Cairo's restore leaves the path
    // alone, so the shape survives to the fill, and the colour was set before the save, so it does
    // too. The shadow stays on the ground while the body moves.
    cairo_scale(cr, w * 0.55, size * 0.08);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
    panel(cr, cx - w / 2, top, w, h, w * 0.42, shade(body, 1.25), shade(body, 0.75), 0x0A0818, 6);
    for (int side = -1; side <= 1; side += 2) {
        // Eye spacing follows the squashed width, so the eyes spread as the body flattens, while
        // their radius depends on size alone and stays constant.
        double ex = cx + side * w * 0.18, ey = top + h * 0.36;
        setColour(cr, 0xFFFFFF);
        cairo_arc(cr, ex, ey, size * 0.11, 0, 2 * M_PI);
        cairo_fill(cr);
        setColour(cr, 0x14102A);
        cairo_arc(cr, ex + side * size * 0.02, ey + size * 0.02, size * 0.055, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    // A singing mouth that opens with the bounce.
    setColour(cr, 0x3A0A1A);
    cairo_save(cr);
    cairo_translate(cr, cx, top + h * 0.62);
    cairo_scale(cr, size * 0.12, size * (0.03 + 0.07 * b));
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_fill(cr);
}

std::vector<AtlasFrame> mobFrames(int count) {
    std::vector<AtlasFrame> frames;
    for (int f = 0; f < count; ++f) {
        Image img(1000, 560);
        Canvas cr(img);
        // Dividing by count keeps t below 1: 14 frames run from 0 to 13/14. The different phases
        // below put the three singers out of step.
        double t = double(f) / count;
        mob(cr, 230, 520, 230, 0x6FB35A, t, 0.0);
        mob(cr, 500, 530, 280, 0xC86A4A, t, 0.33);
        mob(cr, 770, 520, 230, 0x5A7FC8, t, 0.66);
        frames.push_back({frameName("mobs idle", f), std::move(img)});
    }
    return frames;
}

Image crewPicture(bool engine) {
    Image img(600, 250);
    Canvas cr(img);
    Font bold(fontBold());
    panel(cr, 6, 6, 588, 238, 36, 0x2C2452, 0x151030, 0x6FD1C4, 6);
    if (engine) {
        // A quill crossing a staff of five lines.
        for (int i = 0; i < 5; ++i) fillBox(cr, 60, 60 + i * 14, 480, 3, 0x6FD1C4, 0.5);
        // Two curves run from (120, 140) to (480, 40) and back along a lower line, enclosing the
        // feather. It is painted after the staff so that it lies over the lines.
        cairo_move_to(cr, 120, 140);
        cairo_curve_to(cr, 220, 40, 380, 30, 480, 40);
        cairo_curve_to(cr, 400, 80, 260, 120, 120, 140);
        setColour(cr, 0xFFE59A);
        cairo_fill(cr);
        centredText(cr, bold, 40, 300, 208, "QUILLEX ENGINE CREW", 0xFFFFFF, 0x0A0818, 4);
    } else {
        static const uint32_t kBodies[] = {0x6FB35A, 0xC86A4A, 0x5A7FC8, 0xD9B54A, 0xA65AC8};
        for (int i = 0; i < 5; ++i) mob(cr, 90 + i * 105, 170, 70, kBodies[i], 0.5, i * 0.2);
        centredText(cr, bold, 40, 300, 225, "THE CREW", 0xFFFFFF, 0x0A0818, 4);
    }
    return img;
}

// [SECTION] Story menu, free play

// A 640x360 chapter scene at time t (0..1 over the animation).
Image chapterScene(int chapter, double t) {
    // Every frame redraws the whole scene. Each chapter passes landscape a fixed seed, so the
    // hills hold still and movement comes from what is drawn afterwards with t.
    Image img(640, 360);
    Canvas cr(img);
    Font bold(fontBold());
    if (chapter == 0) {
        landscape(cr, 640, 360, kNight, 77);
        centredText(cr, bold, 46, 320, 120, "STORY", 0xFFE59A, 0x0A0818, 5);
        return img;
    }
    if (chapter == 1) {
        landscape(cr, 640, 360, kDusk, 101, 0.75);
        // A campfire whose flames flicker over the loop.
        double fx = 220, fy = 300;
        fillBox(cr, fx - 30, fy, 60, 8, 0x3A2414);
        for (int k = 0; k < 3; ++k) {
            // Flame heights swing between 22 and 58. The step of 2.1 radians is about a third of a
            // turn, so the three peak one after another, and a full sine over t makes the loop
            // join up.
            double h = 40 + 18 * std::sin(t * 2 * M_PI + k * 2.1);
            setColour(cr, k == 0 ? 0xF08A3C : (k == 1 ? 0xFFD38A : 0xD8473F), 0.9);
            // Each base is 22 pixels wide and the flames are 12 apart, so neighbours overlap. For
            // k = 0 the base spans 202 to 224 with the tip at x = 216; the fill closes the base
            // line.
            cairo_move_to(cr, fx - 18 + k * 12, fy);
            cairo_curve_to(cr, fx - 24 + k * 12, fy - h * 0.6, fx - 6 + k * 12, fy - h * 0.8, fx - 4 + k * 12,
                           fy - h);
            cairo_curve_to(cr, fx + 4 + k * 12, fy - h * 0.6, fx + 6 + k * 12, fy - h * 0.3, fx + 4 + k * 12,
                           fy);
            cairo_fill(cr);
        }
        mob(cr, 330, 305, 60, 0x5A7FC8, t, 0);
    } else if (chapter == 2) {
        static const Sky kEmber = {
            0x2A0A0A, 0xC2452B, {0x7A2A1E, 0x5A1E18, 0x3E1412, 0x220A0A}, 0xFFB25A, false};
        landscape(cr, 640, 360, kEmber, 202, 0.3);
        // A lava river that glows and dims.
        double glow = 0.6 + 0.4 * std::sin(t * 2 * M_PI);
        cairo_move_to(cr, 0, 330);
        cairo_curve_to(cr, 200, 300, 420, 350, 640, 320);
        cairo_line_to(cr, 640, 360);
        cairo_line_to(cr, 0, 360);
        cairo_close_path(cr);
        setColour(cr, mix(0xB8321E, 0xFFB25A, glow));
        cairo_fill(cr);
    } else {
        landscape(cr, 640, 360, kNight, 303);
        double a = 0.5 + 0.5 * std::sin(t * 2 * M_PI);
        // The veil dims the finished landscape; the question mark comes after it and so keeps its
        // full brightness.
        setColour(cr, 0x000000, 0.45);
        cairo_paint(cr);
        centredText(cr, bold, 120, 320, 230, "?", mix(0x6FD1C4, 0xFFFFFF, a), 0x0A0818, 6);
    }
    return img;
}

std::vector<AtlasFrame> sceneFrames(const std::string& prefix, int count,
                                    const std::function<Image(double)>& draw) {
    std::vector<AtlasFrame> frames;
    // Samples draw at f / count, so four frames get 0, 0.25, 0.5 and 0.75. Leaving out 1 avoids
    // showing the starting pose twice in a loop, and a count of 1 gives just t = 0.
    for (int f = 0; f < count; ++f) frames.push_back({frameName(prefix, f), draw(double(f) / count)});
    return frames;
}

Image freeplayBackground(int chapter, double t) {
    Image img(640, 360);
    Canvas cr(img);
    static const Sky kEmber = {0x2A0A0A, 0xC2452B, {0x7A2A1E, 0x5A1E18, 0x3E1412, 0x220A0A}, 0xFFB25A, false};
    landscape(cr, 640, 360, chapter == 1 ? kDusk : kEmber, 400 + chapter, 0.5);
    // A beat flash that fades over the animation.
    setColour(cr, 0xFFFFFF, 0.18 * (1 - t) * (1 - t));
    cairo_paint(cr);
    // Sound rings spreading from the centre.
    setColour(cr, chapter == 1 ? 0x6FD1C4 : 0xFFB25A, 0.5 * (1 - t));
    cairo_set_line_width(cr, 4);
    // Each frame holds one ring, growing from radius 40 towards 240 as its opacity falls from 0.5
    // towards 0.
    cairo_arc(cr, 320, 200, 40 + 200 * t, 0, 2 * M_PI);
    cairo_stroke(cr);
    return img;
}

// The jukebox sits where the disc drops (screen y 500, so 250 in this half-size frame); the
// rest of the full-width overlay is clear. Its lights run while it starts.
Image jukebox(int chapter, double t) {
    Image img(640, 360);
    Canvas cr(img);
    uint32_t wood = chapter == 1 ? 0x6B4C38 : 0x4A2430, trim = chapter == 1 ? 0xD9B54A : 0xFF7A3C;
    // Centres the cabinet (250 + 70 = 320) and stands it on the frame's bottom edge (240 + 120 =
    // 360).
    double x = 250, y = 240, w = 140, h = 120;
    panel(cr, x, y, w, h, 14, shade(wood, 1.2), shade(wood, 0.7), 0x120A08, 4);
    // The slot the disc drops into.
    fillBox(cr, x + 20, y + 8, w - 40, 10, 0x0A0606);
    fillBox(cr, x + 20, y + 18, w - 40, 2, trim);
    // Speaker grille and running lights.
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            setColour(cr, 0x1A1010);
            cairo_arc(cr, x + 30 + i * 20, y + 50 + j * 18, 5, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    for (int i = 0; i < 6; ++i) {
        // Lights every third lamp, so two of the six are on. At t = 0 these are lamps 0 and 3, at
        // 1/6 lamps 2 and 5, at 1/3 lamps 1 and 4: the lights run leftwards and go round twice
        // over the animation.
        bool on = int(t * 6 + i) % 3 == 0;
        setColour(cr, on ? trim : shade(trim, 0.4));
        cairo_arc(cr, x + 20 + i * 20, y + h - 12, 4, 0, 2 * M_PI);
        cairo_fill(cr);
    }
    return img;
}

Image disc(int index) {
    static const uint32_t kLabels[9] = {0x6FB35A, 0xC86A4A, 0xD9B54A, 0x2F8F86, 0xA65AC8,
                                        0xD8473F, 0xFF9A3C, 0x8FA3B8, 0xE07AA8};
    Image img(140, 140);
    Canvas cr(img);
    // An opaque sleeve (clicks are pixel-exact) with the record on it.
    fillBox(cr, 0, 0, 140, 140, shade(kLabels[index], 0.35));
    for (int i = 0; i < 140; i += 10) fillBox(cr, 0, i, 140, 5, shade(kLabels[index], 0.42));
    setColour(cr, 0x0C0C12);
    cairo_arc(cr, 70, 70, 64, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, 0x2A2A36);
    cairo_set_line_width(cr, 1.5);
    // Seven grooves at radii 22 to 58, between the label's edge at 20 and the record's at 64.
    for (int r = 22; r < 62; r += 6) {
        cairo_arc(cr, 70, 70, r, 0, 2 * M_PI);
        cairo_stroke(cr);
    }
    setColour(cr, 0xFFFFFF, 0.18);
    // With y pointing down these angles cover the upper left, ending near the top: a glint on the
    // vinyl. The width set next still applies, since cairo reads it when stroking.
    cairo_arc(cr, 70, 70, 58, -2.4, -1.6);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    setColour(cr, kLabels[index]);
    cairo_arc(cr, 70, 70, 20, 0, 2 * M_PI);
    cairo_fill(cr);
    setColour(cr, 0x0C0C12);
    cairo_arc(cr, 70, 70, 3, 0, 2 * M_PI);
    cairo_fill(cr);
    return img;
}

Image menuBackground() {
    Image img(1280, 720);
    Canvas cr(img);
    verticalGradient(cr, 0, 0, 1280, 720, 0x1E3C78, 0x4A7FD0);
    // Diagonal bands of lighter blue.
    for (int i = -8; i < 20; ++i) {
        // Bands 60 wide repeat every 120 and lean left by the full height, so they run at 45
        // degrees. Because of that lean the loop goes well past the right edge; otherwise the
        // lower right corner would stay bare.
        cairo_move_to(cr, i * 120, 0);
        cairo_line_to(cr, i * 120 + 60, 0);
        cairo_line_to(cr, i * 120 + 60 - 720, 720);
        cairo_line_to(cr, i * 120 - 720, 720);
        cairo_close_path(cr);
    }
    setColour(cr, 0xFFFFFF, 0.05);
    cairo_fill(cr);
    return img;
}

}  // namespace

void addMenuArt(Generator& g) {
    auto png = [&g](const std::string& path, std::function<Image()> draw, double preview = 0) {
        // The callback copies path, draw and preview, so it doesn't depend on this helper's
        // locals. The picture is drawn when the callback runs.
        g.add("menu art", path, [path, draw, preview](Output& out) { out.writePng(path, draw(), preview); });
    };
    png("assets/images/PreTitleBG.png", [] { return titleBackground(true); });
    png("assets/images/titleBG.png", [] { return titleBackground(false); });
    png("assets/shared/images/aspect bars/aspectBarsBloom.png", [] { return aspectBars(true); });
    png("assets/shared/images/aspect bars/aspectBars.png", [] { return aspectBars(false); });
    png("assets/images/quillex engine crew.png", [] { return crewPicture(true); });
    png("assets/images/crew.png", [] { return crewPicture(false); });
    png("assets/images/terravox.png", wordmark);
    png("assets/images/menuBGBlue.png", menuBackground);
    for (int i = 1; i <= 5; ++i)
        png("assets/images/panoramas/pano" + std::to_string(i) + ".png", [i] { return panorama(i - 1); });
    // One disc per free-play row: the two chapters' seven songs, then tutorial and pigomania.
    for (int i = 0; i < 9; ++i)
        png(
            "assets/shared/images/freeplay/discs/disc " + std::to_string(i) + ".png", [i] { return disc(i); },
            1);

    g.add("menu art", "assets/images/logoBumpin.png", [](Output& out) {
        std::vector<AtlasFrame> frames;
        frames.push_back({frameName("logo bumpin", 0), logo()});
        writeAtlas(out, "assets/images/logoBumpin.png", frames);
    });
    g.add("menu art", "assets/images/mobs.png", [](Output& out) {
        // At least 14 frames, or more if the entry's first animation asks for them. The entry must
        // list an animation, as index 0 is read unchecked.
        writeAtlas(out, "assets/images/mobs.png",
                   mobFrames(std::max(14, out.entry().animations[0].minFrames)));
    });
    for (int k = 0; k < 4; ++k) {
        std::string path = "assets/shared/images/story menu/chapt" + std::to_string(k) + ".png";
        g.add("menu art", path, [path, k](Output& out) {
            // Chapter 0 is a still, so it takes one frame and doesn't read the animation list; the
            // others take their frame count from the entry.
            int count = k == 0 ? 1 : out.entry().animations[0].minFrames;
            std::string prefix = k == 0 ? "chapt 0" : "chapt " + std::to_string(k) + " idle";
            writeAtlas(out, path, sceneFrames(prefix, count, [k](double t) { return chapterScene(k, t); }));
        });
    }
    for (int c = 1; c <= 2; ++c) {
        std::string n = std::to_string(c);
        std::string bg = "assets/shared/images/freeplay/background/freeplay chapt " + n + ".png";
        // Captures by value, since bg, c and n belong to this pass of the loop.
        g.add("menu art", bg, [bg, c, n](Output& out) {
            writeAtlas(out, bg,
                       sceneFrames("freeplay chapt " + n + " idle", out.entry().animations[0].minFrames,
                                   [c](double t) { return freeplayBackground(c, t); }));
        });
        std::string jb = "assets/shared/images/freeplay/jukebox/jukebox chapt " + n + ".png";
        g.add("menu art", jb, [jb, c, n](Output& out) {
            writeAtlas(out, jb,
                       sceneFrames("jukebox chapt " + n + " START", out.entry().animations[0].minFrames,
                                   [c](double t) { return jukebox(c, t); }));
        });
    }
}

}  // namespace packgen
