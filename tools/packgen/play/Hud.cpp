// The play screen's HUD: the classic health bar, the hotbar with its items and selection,
// the experience bar, hearts, status icons, the song-position bars, the letterbox bars, the
// countdown words, the combo badge, the "press space" prompt, particles, and the chart
// editor's snap marker. Pixel pieces are drawn at 1:1 with antialiasing off (the game
// scales them up whole).

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/play/PlayArt.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace play;
using shapes::setColour;

namespace {

// [SECTION] Pixel helpers

void px(cairo_t* cr, double x, double y, double w, double h, uint32_t c, double a = 1) {
    // The fill consumes the current path, so consecutive calls stay independent. A path left
    // pending by the caller would be filled along with the rectangle, in this colour.
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c, a);
    cairo_fill(cr);
}

Image pixelArt(int w, int h, const std::function<void(cairo_t*)>& draw) {
    // The image is exactly the art's size, and `draw` works in whole-pixel coordinates from the
    // top left. Fractional values would be snapped to pixels rather than blended, so callers round
    // first.
    Image img(w, h);
    Canvas cr(img, false);
    draw(cr);
    return img;
}

// Glyph pictures with a palette: shorter than drawing each by rectangles.
Image fromGlyph(const Glyph& g, const std::map<char, uint32_t>& palette) {
    // The width comes from the first row alone, so a glyph needs at least one row and all its rows
    // must be equally long.
    Image img(int(g[0].size()), int(g.size()));
    paintGlyph(img, 0, 0, g, palette);
    return img;
}

// [SECTION] Health bar (classic)

Image healthBarBack() {
    Image img(400, 20);
    Canvas cr(img);
    // Same size and corner radius as the front piece, so the two outlines coincide when stacked.
    shapes::roundedBox(cr, 0, 0, 400, 20, 5);
    setColour(cr, 0x000000);
    cairo_fill(cr);
    return img;
}

// Drawn over the bar with multiply: white keeps the bar's colour, greys shade it, the dark
// rim frames it.
Image healthBarFront() {
    Image img(400, 20);
    Canvas cr(img);
    shapes::roundedBox(cr, 0, 0, 400, 20, 5);
    setColour(cr, 0x14101E);
    cairo_fill(cr);
    // The inner window leaves a 4-pixel rim on each side: 400 - 8 = 392 wide, 20 - 8 = 12 high.
    // The gradient runs over that same height, from y = 4 to 16, and stays pure white for its
    // first 45%, so the colour below is unchanged down to about y = 9.4 and darkens from there.
    cairo_rectangle(cr, 4, 4, 392, 12);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 4, 0, 16);
    cairo_pattern_add_color_stop_rgb(g, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 0.45, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.7, 0.7, 0.76);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Notches every tenth of the bar.
    for (int i = 1; i < 10; ++i) px(cr, 4 + i * 39.2 - 0.5, 4, 1, 12, 0xC8C8D0);
    return img;
}

// [SECTION] Experience bar, hotbar, selection

Image xpBar(bool full) {
    // Both variants share one geometry and differ in colours alone, so a cropped full bar lines up
    // over the empty one.
    return pixelArt(90, 5, [full](cairo_t* cr) {
        px(cr, 0, 0, 90, 5, 0x101A0C);
        px(cr, 1, 1, 88, 3, full ? 0x6FD83A : 0x2E3C26);
        px(cr, 1, 1, 88, 1, full ? 0xB6FF7A : 0x3E4E34);
        // Ticks fall at x = 9, 18 ... 81, nine in all, splitting the bar into ten steps. They are
        // drawn last so that they cut through the highlight row too.
        for (int x = 9; x < 90; x += 9) px(cr, x, 1, 1, 3, full ? 0x3E7A22 : 0x1A2414);
    });
}

Image hotbar() {
    return pixelArt(62, 22, [](cairo_t* cr) {
        px(cr, 0, 0, 62, 22, 0x17151C);
        px(cr, 1, 1, 60, 20, 0x3B3946);
        px(cr, 1, 1, 60, 1, 0x5C5A6A);
        // Slots repeat every 20 pixels, and each x is the left edge of a 16 x 16 cell whose top is
        // y = 3. The rectangles are nested, each covering the middle of the one before, so their
        // order makes the bevel: dark surround, mid edge, light face, then a bright line at the
        // bottom.
        for (int x : {3, 23, 43}) {
            px(cr, x - 1, 2, 18, 18, 0x201E28);
            px(cr, x, 3, 16, 16, 0x6E6C7E);
            px(cr, x + 1, 4, 14, 14, 0x8A889A);
            px(cr, x + 1, 17, 15, 1, 0xA4A2B4);
        }
    });
}

Image selection() {
    return pixelArt(24, 24, [](cairo_t* cr) {
        px(cr, 0, 0, 24, 24, 0x0E0C12);
        // Successive fills leave a 1-pixel dark rim, a 2-pixel light ring and a 1-pixel dark inner
        // line around the hole cut next.
        px(cr, 1, 1, 22, 22, 0xF4F4FA);
        px(cr, 3, 3, 18, 18, 0x0E0C12);
        // Painting with a transparent colour would change nothing under the normal operator, so
        // CLEAR is needed to erase the middle. The 16 x 16 hole starts at (4, 4): placed at (-1,
        // -1) relative to the hotbar, it frames the first slot's cell at (3, 3). The operator must
        // go back to OVER before the next `px`, which would otherwise erase as well.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_rectangle(cr, 4, 4, 16, 16);
        cairo_fill(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        px(cr, 1, 1, 22, 1, 0xFFFFFF);
    });
}

// [SECTION] Items, 16 x 16

Image item(const Glyph& g, std::map<char, uint32_t> palette) {
    // The palette is taken by value so the shared outline colour can be added here; it replaces
    // any 'k' a caller passes. Glyph colours carry alpha in the top byte, unlike the plain RGB
    // values given to `px`.
    palette['k'] = 0xFF14101C;
    return fromGlyph(g, palette);
}

Image mic(bool golden) {
    static const Glyph g = {
        "................", "..........kkk...", ".........kaaak..", "........kabaaak.",
        "........kaaaaak.", "........kaaaaak.", ".........kaaak..", "........kcckk...",
        ".......kcdk.....", "......kcdk......", ".....kcdk.......", "....kcdk........",
        "...kcdk.........", "..kcdk..........", "..kkk...........", "................",
    };
    // One glyph serves both versions: 'a' is the head, 'b' its glint, 'c' and 'd' the light and
    // dark sides of the handle. Changing the shape changes both files.
    if (golden) return item(g, {{'a', 0xFFF2C94C}, {'b', 0xFFFFF4C0}, {'c', 0xFFD8A020}, {'d', 0xFF9A6A10}});
    return item(g, {{'a', 0xFFB8C2CE}, {'b', 0xFFFFFFFF}, {'c', 0xFF4A5060}, {'d', 0xFF2A2E38}});
}

Image stick() {
    static const Glyph g = {
        "................", "............kk..", "...........kabk.", "..........kabk..",
        ".........kabk...", "........kabk....", ".......kabk.....", "......kabk......",
        ".....kabk.......", "....kabk........", "...kabk.........", "..kabk..........",
        "..kbk...........", "...k............", "................", "................",
    };
    return item(g, {{'a', 0xFFA07440}, {'b', 0xFF6A4A26}});
}

Image shield() {
    static const Glyph g = {
        "................", "..kkkkkkkkkkkk..", "..kiaaaaaaaaik..", "..kaabaaaabaak..",
        "..kaaaaiiaaaak..", "..kaaaaiiaaaak..", "..kiiiiiiiiiik..", "..kiiiiiiiiiik..",
        "..kaaaaiiaaaak..", "..kaaaaiiaaaak..", "...kaaaiiaaak...", "...kbaaiiaabk...",
        "....kaaiiaak....", ".....kaiiak.....", "......kkkk......", "................",
    };
    // 'i' draws the metal cross and the two upper corner studs, 'a' the boards, and 'b' a few
    // lighter spots on the wood.
    return item(g, {{'a', 0xFF8A5A30}, {'b', 0xFFB07A48}, {'i', 0xFFB0B8C4}});
}

Image snowball() {
    static const Glyph g = {
        "................", "................", "................", "......kkkk......",
        "....kkaaaakk....", "...kaabaaaaak...", "...kabbaaaaak...", "..kaaaaaaaacak..",
        "..kaaaaaaaacak..", "..kaaaacaaacck..", "...kaaaaaacck...", "...kcaaaaccck...",
        "....kkccckkk....", "......kkkk......", "................", "................",
    };
    // 'c' sits mostly along the lower right, which gives the ball its shading; 'b' is the glint at
    // the upper left.
    return item(g, {{'a', 0xFFF4F8FF}, {'b', 0xFFFFFFFF}, {'c', 0xFFB8CCE8}});
}

// A round bottle; `liquid` 0 leaves it empty.
Image bottle(uint32_t liquid) {
    static const Glyph g = {
        "................", "......kkkk......", "......kwwk......", ".......kk.......",
        "......kggk......", "......kggk......", ".....kggggk.....", "....kgllllgk....",
        "...kgllllllgk...", "...kllhlllllk...", "...kllhlllllk...", "...kllllllllk...",
        "...klllllllgk...", "....kllllllk....", ".....kkkkkk.....", "................",
    };
    // Zero is the marker for no liquid, so pure black cannot be asked for as a colour. The 'l'
    // pixels stay but take alpha 0x40, about a quarter opaque, and read as tinted glass.
    if (!liquid) return item(g, {{'w', 0xFF9A6A40}, {'g', 0xFFD8ECF4}, {'l', 0x40C8E0F0}, {'h', 0xFFFFFFFF}});
    // `liquid` is plain RGB, so full alpha is added here. The highlight is mixed from the liquid
    // towards white, which keeps it matching whatever colour is passed.
    return item(g, {{'w', 0xFF9A6A40},
                    {'g', 0xFFD8ECF4},
                    {'l', 0xFF000000 | liquid},
                    {'h', 0xFF000000 | shapes::mix(liquid, 0xFFFFFF, 0.6)}});
}

// [SECTION] Status icons, 18 x 18

Image statusIcon(const std::string& kind) {
    return pixelArt(18, 18, [&](cairo_t* cr) {
        // The two translucent boxes overlap, so the inside ends up denser than the rim: 1 - 0.25 x
        // 0.25 = about 0.94 opaque against 0.75 for the outer pixel line.
        px(cr, 0, 0, 18, 18, 0x14101C, 0.75);
        px(cr, 1, 1, 16, 16, 0x2E2A3A, 0.75);
        auto heart = [&](uint32_t c, uint32_t light) {
            static const Glyph h = {"..kk..kk..", ".kaak.kaak", "kabaakaaak", "kaaaaaaaak",
                                    ".kaaaaaak.", "..kaaaak..", "...kaak...", "....kk...."};
            // `paintGlyph` writes into an Image, not a cairo context, so the heart is built on its
            // own small image and then composited. It is painted while that image is still in
            // scope; the next `px` call sets a new source. At (4, 5) the 10-pixel glyph has 4
            // pixels free on either side.
            Image img(10, 8);
            paintGlyph(img, 0, 0, h, {{'k', 0xFF14101C}, {'a', 0xFF000000 | c}, {'b', 0xFF000000 | light}});
            cairo_set_source_surface(cr, img.surface(), 4, 5);
            cairo_paint(cr);
        };
        if (kind == "regeneration") {
            heart(0xF05A8A, 0xFFC0D8);
            // The two strips cross at (13, 3) to make a small plus sign, overlapping the heart's
            // upper right.
            px(cr, 13, 2, 1, 3, 0xFFFFFF);
            px(cr, 12, 3, 3, 1, 0xFFFFFF);
        } else if (kind == "poison") {
            static const Glyph d = {"....kk....", "...kaak...", "...kaak...", "..kaaaak..", ".kabaaaak.",
                                    ".kabaaaak.", "kaaaaaaaak", "kaakaakaak", ".kaaaaaak.", "..kkkkkk.."};
            Image img(10, 10);
            paintGlyph(img, 0, 0, d, {{'k', 0xFF10200C}, {'a', 0xFF62D64E}, {'b', 0xFFD8FFB8}});
            cairo_set_source_surface(cr, img.surface(), 4, 4);
            cairo_paint(cr);
        } else {
            // Any kind other than the two named above ends here, which is how "wither" gets its
            // picture; a misspelt kind would too. The two single pixels are eyes, placed evenly
            // about the heart's middle.
            heart(0x2A2830, 0x6A6A78);
            px(cr, 7, 8, 1, 1, 0xB070FF);
            px(cr, 10, 8, 1, 1, 0xB070FF);
        }
    });
}

// [SECTION] Hearts: 9 frames of 9 x 9 in a row

// The heart's shape, a half, and its outline; frames 0 empty, 1 full, 2 half, 3-8 lit.
Image heartRow(uint32_t fill, uint32_t shine, uint32_t empty, bool hard) {
    // The painting loop reads exactly 9 x 9 characters, so both glyphs must keep that size. They
    // differ in the top row alone, where the hardcore outline is notched.
    static const Glyph shape = {".kk...kk.", "kaak.kaak", "kaaakaaak", "kaaaaaaak", ".kaaaaak.",
                                "..kaaak..", "...kak...", "....k....", "........."};
    static const Glyph hardShape = {"k.k...k.k", "kaak.kaak", "kaaakaaak", "kaaaaaaak", ".kaaaaak.",
                                    "..kaaak..", "...kak...", "....k....", "........."};
    const Glyph& g = hard ? hardShape : shape;
    Image row(81, 9);
    auto paint = [&](int frame, uint32_t ink, uint32_t left, uint32_t right) {
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 9; ++x) {
                char c = g[y][x];
                if (c == '.') continue;
                // Column 4, the centre, counts as left, so a half heart fills five columns and
                // leaves four. The shine goes on one pixel per lobe, at x = 1 and x = 6 of row 1,
                // and is skipped where the half has the empty colour: frame 2 shines at x = 1 but
                // not at x = 6. That test compares colours, so `fill` must differ from `empty`.
                uint32_t v = c == 'k' ? ink : (x <= 4 ? left : right);
                // A shine pixel on filled halves.
                if (c == 'a' && y == 1 && (x == 1 || x == 6) && v != empty) v = shine;
                row.setPixel(frame * 9 + x, y, 0xFF000000 | v);
            }
    };
    // These are the two outline colours: frames 3 to 6 use the white one, the others the dark one.
    // Frame positions in the row are what tell the states apart, so reordering the calls' indices
    // changes what the sheet means.
    const uint32_t ink = 0x14101C, lit = 0xFFFFFF;
    paint(0, ink, empty, empty);
    paint(1, ink, fill, fill);
    paint(2, ink, fill, empty);
    paint(3, lit, empty, empty);                            // empty, lit
    paint(4, lit, fill, fill);                              // full, lit
    paint(5, lit, fill, empty);                             // half, lit
    paint(6, lit, fill, shapes::mix(fill, 0xFFFFFF, 0.7));  // half, the lost half fading
    paint(7, ink, shapes::mix(fill, 0xFFFFFF, 0.75), shapes::mix(fill, 0xFFFFFF, 0.75));  // full, losing
    paint(8, ink, shapes::mix(fill, 0xFFFFFF, 0.75), empty);                              // half, losing
    return row;
}

// [SECTION] Song-position bars, 182 x 5

Image bossBar(uint32_t colour, bool full) {
    return pixelArt(182, 5, [&](cairo_t* cr) {
        // The empty bar is a shaded form of the same colour, and the highlight and ticks below
        // derive from `c`, so one colour defines both pictures.
        uint32_t c = full ? colour : shapes::shade(colour, 0.35);
        px(cr, 0, 0, 182, 5, 0x0E0C12);
        px(cr, 1, 1, 180, 3, c);
        px(cr, 1, 1, 180, 1, shapes::mix(c, 0xFFFFFF, full ? 0.45 : 0.15));
        // Ticks sit on the bottom inner row at x = 1, 21 ... 161, which marks nine segments of 20
        // pixels across the 180-pixel inside.
        for (int x = 1; x < 181; x += 20) px(cr, x, 3, 1, 1, shapes::shade(c, 0.7));
    });
}

// [SECTION] Countdown words

Image countdownWord(const std::string& word, uint32_t top, uint32_t bottom) {
    Image img(600, 260);
    Canvas cr(img);
    shapes::Font bold(shapes::fontBold());
    // Longer words get a smaller face to fit the 600-pixel canvas: "READY?" has 6 characters and
    // takes 150, while "SET" and "GO!" take 190.
    double size = word.size() > 4 ? 150 : 190;
    shapes::TextSize s = shapes::measure(cr, bold, size, word);
    // Centres the visible ink, not the text origin, hence the bearings. With a width of 400 and a
    // left bearing of 10, x = 300 - 200 - 10 = 90, so the ink spans 100 to 500.
    double x = 300 - s.width / 2 - s.bearingX, y = 130 - s.height / 2 - s.bearingY;
    // Extruded depth, a thick outline, then the face with a gradient.
    for (int d = 12; d > 0; d -= 2) {
        // Six copies step back towards the face, from an offset of (6, 12) at d = 12 to (1, 2) at
        // d = 2, and merge into a slanted side. The new path makes sure each copy starts from
        // nothing.
        cairo_new_path(cr);
        shapes::textPath(cr, bold, size, x + d * 0.5, y + d, word);
        setColour(cr, shapes::shade(bottom, 0.4));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    shapes::textPath(cr, bold, size, x, y, word);
    setColour(cr, 0x140E22);
    cairo_set_line_width(cr, 18);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // The stroke is centred on the contour, so 9 of its 18 pixels lie inside the letters. Keeping
    // the path lets the face be filled on top, which hides that inner half and leaves the outer
    // one as the outline.
    cairo_stroke_preserve(cr);
    // The gradient spans the measured ink, from its top edge to its bottom edge, so both end
    // colours are reached whatever the word or size.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y + s.bearingY, 0, y + s.bearingY + s.height);
    auto stop = [&](double at, uint32_t c) {
        cairo_pattern_add_color_stop_rgb(g, at, ((c >> 16) & 255) / 255.0, ((c >> 8) & 255) / 255.0,
                                         (c & 255) / 255.0);
    };
    stop(0, top);
    stop(1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    return img;
}

// [SECTION] Combo badge and the press-space prompt

// The badge bursts in near the top of the screen, holds, and settles. The frame is the
// screen's size: the game puts the sprite at (0, 0).
std::vector<AtlasFrame> comboFrames() {
    std::vector<AtlasFrame> frames;
    shapes::Font bold(shapes::fontBold());
    constexpr int kFrames = 18;
    for (int f = 0; f < kFrames; ++f) {
        Image img(1280, 720);
        {
            // The inner block ends the canvas before the image is moved into the list, so no
            // drawing context outlives the image it draws on.
            Canvas cr(img);
            // Dividing by kFrames - 1 makes the last frame land exactly on t = 1.
            double t = double(f) / (kFrames - 1);
            // Pops past full size, then eases back; fades at the end.
            double s = t < 0.25 ? 0.4 + 0.8 * (t / 0.25) : 1.2 - 0.2 * std::min(1.0, (t - 0.25) / 0.3);
            // Fading begins with frame 14, at about 0.88, and frame 16 is down to about 0.29.
            // Frame 17 falls under the threshold below and stays blank, but is still added, so the
            // numbering runs through all 18.
            double a = t > 0.8 ? 1 - (t - 0.8) / 0.2 : 1;
            if (a > 0.02) {
                // Everything is drawn at full strength into a group, and the fade is applied once
                // to the result. Fading each piece separately would let the rays show through the
                // panel. Popping the group also restores the transform set inside it.
                cairo_push_group(cr);
                // Moving the origin to the badge's centre first makes the scale and tilt act
                // around that point, horizontally mid-screen. The coordinates below are relative
                // to it.
                cairo_translate(cr, 640, 230);
                cairo_scale(cr, s, s);
                cairo_rotate(cr, -0.06);
                // Rays behind.
                for (int i = 0; i < 12; ++i) {
                    // Twelve thin triangles stand 30 degrees apart, with tips alternating between
                    // 170 and 190. Tip heights are squashed to 0.6, giving a wide oval: a 190 ray
                    // pointing straight up reaches 114, still clear of the panel's half height of
                    // 52. The `t` term turns the rays slowly from frame to frame. They gather in
                    // one path and are filled together after the loop.
                    double r0 = 60, r1 = 170 + 20 * (i % 2);
                    double ang = i * M_PI / 6 + t * 0.6;
                    cairo_move_to(cr, r0 * std::cos(ang - 0.12), r0 * std::sin(ang - 0.12));
                    cairo_line_to(cr, r1 * std::cos(ang), r1 * std::sin(ang) * 0.6);
                    cairo_line_to(cr, r0 * std::cos(ang + 0.12), r0 * std::sin(ang + 0.12));
                    cairo_close_path(cr);
                }
                setColour(cr, 0xFFD95A, 0.5);
                cairo_fill(cr);
                shapes::panel(cr, -190, -52, 380, 104, 26, 0x3A2A6A, 0x1A1238, 0x0A0618, 7);
                shapes::centredText(cr, bold, 50, 0, -2, "AWESOME", 0xFFE27A, 0x1A0E06, 5);
                shapes::centredText(cr, bold, 34, 0, 38, "COMBO!", 0x7FF0E0, 0x06201C, 4);
                cairo_pop_group_to_source(cr);
                cairo_paint_with_alpha(cr, a);
            }
        }
        frames.push_back({frameName("awesome combo idle", f), std::move(img)});
    }
    return frames;
}

// A keyboard space bar with its label, 64 x 24, pixel art.
Image spaceKey(bool down, bool lit) {
    return pixelArt(64, 24, [&](cairo_t* cr) {
        // Pressing moves the cap and its label down 3 pixels while the base stays put. The side
        // wall showing under the cap shrinks from 4 rows (19 to 22) to a single one (22), which
        // makes the travel visible.
        int sink = down ? 3 : 0;
        uint32_t face = lit ? 0xF4F2FF : 0xCFCBE0, side = 0x7A7690;
        px(cr, 0, 4, 64, 20, 0x100C18);
        px(cr, 1, 5, 62, 18, side);
        px(cr, 1, 1 + sink, 62, 18, 0x100C18);
        px(cr, 2, 2 + sink, 60, 16, face);
        px(cr, 2, 2 + sink, 60, 1, 0xFFFFFF);
        // "SPACE" in a 3 x 5 pixel hand.
        static const char* kLetters[5][5] = {
            {"###", "#..", "###", "..#", "###"},  // S
            {"##.", "#.#", "##.", "#..", "#.."},  // P
            {".#.", "#.#", "###", "#.#", "#.#"},  // A
            {".##", "#..", "#..", "#..", ".##"},  // C
            {"###", "#..", "##.", "#..", "###"},  // E
        };
        // The table is indexed by letter, row, column. Letters are 3 wide on a 5-pixel pitch, so
        // the label covers x = 21 to 43, and it adds `sink` to move with the face.
        for (int l = 0; l < 5; ++l)
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 3; ++x)
                    if (kLetters[l][y][x] == '#') px(cr, 21 + l * 5 + x, 7 + sink + y, 1, 1, 0x2A2440);
    });
}

std::vector<AtlasFrame> pressSpaceFrames() {
    std::vector<AtlasFrame> frames;
    // The idle set alternates lit and unlit, starting lit, with the key up throughout.
    for (int f = 0; f < 4; ++f) frames.push_back({frameName("PRESS SPACE", f), spaceKey(false, f % 2 == 0)});
    // The pressed set goes down and lit, down and unlit, then up and unlit. Its final picture
    // equals an unlit idle frame, so the key ends at rest.
    for (int f = 0; f < 3; ++f) frames.push_back({frameName("SPACE PRESSED", f), spaceKey(f < 2, f == 0)});
    return frames;
}

// [SECTION] Particles, 8 frames of 8 x 8

// Potion particles are tinted by the game: drawn in white and greys, a swirl that shrinks.
Image potionParticles() {
    return pixelArt(64, 8, [](cairo_t* cr) {
        for (int f = 0; f < 8; ++f) {
            // The rounded arm length runs 4, 3, 3, 2, 2, 2, 1, 1 over the frames. At 4 the cross
            // spans the full 8 pixels of its cell, so a larger start would spill into the
            // neighbouring frame; at 1 it is a 2 x 2 dot.
            double s = 3.5 - f * 0.4;
            int x = f * 8;
            uint32_t c = f < 5 ? 0xFFFFFF : 0xC8C8C8;
            px(cr, x + 4 - std::round(s), 4 - 1, std::round(s) * 2, 2, c);
            px(cr, x + 4 - 1, 4 - std::round(s), 2, std::round(s) * 2, c);
            if (f < 3) px(cr, x + 3, 3, 2, 2, 0xE0E0E0);
        }
    });
}

Image genericParticles() {
    return pixelArt(64, 8, [](cairo_t* cr) {
        static const uint32_t kC[8] = {0xFFF4B0, 0xFFE070, 0xFFB040, 0xF07A30,
                                       0xC04A2A, 0x8A3A2A, 0x5A2E2E, 0x3A2A2E};
        for (int f = 0; f < 8; ++f) {
            // Integer division gives sizes 6, 6, 5, 4, 4, 3, 2, 2. Odd sizes cannot be centred in
            // 8 pixels and sit half a pixel towards the top left: size 5 starts at offset 1,
            // leaving 2 after it.
            int s = std::max(1, 6 - f * 2 / 3);
            px(cr, f * 8 + (8 - s) / 2, (8 - s) / 2, s, s, kC[f]);
        }
    });
}

// [SECTION] Chart editor snap marker: one frame per snap, coloured from coarse to fine.

std::vector<AtlasFrame> chartQuant() {
    // The loop bound must match this table's length, and a colour's position becomes its frame
    // number.
    static const uint32_t kSnap[11] = {0xF9393F, 0x3F7BF9, 0xB04AE0, 0xF0D040, 0xF07AC8, 0xF0A030,
                                       0x40E0E0, 0x60E040, 0xE8E8F0, 0x9A9AB0, 0x5A5A70};
    std::vector<AtlasFrame> frames;
    for (int i = 0; i < 11; ++i) {
        Image img(40, 40);
        {
            Canvas cr(img);
            // An arrowhead pointing right, with its back edge notched in to x = 12. The 5-pixel
            // stroke adds 2.5 pixels outside the path, which still fits the 40-pixel frame; the
            // fill then covers the stroke's inner half.
            cairo_move_to(cr, 4, 6);
            cairo_line_to(cr, 36, 20);
            cairo_line_to(cr, 4, 34);
            cairo_line_to(cr, 12, 20);
            cairo_close_path(cr);
            setColour(cr, 0x14101C);
            cairo_set_line_width(cr, 5);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            setColour(cr, kSnap[i]);
            cairo_fill(cr);
        }
        frames.push_back({frameName("chart_quant", i), std::move(img)});
    }
    return frames;
}

}  // namespace

void addHud(Generator& g) {
    // Registers a drawing job instead of drawing at once: the image is made when the generator
    // invokes the callback with an Output. Path, function and preview are captured by value so the
    // stored callback does not depend on this function's locals.
    auto png = [&g](const std::string& path, std::function<Image()> draw, double preview = 0) {
        g.add("hud", path, [path, draw, preview](Output& out) { out.writePng(path, draw(), preview); });
    };
    png("assets/images/healthBarBG_short.png", healthBarBack);
    png("assets/images/healthBar_short.png", healthBarFront);
    png(
        "assets/images/hudTerravox/XPBarEmpty.png", [] { return xpBar(false); }, 3);
    png(
        "assets/images/hudTerravox/XPBarFullColored.png", [] { return xpBar(true); }, 3);
    png("assets/images/hudTerravox/hotbar.png", hotbar, 3);
    png("assets/images/hudTerravox/select.png", selection, 3);
    const std::string items = "assets/images/hudTerravox/items/";
    png(
        items + "mic.png", [] { return mic(false); }, 4);
    png(
        items + "golden_mic.png", [] { return mic(true); }, 4);
    png(items + "stick.png", stick, 4);
    png(items + "sheild.png", shield, 4);
    png(items + "snowball.png", snowball, 4);
    png(
        items + "regen_potion.png", [] { return bottle(0xF05A8A); }, 4);
    png(
        "assets/shared/images/hudTerravox/items/bottle.png", [] { return bottle(0); }, 4);
    // Each name serves as both the file name and the `kind` given to `statusIcon`. Capturing the
    // bare pointer is fine because it refers to a string literal, which lasts for the whole
    // program.
    for (const char* s : {"regeneration", "poison", "wither"})
        png(
            std::string("assets/images/hudTerravox/") + s + ".png", [s] { return statusIcon(s); }, 4);
    struct Hearts {
        const char* style;
        uint32_t fill, shine, empty;
    };
    // Three styles, each plain and hardcore, give six sheets. `h` refers to an element of a
    // temporary list that is gone after the loop, so the callback must capture a copy.
    for (const Hearts& h :
         {Hearts{"normal", 0xE8343E, 0xFFB0B0, 0x3A2A32}, Hearts{"poison", 0x8AB82A, 0xE0FF90, 0x2E3A22},
          Hearts{"wither", 0x2A2830, 0x8A8A98, 0x1A181E}})
        for (bool hard : {false, true}) {
            std::string path = std::string("assets/shared/images/hudTerravox/hearts/") +
                               (hard ? "hardcore/" : "") + h.style + ".png";
            png(
                path, [h, hard] { return heartRow(h.fill, h.shine, h.empty, hard); }, 4);
        }
    struct Bar {
        const char* name;
        uint32_t colour;
    };
    // Nine colours, each as an empty and a full bar, give 18 files. As with the hearts, `b` is
    // captured by copy because the list does not outlive the loop.
    for (const Bar& b : {Bar{"blue", 0x3FA8F0}, Bar{"orange", 0xF08A2A}, Bar{"gfpink", 0xF07ACA},
                         Bar{"pink", 0xE85A9A}, Bar{"darkgreen", 0x3A7A2A}, Bar{"gray", 0x8A9090},
                         Bar{"yellow", 0xF0D040}, Bar{"white", 0xF0F0F4}, Bar{"green", 0x5AD84A}})
        for (bool full : {false, true}) {
            std::string path = std::string("assets/shared/images/bossbars/") + b.name +
                               (full ? "-fullbar" : "-bar") + ".png";
            png(
                path, [b, full] { return bossBar(b.colour, full); }, 2);
        }
    png("assets/images/hudassets/blackTop.png", [] {
        Image img(1920, 170);
        Canvas cr(img);
        setColour(cr, 0x000000);
        cairo_paint(cr);
        return img;
    });
    png("assets/images/hudassets/blackLow.png", [] {
        Image img(1920, 1020);
        Canvas cr(img);
        // Only the bottom 100 rows, 920 to 1019, are painted; the rest of the tall image is left
        // as created. The top bar, by contrast, is black over its whole area.
        px(cr, 0, 920, 1920, 100, 0x000000);
        return img;
    });
    png("assets/images/ready.png", [] { return countdownWord("READY?", 0xFFF0A0, 0xF08A3C); });
    png("assets/images/set.png", [] { return countdownWord("SET", 0x9FF5E6, 0x3FB3A8); });
    png("assets/images/go.png", [] { return countdownWord("GO!", 0xFFB0D8, 0xE8407A); });
    png("assets/images/potionParticles.png", potionParticles, 4);
    png("assets/images/genericParticles.png", genericParticles, 4);
    // Counterpart of `png` for animated sheets: the frame builder also runs inside the callback,
    // and `writeAtlas` receives the finished list along with the path.
    auto atlas = [&g](const std::string& path, std::function<std::vector<AtlasFrame>()> frames,
                      double preview) {
        g.add("hud", path,
              [path, frames, preview](Output& out) { writeAtlas(out, path, frames(), preview); });
    };
    atlas("assets/images/hudassets/awesome_combo.png", comboFrames, 0.4);
    // This sheet holds two animations told apart by their name prefixes, so those prefixes must
    // stay distinct.
    atlas("assets/images/hudassets/press space.png", pressSpaceFrames, 2);
    atlas("assets/images/chart_quant.png", chartQuant, 1);
}

}  // namespace packgen
