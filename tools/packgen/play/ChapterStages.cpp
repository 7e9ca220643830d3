// The stages of the chapter songs, pixel art drawn small and scaled up by the game:
//   raid: a village at night under a raid, rain in front;
//   bastion: the gold-heaped hall of the boars, the partner and a bat watching;
//   cave: a spawner cave (x6) and the fuse creature that ignites and bursts;
//   deep-dark: a sculk cavern, the creature's rise and the way out, a blue vignette;
//   nether: a crimson cavern and the fortress with its crowds of boars;
//   onward: the plains at sunrise, the walk, the raiders' snowball, the run, the jukebox;
//   portal: a ruined stone gate in a hollow, lit by the bat's arrival.
// Sprites the stage puts at (0, 0) and scales x2 share the cast's 800 x 450 frame, so the
// backdrop and the singers line up; the scenes compose each stage as the game places it.

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/figures/ChapterCast.h"
#include "tools/packgen/play/Pixel.h"
#include "tools/packgen/play/PlayArt.h"
#include "tools/packgen/play/StageViews.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen {

using namespace shapes;
using play::Pixel;

namespace {

// One full turn. The loops below use frame * kTau / count as their phase: the frame after the last
// would have the phase of frame 0, so the motion closes without a jump.
constexpr double kTau = 2 * M_PI;

// Frames of one animation: f(image, frame, count) draws frame `frame` of `count`.
using Draw = std::function<void(Image&, int, int)>;
// Ties a drawing function to one animation of an atlas. The prefix must match the one in the
// atlas's entry letter for letter, or renderAnims refuses the atlas.
struct Anim {
    std::string prefix;
    Draw draw;
};

// The entry's animations lead, not `anims`: frames come out in the entry's order and with its
// counts, and an Anim that the entry does not mention is left unused. An animation without a
// drawing stops the job with an error rather than leaving a gap in the atlas.
std::vector<AtlasFrame> renderAnims(const Entry& row, int w, int h, const std::vector<Anim>& anims) {
    std::vector<AtlasFrame> frames;
    for (const Animation& a : row.animations) {
        const Anim* found = nullptr;
        for (const Anim& an : anims)
            if (an.prefix == a.prefix) found = &an;
        if (!found) throw std::runtime_error(row.path + ": nothing draws \"" + a.prefix + "\"");
        int n = figures::framesOf(a);
        for (int i = 0; i < n; ++i) {
            // A new image per frame: the drawing functions work out their whole picture from the
            // frame number and carry nothing over from the frame before.
            Image img(w, h);
            found->draw(img, i, n);
            frames.push_back({frameName(a.prefix, i), std::move(img)});
        }
    }
    return frames;
}

// A figure of the cast drawn into a stage frame (the bastion's partner, the bald man).
void figure(Image& img, const figures::Rig& rig, const figures::Pose& pose, double x, double y, bool mirror) {
    // `false` turns antialiasing off, as renderFrame does for pixel figures, so the figure's edges
    // match the blocky scenery. The canvas ends with this function, before the caller draws on the
    // image again.
    Canvas cr(img, false);
    rig.draw(cr, pose, x, y, 1, mirror);
}

// [SECTION] Shared scenery

void stars(Pixel& p, int w, int h, uint32_t seed, double alpha) {
    // Positions come from the star's index and the seed, not from the frame, so the sky stands
    // still while other things move. The second argument of hash01 keeps x, y and brightness
    // independent. Each ninth star is 2 pixels wide.
    for (int i = 0; i < 140; ++i) {
        double x = hash01(i, 1, seed) * w, y = hash01(i, 2, seed) * h;
        p.rect(x, y, i % 9 ? 1 : 2, i % 9 ? 1 : 2, 0xFFFFFF, alpha * (0.4 + 0.6 * hash01(i, 3, seed)));
    }
}

// Hills: a blocky ridge line in steps of `step` pixels.
void hills(Pixel& p, int w, int base, int amp, int step, uint32_t c, uint32_t seed, double scale) {
    for (int x = 0; x < w; x += step) {
        double hgt = fractalNoise(x / scale, 0.5, seed, 3) * amp;
        // The height is rounded to whole steps, which makes the ridge blocky: 29 pixels at a step
        // of 8 become 4 steps, 32 pixels, so a base of 220 puts the top at 188.
        int top = base - int(std::round(hgt / step)) * step;
        // The column runs far past the bottom of the image, so hills have to be drawn before the
        // ground and the houses that cover their lower part.
        p.rect(x, top, step, 1000, c);
    }
}

// A ground of grass over dirt blocks from y down.
void grassGround(Pixel& p, int w, int y, int h, uint32_t grass, uint32_t dirt, uint32_t seed) {
    p.blocks(0, y, w, h, 16, dirt, seed, 0.14);
    for (int x = 0; x < w; x += 2) {
        // The grass hangs over the dirt in tufts 2 pixels wide and 3 to 6 deep, which hides the
        // straight edge of the blocks.
        int d = 3 + int(hash01(x, 5, seed) * 4);
        p.rect(x, y, 2, d, shade(grass, 0.9 + 0.2 * hash01(x, 6, seed)));
    }
}

void torch(Pixel& p, int x, int y, int frame, uint32_t flame = 0xFFC040) {
    p.rect(x, y, 2, 8, 0x6B4A2E);
    // Brightness swings between 0.5 and 1. Adding x to the phase keeps torches at different places
    // from flickering together.
    double f = 0.75 + 0.25 * std::sin(frame * 1.9 + x);
    p.glow(x + 1, y - 1, 26, flame, 0.35 * f);
    p.rect(x - 1, y - 3, 4, 3, flame);
    p.rect(x, y - 4 - (frame % 2), 2, 2, 0xFFF0B0);
}

// `size` sets both the trunk and the crown. For size 40 on ground 355 the trunk tops out at 315,
// the wide tier of leaves fills 279 to 315 and the narrow one 267 to 279, so the three meet
// without a gap.
void tree(Pixel& p, int x, int ground, int size, uint32_t leaf, uint32_t seed, double sway = 0) {
    int trunkH = size;
    p.rect(x - 3, ground - trunkH, 6, trunkH, 0x6B4A2E);
    p.rect(x - 3, ground - trunkH, 2, trunkH, 0x8A6238);
    // Sway is rounded to whole pixels and moves the leaves only; the trunk stays rooted.
    int s = int(std::round(sway));
    p.blocks(x - size / 2 - 8 + s, ground - trunkH - size + 4, size + 16, size - 4, 8, leaf, seed, 0.18);
    p.blocks(x - size / 2 + s, ground - trunkH - size - 8, size, 12, 8, shade(leaf, 1.08), seed + 3, 0.18);
}

// [SECTION] Raid

constexpr int kW = 800, kH = 450;
// The ground line in image pixels, shared by houses, tower, torches and path. The sprite is scaled
// x2 about its centre, so it lands at 2 x 290 - 225 = 355 on the stage.
constexpr int kRaidFloor = 290;

// x and w give the walls, h their height above the raid's ground line. The roof is stacked from
// rows that each lose 8 pixels of width and rise by 4: a house 96 wide starts with a row of 108
// and ends after 13 rows with one of 12.
void raidHouse(Pixel& p, int x, int w, int h, uint32_t seed, bool burning, int frame) {
    int y = kRaidFloor - h;
    p.blocks(x, y, w, h, 8, 0x8A6A44, seed, 0.1);
    for (int px = x; px < x + w; px += 24) p.rect(px, y, 4, h, 0x5A4228);
    p.rect(x, y + h - 8, w, 8, 0x6A6A70);
    // The roof.
    // A stepped gable roof.
    for (int r = 0; w + 12 - 8 * r > 8; ++r)
        p.rect(x - 6 + 4 * r, y - 5 - 4 * r, w + 12 - 8 * r, 5, shade(0x6A3A2A, 1 - r * 0.02));
    int wy = y + h / 3;
    // A burning house flickers between 0.4 and 1, a quiet one glows steadily at 0.8. The seed
    // shifts the phase, so two burning houses do not flicker as one.
    double lit = burning ? 0.7 + 0.3 * std::sin(frame * 2.3 + seed) : 0.8;
    p.rect(x + w / 2 - 7, wy, 14, 12, 0xFFB040, lit);
    p.rect(x + w / 2 - 1, wy, 2, 12, 0x3A2616);
    p.glow(x + w / 2, wy + 6, 30, 0xFFA030, 0.25 * lit);
    if (burning) {
        for (int i = 0; i < 6; ++i) {
            double fx = x + 8 + hash01(i, seed, 4) * (w - 16);
            // Each flame has its own phase and is 2 to 18 pixels high. Its foot sits 0.3 of the
            // house's width above the wall, part of the way up the roof slope.
            double fh = 10 + 8 * std::sin(frame * 1.7 + i * 2.1);
            p.rect(fx, y - fh - w * 0.3, 6, fh, 0xFF7A2A, 0.9);
            p.rect(fx + 1, y - fh * 0.6 - w * 0.3, 4, fh * 0.6, 0xFFD060);
        }
        p.glow(x + w / 2, y - w * 0.3, 70, 0xFF6A20, 0.3);
    }
}

// Painted strictly from back to front, as nothing sorts the layers: sky, moon, clouds, two ridges,
// houses, tower, ground, and the vignette over everything. A new element belongs at the place in
// this order that matches its distance.
void raidBack(Image& img, int frame, int count) {
    Pixel p(img);
    p.bands(0, 0, kW, kRaidFloor, 0x0A0C22, 0x3A2448, 6);
    stars(p, kW, 170, 91, 0.7);
    // A red moon behind clouds.
    p.glow(610, 70, 80, 0xFF6A5A, 0.25);
    p.rect(590, 50, 40, 40, 0xE86A5A);
    p.rect(594, 54, 32, 32, 0xF08A72);
    p.rect(600, 60, 8, 8, 0xD05A4A);
    double drift = double(frame) / count * 16;
    for (int c = 0; c < 5; ++c) {
        double cx = std::fmod(c * 190 + drift + 40, 900) - 60;
        p.rect(cx, 40 + c * 13, 90, 8, 0x2A2238, 0.85);
        p.rect(cx + 16, 34 + c * 13, 50, 6, 0x2A2238, 0.85);
    }
    hills(p, kW, 220, 40, 8, 0x1A1A32, 7, 160);
    hills(p, kW, 250, 30, 8, 0x22243C, 8, 110);
    raidHouse(p, 20, 96, 70, 3, false, frame);
    raidHouse(p, 150, 80, 60, 5, true, frame);
    raidHouse(p, 610, 110, 76, 9, true, frame);
    // A watch tower with the raiders' banner.
    p.blocks(470, 150, 40, kRaidFloor - 150, 8, 0x7A7A80, 11, 0.15);
    p.rect(462, 142, 56, 10, 0x5A4228);
    p.rect(490, 96, 2, 46, 0x3A2616);
    // The banner is cut into five strips. The shift grows with the strip's distance from the pole:
    // the first one stays still and the last moves by up to 2 pixels, which reads as cloth held at
    // one side.
    double wave = std::sin(frame * kTau / count);
    for (int i = 0; i < 5; ++i)
        p.rect(492 + i * 4, 100 + int(wave * (i * 0.5)), 4, 30, i % 2 ? 0xB82A34 : 0x8A1E2A);
    p.rect(496, 108 + int(wave), 8, 8, 0x1A1416);
    torch(p, 300, kRaidFloor - 26, frame);
    torch(p, 560, kRaidFloor - 26, frame + 3);
    // Comes after the hills and houses because it hides the lower ends of the ridge columns.
    grassGround(p, kW, kRaidFloor, kH - kRaidFloor, 0x3E7A3A, 0x6A4A30, 13);
    // The path the singers stand on.
    p.blocks(120, kRaidFloor, 560, 16, 16, 0x8A7A5A, 17, 0.12);
    p.vignette(400, 230, 200, 520, 0.55);
}

// Paints no backdrop: between rain, fence and grass the image stays empty, so the singers show
// through when this layer is laid over them.
void raidFront(Image& img, int frame, int count) {
    Pixel p(img);
    // Rain falling in streaks, and a fence with tall grass at the bottom.
    for (int i = 0; i < 220; ++i) {
        double x = hash01(i, 1, 23) * kW, speed = 0.7 + 0.6 * hash01(i, 2, 23);
        // A drop of speed 1 falls two image heights, 900 pixels, in one pass of the animation;
        // fmod brings it back in at the top. The hashed start and speed keep the drops from
        // falling as one sheet.
        double y = std::fmod(hash01(i, 3, 23) * kH + double(frame) / count * kH * 2 * speed, kH);
        // Moving x left by a tenth of y slants the rain: a drop at the bottom edge is 45 pixels
        // left of where it started.
        p.rect(x - y * 0.1, y, 1, 6, 0xA8C0E8, 0.45);
    }
    for (int x = 0; x < kW; x += 34) {
        p.rect(x, 410, 6, 40, 0x5A4228);
        p.rect(x + 1, 410, 2, 40, 0x7A5A38);
    }
    p.rect(0, 418, kW, 4, 0x5A4228);
    p.rect(0, 432, kW, 4, 0x5A4228);
    for (int x = 0; x < kW; x += 3) {
        // Blades grow up from the bottom edge. The phase runs on with x, so the sway travels along
        // the row as a wave instead of moving the whole meadow at once.
        double h = 6 + 10 * hash01(x, 9, 23) + 2 * std::sin(frame * kTau / count + x * 0.1);
        p.rect(x, kH - h, 2, h, 0x244A22);
    }
}

// [SECTION] Bastion

constexpr int kBastionFloor = 312;

// `hop` goes from 0 to 1 and lifts the small cheering figures; the caller derives it from the
// frame.
void bastionHall(Pixel& p, int frame, int count, double hop) {
    p.bands(0, 0, kW, kH, 0x1A0A10, 0x3A1410, 6);
    // Lava far back.
    for (int i = 0; i < 3; ++i) {
        int x = 80 + i * 300;
        for (int y = 0; y < 230; y += 4)
            p.rect(x, y, 14, 4, mix(0xFFB040, 0xE0501A, hash01(i, y + frame * 4, 3)));
        p.glow(x + 7, 220, 90, 0xFF7A2A, 0.3);
    }
    // Blackstone walls with gold veins and pillars.
    p.blocks(0, 40, kW, 200, 16, 0x2A2428, 31, 0.14);
    for (int i = 0; i < 40; ++i) {
        // Both coordinates snap to the 16 pixel grid of the wall, which starts at y = 40, so an
        // inlaid block replaces a wall block exactly. One in three is gold, the others are a
        // slightly different stone.
        int x = int(hash01(i, 1, 33) * 50) * 16, y = 40 + int(hash01(i, 2, 33) * 12) * 16;
        p.block(x, y, 16, i % 3 ? 0x3A2E30 : 0xC8A040, 40 + i, 0.2);
    }
    for (int x : {60, 250, 540, 720}) {
        p.blocks(x, 0, 32, kBastionFloor, 16, 0x1E1A1E, 50 + x, 0.12);
        p.rect(x + 32, 0, 3, kBastionFloor, 0x0E0A0E);
        p.rect(x - 4, 60, 40, 8, 0xC8A040);
    }
    // Heaps of gold behind the floor.
    for (int i = 0; i < 5; ++i) {
        int cx = 100 + i * 160, w = 90 + int(hash01(i, 4, 35) * 60);
        // Each row of a heap starts 12 pixels further in and sits 16 higher: a heap 120 wide is
        // built from rows of 120, 96, 72 and 48.
        for (int r = 0; r < 4; ++r)
            p.blocks(cx - w / 2 + r * 12, kBastionFloor - 16 * (r + 1), w - r * 24, 16, 8, 0xE8B830,
                     60 + i * 7 + r, 0.2);
    }
    // The floor.
    p.blocks(0, kBastionFloor, kW, kH - kBastionFloor, 16, 0x3A2E34, 71, 0.12);
    p.rect(0, kBastionFloor, kW, 2, 0x5A4A50);
    // Small piglings cheering on the heaps, hopping with the animation.
    for (int i = 0; i < 9; ++i) {
        double x = 40 + i * 88 + hash01(i, 5, 77) * 20;
        // Neighbours jump to different heights, 6 pixels for odd figures and 3 for even ones, so
        // the crowd does not move as one block.
        double y = kBastionFloor - 50 - hash01(i, 6, 77) * 20 - hop * (i % 2 ? 6 : 3);
        p.rect(x, y, 10, 8, 0xE8A07A);
        p.rect(x - 3, y + 3, 4, 3, 0xD08A6A);
        p.rect(x + 2, y + 2, 2, 2, 0x1A1010);
        p.rect(x + 1, y + 8, 8, 7, i % 2 ? 0x5A3A22 : 0x3A2414);
        p.rect(x + 2, y + 15, 2, 3, 0xC07A5A);
        p.rect(x + 6, y + 15, 2, 3, 0xC07A5A);
        // The arm sits on alternating sides and rises 5 pixels further than the body at the top of
        // a hop.
        p.rect(x + (i % 2 ? -2 : 9), y + 6 - hop * 5, 2, 4, 0xE8A07A);
    }
    (void)frame;
    (void)count;
    p.vignette(420, 240, 200, 520, 0.5);
}

void pigling(Image& img, int frame, int count) {
    Pixel p(img);
    // Runs from 0 on the first frame to 1 on the last. The max keeps an animation of a single
    // frame from dividing by zero; the same line serves the other functions that play through
    // once.
    double t = double(frame) / std::max(1, count - 1);
    // Just the upper half of the sine counts: the crowd jumps during the first half of the
    // animation and stands during the second.
    bastionHall(p, frame, count, std::sin(t * M_PI * 2) > 0 ? std::sin(t * M_PI * 2) : 0);
}

// A small bat friend, flapping, at (x, y) in a frame of the stage.
void bat(Pixel& p, double x, double y, int frame, bool faceRight) {
    double flap = std::sin(frame * kTau / 4);
    // One wing beat takes four frames: the tips go 0, 6, 0 and -6 pixels up while the points at
    // the shoulder stay where they are.
    int up = int(std::round(flap * 6));
    // The direction changes only the eyes: the larger one sits on the side the bat looks to.
    int s = faceRight ? 1 : -1;
    // Wings.
    double wl[] = {x - 4, y, x - 22, y - 4 - up, x - 26, y + 6 - up, x - 12, y + 4, x - 4, y + 6};
    double wr[] = {x + 4, y, x + 22, y - 4 - up, x + 26, y + 6 - up, x + 12, y + 4, x + 4, y + 6};
    p.poly(wl, 5, 0x3A2A30);
    p.poly(wr, 5, 0x3A2A30);
    p.rect(x - 6, y - 6, 12, 12, 0x5A4048);
    p.rect(x - 6, y - 9, 3, 3, 0x5A4048);
    p.rect(x + 3, y - 9, 3, 3, 0x5A4048);
    p.rect(x + (s > 0 ? 1 : -4), y - 3, 3, 2, 0xFFE06A);
    p.rect(x + (s > 0 ? -3 : 0), y - 3, 2, 2, 0xFFE06A);
    p.rect(x - 2, y + 2, 4, 1, 0x1A1012);
}

void batolomewBastion(Image& img, int frame, int /*count*/, bool right) {
    Pixel p(img);
    // Turning right also moves the bat 16 pixels over from its left-facing place. The rest of the
    // image stays empty, and the frame is as large as the hall's, so both sprites line up when
    // placed at the same point.
    bat(p, 600 + (right ? 8 : -8), 150 + (frame % 2) * 2, frame, right);
}

// [SECTION] Cave (x6 at (765, 315) and (837, 315), scroll 0.8)

constexpr int kCH = 560, kCaveFloor = 354;

void caveBack(Image& img, int frame, int count) {
    Pixel p(img);
    // The pulse of the beat: strongest on frames 0 and 11.
    int beat = frame < 11 ? frame : frame - 11;
    // Falls off from 1 on the beat to about 0.37 three frames later and 0.04 after ten. Spawner,
    // lava and torches share this value, so they light up together.
    double pulse = std::exp(-beat / 3.0);
    p.bands(0, 0, kW, kCH, 0x0E0E14, 0x1E1E26, 6);
    // Stone walls: deep blocks, ores, and an arch of darker stone.
    p.blocks(0, 0, kW, kCaveFloor, 16, 0x3A3A42, 101, 0.16);
    for (int i = 0; i < 60; ++i) {
        int x = int(hash01(i, 1, 103) * 50) * 16, y = int(hash01(i, 2, 103) * 18) * 16;
        uint32_t ore = i % 4 == 0 ? 0x5AD8E8 : i % 4 == 1 ? 0xE8C040 : i % 4 == 2 ? 0xC84040 : 0x2A2A2E;
        // Repaints the wall block first, then scatters four specks of ore. Offsets of at most 11
        // plus a speck 3 wide keep them inside the 16 pixel block.
        p.block(x, y, 16, 0x3A3A42, 200 + i, 0.16);
        for (int k = 0; k < 4; ++k)
            p.rect(x + 2 + int(hash01(i, k, 105) * 10), y + 2 + int(hash01(i, k + 9, 105) * 10), 3, 2, ore);
    }
    // The hollow: darker the deeper.
    p.glow(400, 200, 330, 0x06060A, 0.8);
    // Stalactites.
    for (int x = 0; x < kW; x += 16) {
        // Hangs down one, two or three whole blocks, 16 to 48 pixels.
        int hang = 16 * int(1 + hash01(x, 7, 107) * 3);
        p.blocks(x, 0, 16, hang, 16, 0x2E2E36, 300 + x, 0.12);
    }
    // The spawner cage with its spinning fire, on a ledge at the back.
    int sx = 384, sy = 150;
    p.blocks(sx - 40, sy + 32, 112, 16, 16, 0x2E2E36, 401, 0.12);
    p.glow(sx + 16, sy + 16, 70 + 20 * pulse, 0xFF6A2A, 0.35 + 0.3 * pulse);
    p.rect(sx, sy, 32, 32, 0x1A1A22);
    // Bars at 0, 6, ... 30, each 2 thick, so the last one ends flush with the 32 pixel cage.
    for (int i = 0; i < 32; i += 6) {
        p.rect(sx + i, sy, 2, 32, 0x5A5A6A);
        p.rect(sx, sy + i, 32, 2, 0x5A5A6A);
    }
    // The flame circles once per 11 frames, the length of the first beat, so it is back at its
    // starting point when the second beat falls on frame 11.
    double spin = frame * kTau / 11;
    p.rect(sx + 12 + 6 * std::cos(spin), sy + 12 + 4 * std::sin(spin), 8, 8, 0xFFB040);
    p.rect(sx + 14 + 6 * std::cos(spin + 2), sy + 14 + 4 * std::sin(spin + 2), 5, 5, 0xFF6A2A);
    // Lava glowing in a pool at the right, and a waterfall at the left.
    p.blocks(620, kCaveFloor - 16, 180, 16, 16, 0xE06A1A, 450 + frame, 0.25);
    p.glow(700, kCaveFloor - 10, 110, 0xFF7A2A, 0.3 + 0.2 * pulse);
    for (int y = 40; y < kCaveFloor; y += 4)
        p.rect(150, y, 16, 4, mix(0x3A6AD8, 0x6A9AF0, hash01(y / 4 + frame, 3, 109)));
    p.blocks(120, kCaveFloor - 8, 80, 8, 8, 0x3A6AD8, 460 + frame, 0.2);
    // Torches on the walls, flickering with the beat.
    for (int x : {250, 560}) {
        p.rect(x, 190, 2, 10, 0x6B4A2E);
        p.glow(x + 1, 188, 40 + 10 * pulse, 0xFFC040, 0.35 + 0.2 * pulse);
        p.rect(x - 1, 185, 4, 4, 0xFFC040);
    }
    // The floor: stone blocks with a gravel path.
    p.blocks(0, kCaveFloor, kW, kCH - kCaveFloor, 16, 0x4A4A52, 501, 0.16);
    p.rect(0, kCaveFloor, kW, 2, 0x6A6A72);
    p.blocks(200, kCaveFloor, 360, 16, 16, 0x6A625A, 503, 0.2);
    (void)count;
    p.vignette(420, 240, 220, 520, 0.6);
}

// The fuse creature: a mossy round body on four stubby feet with a sprout on top; it bops,
// swells and flashes as it ignites, and bursts.
void fuseCreature(Pixel& p, double x, double y, double bop, double swell, bool flash) {
    // (x, y) is the point on the ground between the feet. The body grows around x and upwards from
    // 6 pixels above the ground: a swell of 0.25 turns 24 x 26 into 30 x 32.5. Feet keep their
    // place, while the sprout rides on top of the body.
    double s = 1 + swell;
    double w = 24 * s, h = 26 * s;
    // A negative bop lifts the body, since y runs downwards.
    double bx = x - w / 2, by = y - 6 - h + bop;
    for (int f = 0; f < 4; ++f) p.rect(x - 12 + f * 6 + (f > 1 ? 2 : 0), y - 6, 4, 6, 0x2E5A2A);
    uint32_t body = flash ? 0xF4FFF0 : 0x5AA04A;
    p.rect(bx - 1, by - 1, w + 2, h + 2, 0x10200E);
    p.rect(bx, by, w, h, body);
    // During a flash the body is a plain bright shape. The moss spots come from fixed hashes
    // scaled by the body's size, so they spread with the swelling instead of jumping about.
    if (!flash) {
        for (int i = 0; i < 10; ++i)
            p.rect(bx + hash01(i, 1, 601) * (w - 4), by + hash01(i, 2, 601) * (h - 4), 4, 4,
                   i % 2 ? 0x3E7A34 : 0x7AC05A);
        p.rect(bx + w * 0.2, by + h * 0.3, 4, 5, 0x10200E);
        p.rect(bx + w * 0.58, by + h * 0.3, 4, 5, 0x10200E);
        p.rect(bx + w * 0.32, by + h * 0.6, w * 0.34, 3, 0x10200E);
    }
    p.rect(x - 1, by - 8, 2, 8, 0x3E7A34);
    p.rect(x + 1, by - 10, 5, 3, 0x7AC05A);
    p.rect(x - 5, by - 8, 4, 3, 0x7AC05A);
}

// Idle, ignite and explode share this spot, so switching between them does not move the creature.
constexpr double kTrevX = 402;

void trevvinIdle(Image& img, int frame, int) {
    Pixel p(img);
    int beat = frame < 11 ? frame : frame - 11;
    // The lift is 1 pixel on the beat itself, 1.3 on the next frame and 0.9 after that: the
    // creature reacts to the beat a frame late and then settles.
    fuseCreature(p, kTrevX, kCaveFloor, -2 * std::exp(-beat / 2.5) * (beat > 0 ? 1 : 0.5), 0, false);
}

void trevvinIgnite(Image& img, int frame, int count) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    // Flashes on each third frame at first; past 70 percent the odd frames flash as well, so the
    // blinking gets faster. The swell ends at 0.25, just under the 0.3 with which the explosion
    // starts.
    fuseCreature(p, kTrevX, kCaveFloor, 0, 0.25 * t, frame % 3 == 2 || (t > 0.7 && frame % 2));
}

void trevvinExplode(Image& img, int frame, int count) {
    Pixel p(img);
    // Frames 0-5 the flash grows, then the blast, then smoke that lingers (the game replays
    // from frame 24).
    double cx = kTrevX, cy = kCaveFloor - 18;
    // The first four frames show the swollen creature in white, from swell 0.3 to 0.45, inside a
    // widening glow. From the fifth on it is gone and the blast takes over.
    if (frame < 4) {
        fuseCreature(p, cx, kCaveFloor, 0, 0.3 + 0.05 * frame, true);
        p.glow(cx, cy, 30 + frame * 10, 0xFFFFFF, 0.6);
        return;
    }
    // Counts from frame 4, so the blast starts at 0 and reaches 1 on the last frame; the max keeps
    // animations of five frames or fewer from dividing by zero.
    double t = double(frame - 4) / std::max(1, count - 5);
    // The square root makes the blast shoot out and then slow down: the radius is 20 at the start,
    // 55 after a quarter of the time and 90 at the end.
    double r = 20 + 70 * std::sqrt(t);
    p.glow(cx, cy, r * 2, 0xFFB040, 0.5 * (1 - t));
    for (int i = 0; i < 26; ++i) {
        double a = hash01(i, 1, 611) * kTau, d = r * (0.3 + 0.7 * hash01(i, 2, 611));
        // The puffs shrink to half their size as they spread. Their colour goes from fire to light
        // grey at 0.3 and to dark grey at 0.6, while the whole cloud rises by 20 pixels.
        double sz = (10 + 12 * hash01(i, 3, 611)) * (1 - 0.5 * t);
        uint32_t c = t < 0.3   ? (i % 3 ? 0xFFE08A : 0xFFFFFF)
                     : t < 0.6 ? (i % 2 ? 0xB8B8B8 : 0x8A8A8A)
                               : 0x6A6A6A;
        p.rect(cx + std::cos(a) * d - sz / 2, cy + std::sin(a) * d * 0.7 - sz / 2 - t * 20, sz, sz, c,
               1 - t * 0.6);
    }
    // Scorched ground.
    p.rect(cx - 40, kCaveFloor - 2, 80, 4, 0x1A1A1E, std::min(1.0, t * 3));
}

// [SECTION] Deep dark

constexpr int kDeepFloor = 353;

// `light` scales the glow of veins, shriekers and candles but leaves the stone as it is. The idle
// view passes 1, the rise brings it up from 0.4 and the way out takes it back down to 0.4.
void sculkCavern(Pixel& p, int frame, int count, double light) {
    double pulse = 0.5 + 0.5 * std::sin(frame * kTau / count);
    p.bands(0, 0, kW, kH, 0x02060C, 0x061822, 6);
    // Ancient stone arches far back.
    for (int a = 0; a < 3; ++a) {
        // An arch is 160 wide: two columns of 24 at x and x + 136, with the lintel across both.
        int x = 60 + a * 260;
        p.blocks(x, 80, 24, kDeepFloor - 80, 8, 0x16202A, 700 + a, 0.14);
        p.blocks(x + 136, 80, 24, kDeepFloor - 80, 8, 0x16202A, 710 + a, 0.14);
        p.blocks(x, 64, 160, 20, 8, 0x1A2630, 720 + a, 0.14);
        p.rect(x + 24, 84, 112, 4, 0x0A1016);
    }
    // Sculk spreading over the walls and floor, its veins glowing.
    p.blocks(0, kDeepFloor, kW, kH - kDeepFloor, 16, 0x0A2A34, 731, 0.2);
    for (int i = 0; i < 90; ++i) {
        double x = hash01(i, 1, 733) * kW, y = kDeepFloor + hash01(i, 2, 733) * (kH - kDeepFloor);
        // The first 40 specks move up onto the walls, the other 50 stay on the floor.
        if (i < 40) y = 60 + hash01(i, 3, 733) * (kDeepFloor - 60);
        double g = (0.4 + 0.6 * hash01(i, 4, 733)) * (0.6 + 0.4 * pulse) * light;
        p.rect(x, y, 2 + (i % 3) * 2, 2, 0x4FE8E0, g);
    }
    // Shriekers on the floor.
    for (int x : {110, 640}) {
        p.rect(x, kDeepFloor - 14, 24, 14, 0xC8C0A8);
        p.rect(x + 2, kDeepFloor - 18, 20, 4, 0x2A4A4A);
        p.glow(x + 12, kDeepFloor - 18, 30, 0x4FE8E0, 0.3 * pulse * light);
    }
    // Candles lighting the way.
    for (int x : {260, 540}) {
        p.rect(x, kDeepFloor - 10, 4, 10, 0xE8E0C8);
        p.glow(x + 2, kDeepFloor - 12, 22, 0xFFD080, 0.4 * light);
        p.rect(x + 1, kDeepFloor - 13, 2, 3, 0xFFD080);
    }
    p.rect(0, kDeepFloor, kW, 2, 0x1E5A64);
    p.vignette(420, 260, 160, 500, 0.75);
}

void deepIdle(Image& img, int frame, int count) {
    Pixel p(img);
    sculkCavern(p, frame, count, 1);
}

void deepIntro(Image& img, int frame, int count) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    sculkCavern(p, frame, count, 0.4 + 0.6 * t);
    // The creature rises out of the floor, its horns first.
    Pixel& q = p;
    double rise = t * 90;
    // At the start y is 433, so the horns, 80 pixels higher, just touch the floor line at 353. At
    // the end y is 343 and the horns reach 263. The head is 20 pixels lower than the horns, which
    // is why it follows them out.
    double y = kDeepFloor + 80 - rise;
    q.rect(380, y - 60, 60, 60, 0x0E3A44);
    q.rect(370, y - 80, 14, 26, 0x0A2A30);
    q.rect(436, y - 80, 14, 26, 0x0A2A30);
    q.rect(372, y - 76, 10, 18, 0x4FE8E0, 0.5 + 0.5 * t);
    q.rect(438, y - 76, 10, 18, 0x4FE8E0, 0.5 + 0.5 * t);
    // Painted after the creature, so the broken ground covers what is just below the floor line.
    // The seed changes with the frame to make the blocks churn.
    q.blocks(330, kDeepFloor, 160, 40, 8, 0x0A2A34, 760 + frame, 0.3);
    for (int i = 0; i < 12; ++i)
        q.rect(340 + hash01(i, frame, 761) * 140, kDeepFloor - hash01(i, 2, 761) * 30 * t, 3, 3, 0x1E5A64);
}

void deepOutro(Image& img, int frame, int count) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    sculkCavern(p, frame, count, 1 - 0.6 * t);
    // A door of daylight opens at the back and floods the cavern.
    double w = 20 + 200 * t;
    p.glow(400, 200, 80 + 300 * t, 0xFFF4D8, 0.5 * t);
    p.rect(400 - w / 2, 90, w, kDeepFloor - 90, 0xFFF4D8, 0.3 + 0.6 * t);
    // The white sets in at 70 percent and reaches an opacity of 0.75 on the last frame. It has to
    // come last to cover the door as well.
    p.rect(0, 0, kW, kH, 0xFFFFFF, std::max(0.0, t - 0.7) * 2.5);
}

Image blueVignette() {
    Image img(1280, 720);
    Canvas cr(img);
    // Clear up to 220 pixels from the centre, then darker towards 760. The corners are 734 pixels
    // away, so the darkest stop lies just outside the picture.
    cairo_pattern_t* v = cairo_pattern_create_radial(640, 360, 220, 640, 360, 760);
    cairo_pattern_add_color_stop_rgba(v, 0, 0.05, 0.3, 0.4, 0);
    cairo_pattern_add_color_stop_rgba(v, 0.55, 0.04, 0.25, 0.36, 0.35);
    cairo_pattern_add_color_stop_rgba(v, 1, 0.02, 0.1, 0.2, 0.9);
    cairo_set_source(cr, v);
    cairo_paint(cr);
    // The canvas holds its own reference to the pattern; this gives back the one from creating it.
    cairo_pattern_destroy(v);
    return img;
}

// [SECTION] Nether (1100 x 780, x2 at (0, 0): stage x = 2p - 550, y = 2p - 390)

constexpr int kNW = 1100, kNH = 780, kNetherFloor = 520;

void netherBack(Image& img, int frame, int count, bool right) {
    Pixel p(img);
    // Stops short of 1 on the last frame, because the next pass starts again at 0.
    double flow = double(frame) / count;
    p.bands(0, 0, kNW, kNH, 0x2A0608, 0x7A1A12, 6);
    // The fortress far off, across the lava sea.
    p.blocks(120, 250, 520, 80, 16, 0x2A1014, 801, 0.12);
    for (int x = 120; x < 640; x += 64) p.blocks(x, 218, 32, 32, 16, 0x2A1014, 802 + x, 0.12);
    for (int x = 150; x < 620; x += 80) p.rect(x, 270, 12, 16, 0xFF8A3A, 0.7);
    p.blocks(640, 290, 300, 40, 16, 0x2A1014, 805, 0.12);
    // Lava falls from the ceiling, flowing.
    for (int i = 0; i < 5; ++i) {
        int x = 60 + i * 230 + int(hash01(i, 1, 811) * 60);
        // The fall is made of strips 6 pixels high whose colours move along by whole strips: with
        // 6 frames, 4 strips or 24 pixels per frame. `right` reverses the direction, which tells
        // the two animations apart.
        for (int y = 0; y < 360; y += 6)
            p.rect(x, y, 20, 6,
                   mix(0xFFC040, 0xE0501A, hash01(i, (y / 6) - int(flow * 24) * (right ? -1 : 1), 813)));
        p.glow(x + 10, 360, 120, 0xFF7A2A, 0.35);
    }
    // The lava sea, shimmering.
    p.blocks(0, 330, kNW, 60, 12, 0xE8601A, 820 + frame, 0.25);
    p.glow(550, 350, 520, 0xFF6A1A, 0.25);
    // Netherrack walls and ceiling, basalt pillars.
    for (int x = 0; x < kNW; x += 16) {
        // The noise changes slowly with x, so neighbouring columns join into one uneven ceiling. A
        // noise value of 0.5 gives 5 blocks, 80 pixels.
        int hang = 16 * int(2 + fractalNoise(x / 90.0, 1.3, 831, 3) * 6);
        p.blocks(x, 0, 16, hang, 16, 0x6A1E1E, 832 + x, 0.18);
    }
    for (int x : {30, 420, 980}) {
        p.blocks(x, 120, 48, kNetherFloor - 120, 16, 0x3A363C, 840 + x, 0.14);
        p.rect(x + 46, 120, 3, kNetherFloor - 120, 0x1A181C);
    }
    // The ground: netherrack with glowing cracks, fungus here and there.
    p.blocks(0, 390, kNW, kNetherFloor - 390, 16, 0x5A1A1A, 851, 0.18);
    p.blocks(0, kNetherFloor, kNW, kNH - kNetherFloor, 16, 0x7A2A26, 853, 0.16);
    p.rect(0, kNetherFloor, kNW, 2, 0xA84A3A);
    for (int i = 0; i < 30; ++i) {
        double x = hash01(i, 1, 855) * kNW,
               y = kNetherFloor + 10 + hash01(i, 2, 855) * (kNH - kNetherFloor - 20);
        // Adding i to the phase lets the cracks brighten and fade at different moments, and the
        // whole set still closes at the end of the loop.
        p.rect(x, y, 6 + (i % 3) * 4, 2, 0xFF8A2A, 0.5 + 0.5 * std::sin(frame * kTau / count + i));
    }
    for (int i = 0; i < 8; ++i) {
        double x = 50 + i * 140 + hash01(i, 3, 857) * 40;
        p.rect(x, kNetherFloor - 14, 2, 14, 0x8A2A1A);
        p.rect(x - 5, kNetherFloor - 18, 12, 5, i % 2 ? 0xF0602A : 0x3AB8A0);
    }
    // Embers rising.
    for (int i = 0; i < 40; ++i) {
        double x = hash01(i, 4, 859) * kNW;
        // Embers climb 120 to 240 pixels per pass. kNH is added first because fmod keeps the sign
        // of its argument, and a negative y would put them above the image.
        double y = std::fmod(hash01(i, 5, 859) * kNH - flow * 120 * (1 + hash01(i, 6, 859)) + kNH, kNH);
        p.rect(x + (right ? 1 : -1) * flow * 20, y, 2, 2, 0xFFB040, 0.7);
    }
    p.vignette(620, 420, 260, 720, 0.55);
}

// [SECTION] Fortress (x6 at (0, 0), 700 x 360: stage x = 6p - 1750, y = 6p - 900)

constexpr int kFW = 700, kFH = 360, kFortFloor = 267, kFortRampart = 243, kRampartW = 483;

// Takes no frame, so the hall looks the same in all three animations and just the crowd and the
// flash move. Odd rows of brick start 4 pixels later, half a brick, which gives the wall its bond.
void fortressHall(Pixel& p) {
    p.bands(0, 0, kFW, kFH, 0x1A0606, 0x3A0A0A, 4);
    // Nether brick walls with windows on the lava.
    for (int y = 0; y < kFortFloor; y += 4)
        for (int x = (y / 4) % 2 * 4; x < kFW; x += 8)
            p.rect(x, y, 7, 3, hash01(x, y, 901) < 0.5 ? 0x3A1418 : 0x2E1014);
    for (int x = 30; x < kFW; x += 90) {
        p.rect(x, 40, 24, 40, 0xE8601A);
        p.rect(x, 40, 24, 2, 0xFFB040);
        p.glow(x + 12, 60, 40, 0xFF7A2A, 0.3);
        p.rect(x + 11, 40, 2, 40, 0x1A0606);
    }
    // The rampart on the left and the hall's floor.
    p.blocks(0, kFortRampart, kRampartW, kFH - kFortRampart, 8, 0x4A1A1E, 903, 0.14);
    p.rect(0, kFortRampart, kRampartW, 1, 0x7A3A3A);
    for (int x = 0; x < kRampartW; x += 16) p.rect(x, kFortRampart - 6, 8, 6, 0x4A1A1E);
    p.blocks(kRampartW, kFortFloor, kFW - kRampartW, kFH - kFortFloor, 8, 0x5A2024, 905, 0.14);
    p.rect(kRampartW, kFortFloor, kFW - kRampartW, 1, 0x8A4A3A);
    // A darker base across the full width, 20 pixels below the hall's floor, that ties the two
    // levels together.
    p.blocks(0, kFortFloor + 20, kFW, kFH - kFortFloor - 20, 8, 0x3A1216, 907, 0.14);
    for (int x : {520, 660}) {
        p.rect(x, kFortFloor - 16, 1, 10, 0x3A2616);
        p.glow(x, kFortFloor - 17, 10, 0xFFC040, 0.5);
        p.rect(x - 1, kFortFloor - 18, 3, 2, 0xFFC040);
    }
}

// A crowd of small boars on the back rampart's wall walk; `gold` dresses them as piglins.
void crowd(Pixel& p, int frame, int count, bool gold, double cheer) {
    for (int i = 0; i < 18; ++i) {
        double x = 30 + i * 36 + hash01(i, 1, 911) * 6;
        // Two hops per pass, a whole number, so the loop closes. Cutting off the negative half
        // leaves each figure standing half of the time, and i * 0.37 spreads the hops through the
        // crowd. The height is 2 pixels, or 5 at full cheer.
        double hop = std::max(0.0, std::sin((double(frame) / count * 2 + i * 0.37) * kTau)) * (2 + 3 * cheer);
        double y = 196 - hop;
        uint32_t skin = gold ? 0xE8A07A : 0xE89AA2;
        p.rect(x, y, 8, 7, skin);
        p.rect(x - 2, y + 3, 3, 2, shade(skin, 0.85));
        if (!gold) p.rect(x + 4, y, 4, 3, 0x7DAE5E);
        p.rect(x + 1, y + 2, 1, 1, 0x1A1010);
        p.rect(x + 1, y + 7, 6, 6, gold ? 0x5A3A22 : 0x6B4A2E);
        if (gold) p.rect(x + 1, y + 9, 6, 1, 0xF2C94C);
        if (cheer > 0.5) p.rect(x + 7, y + 2 - hop, 1, 4, gold ? 0xF2C94C : 0x9A9AA4);
    }
}

// kind 0 shows the boars, 2 the piglins and 1 the change from one to the other.
void fortressBg(Image& img, int frame, int count, int kind) {
    Pixel p(img);
    fortressHall(p);
    if (kind == 1) {
        // The event: the zombie boars leave, the piglins arrive, a flash of gold between.
        double t = double(frame) / std::max(1, count - 1);
        if (t < 0.5)
            crowd(p, frame, count, false, 1);
        else
            crowd(p, frame, count, true, 1);
        // The flash peaks at 0.6 at the middle of the animation, where one crowd is swapped for
        // the other, and so covers the switch. It is gone at both ends.
        p.rect(0, 0, kFW, kFH, 0xFFE08A, std::max(0.0, 0.5 - std::fabs(t - 0.5)) * 1.2);
    } else {
        crowd(p, frame, count, kind == 2, 0);
    }
    p.vignette(470, 230, 200, 420, 0.5);
}

// [SECTION] Onward (x2, and x1.95 for the walk)

constexpr int kOnFloor = 355;

void plains(Pixel& p, double scroll, double sway, uint32_t seed) {
    p.bands(0, 0, kW, kOnFloor, 0x6A9AE8, 0xF8C890, 6);
    p.glow(640, 250, 140, 0xFFE8B0, 0.6);
    p.rect(620, 230, 40, 40, 0xFFF0C0);
    for (int c = 0; c < 6; ++c) {
        double cx = std::fmod(c * 170 + scroll * 0.1 + 1000, 960) - 80;
        p.rect(cx, 50 + c * 17, 100, 10, 0xFFFFFF, 0.8);
        p.rect(cx + 20, 42 + c * 17, 56, 8, 0xFFFFFF, 0.8);
    }
    // Far hills, then trees, scrolling at their depth.
    for (int layer = 0; layer < 2; ++layer) {
        // Each layer moves at its own share of the scroll: far hills 0.25, near hills 0.55, trees
        // 0.8, grass and flowers the full amount. The slower a layer, the further away it looks.
        double off = scroll * (0.25 + layer * 0.3);
        uint32_t c = layer ? 0x5A9A4A : 0x8AB87A;
        int base = 250 + layer * 40;
        for (int x = -16; x < kW + 16; x += 8) {
            double wx = x + off;
            double hgt = fractalNoise(wx / (140.0 - layer * 40), 0.5, seed + layer, 3) * (60 - layer * 20);
            int top = base - int(std::round(hgt / 8)) * 8;
            p.rect(x, top, 8, kOnFloor - top, c);
        }
    }
    double toff = scroll * 0.8;
    for (int i = -2; i < 9; ++i) {
        double wx = i * 120 + 40;
        // The large constant keeps the argument of fmod positive. A tree wraps over 1080 pixels
        // and lands between -140 and 940, so it leaves and enters outside the 800 pixel image.
        double x = std::fmod(wx - toff + 12000, 1080) - 140;
        tree(p, int(x), kOnFloor, 36 + int(hash01(i + 100, 1, seed) * 12) * 2, 0x3E8A34, seed + i * 5, sway);
    }
    // The grass and the dirt path.
    double goff = std::fmod(scroll, 16);
    cairo_save(p.cr());
    cairo_translate(p.cr(), -std::round(goff), 0);
    grassGround(p, kW + 16, kOnFloor, kH - kOnFloor, 0x5AB84A, 0x7A5A3A, seed + 50);
    p.blocks(0, kOnFloor + 4, kW + 16, 12, 12, 0xA88A5A, seed + 51, 0.14);
    // Takes back the shift, as the flowers below work out their own scrolled x.
    cairo_restore(p.cr());
    for (int i = 0; i < 20; ++i) {
        double x = std::fmod(hash01(i, 1, seed) * 900 - scroll + 9000, 900) - 50;
        p.rect(x, kOnFloor + 18 + hash01(i, 2, seed) * 60, 3, 3, i % 2 ? 0xF04A5A : 0xFFE040);
    }
}

void onwardBg(Image& img, int frame, int count, bool right) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    // No scroll here: the trees lean 3 pixels to the named side and return, since the sine is 0 at
    // both ends of the animation.
    plains(p, 0, (right ? 1 : -1) * 3 * std::sin(t * M_PI), 1001);
}

void walkBg(Image& img, int frame, int count) {
    Pixel p(img);
    // 120 pixels per pass, so 12 frames move 10 pixels each. A frame number beyond the count
    // simply scrolls further.
    plains(p, double(frame) / count * 120, 0, 1001);
}

void runBg(Image& img, int frame, int count) {
    Pixel p(img);
    // A snowy wood rushing past (the player runs left, so the world moves right).
    double scroll = -double(frame) / count * 240;
    p.bands(0, 0, kW, kOnFloor, 0x9AB0D0, 0xE0E8F0, 6);
    for (int layer = 0; layer < 3; ++layer) {
        // 24000 is a multiple of the 240 pixel tree spacing, so it makes the value positive
        // without moving the wood. As the scroll falls, `off` falls and the trees move right. The
        // nearest layer runs at full speed, the furthest at 0.3.
        double off = std::fmod(scroll * (0.3 + layer * 0.35) + 24000, 240);
        uint32_t c = layer == 0 ? 0x7A8AA8 : layer == 1 ? 0x4A6A7A : 0x2E4A4A;
        for (int i = -1; i < 6; ++i) {
            double x = i * 240 - off + layer * 70;
            int h = 120 + layer * 40;
            p.rect(x + 16, kOnFloor - h, 8, h, shade(c, 0.8));
            for (int r = 0; r < 5; ++r) p.rect(x + r * 6, kOnFloor - h + r * 18, 40 - r * 12 + r * 12, 12, c);
            for (int r = 0; r < 5; ++r)
                p.rect(x + r * 6, kOnFloor - h + r * 18, 40 - r * 12 + r * 12, 3, 0xF4F8FF);
        }
    }
    p.blocks(0, kOnFloor, kW, kH - kOnFloor, 16, 0xE8F0F8, 1101, 0.06);
    for (int i = 0; i < 60; ++i) {
        // The streaks on the snow pass at 1.5 times the scroll, faster than the nearest trees,
        // because they lie closer to the viewer. 16000 is 20 image widths and again just keeps the
        // value positive.
        double x = std::fmod(hash01(i, 1, 1103) * kW - scroll * 1.5 + 16000, kW);
        p.rect(x, kOnFloor + hash01(i, 2, 1103) * 90, 6, 1, 0xB8C8E0);
    }
    for (int i = 0; i < 80; ++i) {
        double x = std::fmod(hash01(i, 3, 1103) * kW - scroll * 0.7 + 16000, kW);
        // Flakes fall 9 pixels per frame and drift sideways with the wood.
        double y = std::fmod(hash01(i, 4, 1103) * kH + frame * 9, kH);
        p.rect(x, y, 2, 2, 0xFFFFFF, 0.8);
    }
}

// A raider seen small, in the walk's background: x, ground, and an arm raised to throw.
void smallRaider(Pixel& p, double x, double ground, double step, double arm, bool ball) {
    // The legs move up to 3 pixels in opposite directions; a step of 0 stands still.
    int st = int(std::round(step * 3));
    p.rect(x - 3 + st, ground - 10, 3, 10, 0x2E2E38);
    p.rect(x + 1 - st, ground - 10, 3, 10, 0x2E2E38);
    p.rect(x - 5, ground - 26, 11, 16, 0x4A4A56);
    p.rect(x - 5, ground - 18, 11, 2, 0x8A1E2A);
    p.rect(x - 4, ground - 38, 9, 12, 0xA9B0AE);
    p.rect(x - 4, ground - 38, 9, 2, 0x2A2224);
    p.rect(x - 3, ground - 34, 7, 1, 0x1E1A1C);
    p.rect(x + 4, ground - 33, 3, 5, 0x8A908E);
    // Raising the arm from 0 to 1 lifts the hand by 10 pixels and moves it 2 forward. The ball is
    // tied to the hand for as long as it is held.
    double ax = x + 6 + arm * 2, ay = ground - 24 - arm * 10;
    p.rect(ax, ay, 3, 8 - arm * 2, 0x4A4A56);
    if (ball) p.rect(ax - 1, ay - 4, 5, 5, 0xF4FAFF);
}

void pillagersEvent(Image& img, int frame, int count) {
    Pixel p(img);
    // Three raiders march in from the left; the last throws a snowball at the player.
    double t = double(frame) / std::max(1, count - 1);
    double ground = kOnFloor - 4;
    for (int i = 0; i < 3; ++i) {
        // The march ends at t = 0.625 with the raiders at x = 120, 170 and 220. The later ones
        // cover more ground in the same time, so the group spreads out as it comes in. The legs
        // stop at 0.62 to match.
        double x = -40 + (160 + i * 40) * std::min(1.0, t * 1.6) + i * 10;
        double step = std::sin(frame * 0.9 + i);
        bool thrower = i == 2;
        // The arm goes up between 0.5 and 0.75, after which the ball leaves the hand at 0.78.
        double arm = thrower ? std::clamp((t - 0.5) * 4, 0.0, 1.0) : 0;
        smallRaider(p, x, ground, t < 0.62 ? step : 0, arm, thrower && t < 0.78);
    }
    if (t >= 0.78) {
        // Runs the remaining 22 percent from 0 to 1. The ball starts at x = 215, next to the
        // thrower, crosses 400 pixels and rises 40 at the top of its arc.
        double u = (t - 0.78) / 0.22;
        double bx = 215 + u * 400, by = ground - 50 - std::sin(u * M_PI) * 40;
        p.rect(bx, by, 6, 6, 0xF4FAFF);
        p.rect(bx - 8, by + 2, 6, 2, 0xF4FAFF, 0.5);
    }
}

// The partner and an old bald man in a brown robe, chatting at the side of the path.
void gfAndBaldMan(Image& img, int frame, int count, const figures::Rig& girl, figures::Pose pose) {
    double t = double(frame) / count;
    // `pose` is a copy, so the nod is added to the rest pose afresh for each frame and does not
    // build up.
    pose["head"].angle += 4 * std::sin(t * kTau);
    pose.values["mouth"] = frame % 4 < 2 ? 0.6 : 0;
    // Drawn before the Pixel below is made, so the two do not have a canvas open on the same image
    // together.
    figure(img, girl, pose, 150, kOnFloor + 2, true);
    Pixel p(img);
    double bob = std::round(std::sin(t * kTau + 1) * 1.5);
    double x = 215, g = kOnFloor + 2;
    p.rect(x - 9, g - 40, 20, 40, 0x6B4A2E);
    p.rect(x - 9, g - 40, 20, 2, 0x8A6238);
    p.rect(x - 2, g - 40, 4, 40, 0x5A3A22);
    p.rect(x - 8, g - 58 + bob, 18, 18, 0xE8B898);
    p.rect(x - 8, g - 58 + bob, 18, 3, 0xF4D0B0);
    p.rect(x - 6, g - 48 + bob, 2, 2, 0x1A1010);
    p.rect(x - 10, g - 47 + bob, 4, 5, 0xD8A080);
    p.rect(x - 6, g - 44 + bob, 10, 8, 0xF0F0F0);
    p.rect(x + 10, g - 34, 4, 14, 0x6B4A2E);
    // His hand lifts on the two frames of four on which her mouth is closed, so they seem to take
    // turns.
    p.rect(x - 13, g - 34 - (frame % 4 < 2 ? 0 : 3), 4, 12, 0x6B4A2E);
}

void jukebox(Image& img, int frame, int count, bool right) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    double x = 470, g = kOnFloor + 2;
    // The box sinks to 92 percent halfway through and comes back up. Its top is measured from the
    // ground, so the foot stays put.
    double squash = 1 - 0.08 * std::sin(t * M_PI);
    double h = 32 * squash;
    p.rect(x - 1, g - h - 1, 34, h + 1, 0x1A0E08);
    p.blocks(int(x), int(g - h), 32, int(h), 8, 0x7A4A2E, 1201, 0.15);
    p.rect(x + 4, g - h + 4, 24, 6, 0x2A1A10);
    p.rect(x + 8, g - h + 5, 16, 3, 0x1A1010);
    p.rect(x, g - h, 32, 2, 0xA86A3A);
    // Notes float up to the side the animation names.
    for (int i = 0; i < 3; ++i) {
        // The three notes are a third of the way apart. Each one rises 50 pixels, drifts 40 to the
        // side and fades to 0.4 before it starts again at the box.
        double u = std::fmod(t + i / 3.0, 1.0);
        double nx = x + 16 + (right ? 1 : -1) * (10 + u * 40), ny = g - h - 6 - u * 50;
        uint32_t c = i == 0 ? 0x4FE3FF : i == 1 ? 0xFF7AC8 : 0xFFD95A;
        p.rect(nx, ny, 5, 4, c, 1 - u * 0.6);
        p.rect(nx + 4, ny - 9, 1, 10, c, 1 - u * 0.6);
        p.rect(nx + 4, ny - 9, 4, 2, c, 1 - u * 0.6);
    }
}

// [SECTION] Portal: the whole scene is the bat's sprite (the stage has no other backdrop)

void portalScene(Pixel& p, int frame, int count, double lit) {
    double pulse = 0.5 + 0.5 * std::sin(frame * kTau / count);
    p.bands(0, 0, kW, kH, 0x0A0A1E, 0x2A1E3A, 6);
    stars(p, kW, 200, 1301, 0.6);
    hills(p, kW, 260, 50, 8, 0x1A1A2E, 1303, 150);
    // The hollow's rim and floor.
    p.blocks(0, 300, kW, 16, 16, 0x3A5A32, 1305, 0.14);
    p.blocks(0, 316, kW, 60, 16, 0x5A4430, 1307, 0.14);
    p.blocks(0, 376, kW, kH - 376, 16, 0x3A3A42, 1309, 0.16);
    p.rect(0, 376, kW, 2, 0x5A5A62);
    // The ruined gate: a frame of old stone with gold runes, some blocks missing.
    int fx = 500, fy = 200, bs = 16;
    for (int r = 0; r < 11; ++r)
        for (int c = 0; c < 6; ++c) {
            // The gate is a ring of 6 x 11 blocks: inner cells are skipped, and three cells of the
            // ring are left out to look broken.
            bool edge = r == 0 || r == 10 || c == 0 || c == 5;
            bool broken = (r == 0 && c == 4) || (r == 3 && c == 5) || (r == 10 && c == 1);
            if (!edge || broken) continue;
            p.block(fx + c * bs, fy + r * bs - 120 + 96, bs, 0x5A5A6A, 1311 + r * 7 + c, 0.16);
            p.rect(fx + c * bs + 6, fy + r * bs - 24 + 5, 4, 6, 0xF2C94C, 0.5 + 0.5 * lit);
        }
    // The opening inside the ring: 4 x 9 blocks, 64 x 144 pixels from (516, 192). It starts one
    // block in from the ring's corner at (500, 176), so a change to the ring's position must be
    // made here too.
    int ix = fx + bs, iy = fy - 24 + bs, iw = 4 * bs, ih = 9 * bs;
    if (lit > 0) {
        // The colour depends on x - y, which gives diagonal bands that move with the frame.
        for (int y = 0; y < ih; y += 4)
            for (int x = 0; x < iw; x += 4)
                p.rect(ix + x, iy + y, 4, 4,
                       mix(0x1A8A80, 0xB8FFE0, 0.5 + 0.5 * std::sin((x - y) * 0.12 + frame * 0.8)),
                       lit * 0.9);
        p.glow(ix + iw / 2, iy + ih / 2, 160, 0x6AFFD8, 0.4 * lit * (0.8 + 0.2 * pulse));
    }
    // Rubble.
    for (int i = 0; i < 6; ++i) p.block(fx - 60 + i * 34, 360, 16, 0x5A5A6A, 1330 + i, 0.16);
    for (int x : {120, 300}) {
        p.rect(x, 340, 2, 14, 0x6B4A2E);
        p.glow(x + 1, 338, 30, 0xFFC040, 0.35 + 0.1 * pulse);
        p.rect(x - 1, 335, 4, 4, 0xFFC040);
    }
    p.vignette(520, 280, 180, 520, 0.6);
}

void batIdle(Image& img, int frame, int count) {
    Pixel p(img);
    portalScene(p, frame, count, 1);
    // The bat hovers 4 pixels up and down around (430, 190) beside the open gate.
    bat(p, 430, 190 + std::sin(frame * kTau / count) * 4, frame, true);
}

void batEvent(Image& img, int frame, int count) {
    Pixel p(img);
    double t = double(frame) / std::max(1, count - 1);
    // The bat flies in from the left, touches the frame, and the portal lights.
    double lit = std::clamp((t - 0.55) * 3, 0.0, 1.0);
    portalScene(p, frame, count, lit);
    // The flight ends at t = 0.625 with x = 430, the same x as in the idle animation, so the
    // switch back does not make the bat leap sideways.
    double bx = -20 + std::min(1.0, t * 1.6) * 450,
           by = 120 + std::sin(t * 9) * 20 + std::min(1.0, t * 1.6) * 70;
    bat(p, bx, by, frame, true);
    // A short flash around t = 0.6, at most 0.5 strong, falls on the moment when the bat arrives
    // and the portal begins to glow.
    if (t > 0.5 && t < 0.7) p.rect(0, 0, kW, kH, 0xD8FFF0, (0.1 - std::fabs(t - 0.6)) * 5);
}

// [SECTION] The scenes: each stage composed as the game places it

using figures::CastAtlas;
using figures::ChapterAtlas;
using figures::chapterAtlas;

// One singer in a scene: frame `index` out of `count` of the animation `prefix`, with the
// character standing at (x, y). The atlas is only pointed to, so it has to outlive the scene.
struct Placed {
    const ChapterAtlas* atlas;
    std::string prefix;
    int count, index;
    double x, y;
};

// A sprite at (x, y), sized by `scale` about its centre with no hitbox update, scrolling
// by (sx, sy).
void sprite(play::Scene& s, const play::Scene::Camera& cam, const Image& img, double x, double y,
            double scale, double sx = 1, double sy = 1) {
    // Undoes part of the camera's movement. At a factor of 1 nothing changes; at 0.8 with the
    // camera at x = 1204 the sprite moves (1204 - 640) x 0.2 = 112.8 along with it and so seems
    // further away.
    double ox = (cam.followX - 640) * (1 - sx), oy = (cam.followY - 360) * (1 - sy);
    s.frame(img, x + ox, y + oy, 0, 0, img.width() / 2.0, img.height() / 2.0, scale, false);
}

void singer(play::Scene& s, const Placed& p) {
    CastAtlas a = p.atlas->cast(p.prefix);
    double ox = 0, oy = 0;
    // Animations of one character can have their own draw offset; without a matching take it stays
    // 0.
    for (const auto& t : a.takes)
        if (t.prefix == p.prefix) ox = t.offsetX, oy = t.offsetY;
    s.frame(figures::takeFrame(a, p.prefix, p.count, p.index), p.x, p.y, ox, oy, a.framing.width / 2.0,
            a.framing.height / 2.0, a.gameScale, false);
}

// One frame of a stage animation, drawn alone.
Image stageFrame(int w, int h, const Draw& draw, int index, int count) {
    Image img(w, h);
    draw(img, index, count);
    return img;
}

const std::string kChars = "assets/images/characters/";

// One picture of a scene: a camera position and who is singing. `lit` does double duty, as any
// lane from 0 up also tells the singers that it is the player's turn.
struct Turn {
    std::string name;
    play::Scene::Camera cam;
    int lit;  // the player's lane that confirms (-1: the opponent sings)
};

// Composes the turns of a stage: `back` draws the layers behind the singers, `front` those
// before them, `singers` the singers of a turn.
void compose(Output& out, const std::string& stage, const std::vector<Turn>& turns,
             const std::function<void(play::Scene&, const play::Scene::Camera&)>& back,
             const std::function<void(play::Scene&, bool)>& singers,
             const std::function<void(play::Scene&, const play::Scene::Camera&)>& front = {}) {
    for (const Turn& t : turns) {
        // Each turn starts from a scene of its own. The order is the depth: backdrop, singers,
        // front layer if there is one, and the note lanes on top.
        play::Scene s(t.cam);
        back(s, t.cam);
        singers(s, t.lit >= 0);
        if (front) front(s, t.cam);
        s.strums("normal", t.lit);
        out.preview("scene: " + stage + ", " + t.name, s.image, 0.5);
    }
}

void raidScenes(Output& out) {
    // The layers are drawn once and used for both turns. The singer of a turn is shown in a
    // singing pose while the other one idles.
    Image bg = stageFrame(kW, kH, raidBack, 2, 8), fg = stageFrame(kW, kH, raidFront, 2, 8);
    const ChapterAtlas& dad = chapterAtlas(kChars + "pillager.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf raid.png");
    compose(
        out, "raid", {{"opponent sings", {310, 205, 2.3}, -1}, {"player sings", {450, 250, 1.6}, 1}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool player) {
            singer(s, {&dad, player ? "pillager idle" : "pillager left", player ? 16 : 8, 3, 0, 0});
            singer(s, {&bf, player ? "bf raid down" : "bf raid idle", player ? 8 : 16, 2, 0, 0});
        },
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, fg, 0, 0, 2); });
}

void bastionScenes(Output& out) {
    Image bg = stageFrame(kW, kH, pigling, 11, 12);
    Image bat = stageFrame(
        kW, kH, [](Image& i, int f, int n) { batolomewBastion(i, f, n, false); }, 1, 4);
    const ChapterAtlas& dad = chapterAtlas(kChars + "brute.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf bastion.png");
    compose(
        out, "bastion", {{"opponent sings", {525, 250, 2.3}, -1}, {"player sings", {550, 315, 1.66}, 2}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool player) {
            singer(s, {&dad, player ? "brute alt idle normal" : "brute right", player ? 32 : 8, 3, 0, 0});
            // The camera passed here has no effect, because a sprite at the default scroll factors
            // of 1 gets no shift from it.
            sprite(s, {0, 0, 1}, bat, 0, 0, 2);
            singer(s, {&bf, player ? "bf bastion up" : "bf bastion idle", player ? 8 : 32, 2, 0, 0});
        });
}

void caveScenes(Output& out) {
    Image bg = stageFrame(kW, kCH, caveBack, 0, 23), trev = stageFrame(kW, kCH, trevvinIdle, 3, 23);
    const ChapterAtlas& dad = chapterAtlas(kChars + "zombolio.png");
    const ChapterAtlas& skelly = chapterAtlas(kChars + "skelly.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf-cave.png");
    // Two songs share this cave, so the stage is composed once per opponent with the same backdrop
    // and player.
    for (bool guitar : {false, true}) {
        const ChapterAtlas& opp = guitar ? skelly : dad;
        compose(
            out, guitar ? "spawners guitar" : "spawners",
            {{"opponent sings", {1204, 1066, 0.3}, -1}, {"player sings", {1278, 758, 0.3}, 0}},
            [&](play::Scene& s, const play::Scene::Camera& c) {
                sprite(s, c, bg, 765, 315, 6, 0.8, 1);
                // 72 further right than the cave, which is 12 of the sprite's own pixels at x6,
                // and without the cave's slower scroll.
                sprite(s, c, trev, 837, 315, 6);
            },
            [&](play::Scene& s, bool player) {
                std::string idle = guitar ? "skelly guitar idle" : "zombolio idle";
                std::string sing = guitar ? "skelly guitar left" : "zombolio left";
                singer(s, {&opp, player ? idle : sing, player ? 16 : 8, 3, 184, 566});
                singer(s, {&bf, player ? "bf-cave left" : "bf-cave idle", player ? 8 : 16, 2, 1610, 830});
            });
    }
}

void deepScenes(Output& out) {
    Image bg = stageFrame(kW, kH, deepIdle, 2, 8);
    const ChapterAtlas& dad = chapterAtlas(kChars + "warden.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf-warden.png");
    compose(
        out, "deep dark", {{"opponent sings", {545, 330, 1.5}, -1}, {"player sings", {550, 335, 2.2}, 3}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool player) {
            singer(s, {&dad, player ? "warden idle" : "warden down", player ? 32 : 8, 3, 0, 0});
            singer(s, {&bf, player ? "bf-warden right" : "bf-warden idle", player ? 8 : 16, 2, 0, 0});
        });
}

void netherScenes(Output& out) {
    Image bg = stageFrame(
        kNW, kNH, [](Image& i, int f, int n) { netherBack(i, f, n, true); }, 1, 6);
    const ChapterAtlas& dad = chapterAtlas(kChars + "wither skelly.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf nether.png");
    compose(
        out, "fortress", {{"opponent sings", {800, 450, 1.4}, -1}, {"player sings", {550, 230, 0.6}, 1}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool player) {
            singer(s, {&dad, player ? "wither skelly idle" : "wither skelly up", player ? 32 : 8, 3, 0, 0});
            singer(s, {&bf, player ? "bf nether left" : "bf nether idle", player ? 8 : 16, 2, 0, 0});
        });
    Image hall = stageFrame(
        kFW, kFH, [](Image& i, int f, int n) { fortressBg(i, f, n, 2); }, 3, 12);
    const ChapterAtlas& pigs = chapterAtlas(kChars + "piglins.png");
    const ChapterAtlas& mini = chapterAtlas(kChars + "bf fortress.png");
    compose(
        out, "fortress hall", {{"player sings", {1250, 560, 0.6}, 2}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, hall, 0, 0, 6); },
        [&](play::Scene& s, bool) {
            // There is one turn here, with both sides in singing poses, so the flag is ignored.
            singer(s, {&pigs, "piglin right", 8, 2, 0, 0});
            singer(s, {&mini, "bf fortress alt up", 8, 2, 0, 0});
        });
}

void onwardScenes(Output& out) {
    Image bg = stageFrame(
        kW, kH, [](Image& i, int f, int n) { onwardBg(i, f, n, false); }, 0, 8);
    const ChapterAtlas& gf = chapterAtlas(kChars + "gf walk.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf onward.png");
    compose(
        out, "onward", {{"opponent sings", {390, 319, 1.05}, -1}, {"player sings", {490, 280, 1.4}, 2}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool player) {
            singer(s, {&gf, player ? "gf walk 1 idle" : "gf walk right", player ? 12 : 8, 3, 0, 0});
            singer(s, {&bf, player ? "bf onward up" : "bf onward 1 idle", player ? 8 : 12, 2, 0, 0});
        });
    Image run = stageFrame(kW, kH, runBg, 3, 8);
    const ChapterAtlas& chaser = chapterAtlas(kChars + "pillager run.png");
    const ChapterAtlas& runner = chapterAtlas(kChars + "bf run.png");
    compose(
        out, "onward run", {{"player sings", {400, 225, 1.2}, 0}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, run, 0, 0, 2); },
        [&](play::Scene& s, bool) {
            singer(s, {&chaser, "pillager run idle", 8, 2, 0, 0});
            singer(s, {&runner, "bf run left", 8, 2, 0, 0});
        });
}

void portalScenes(Output& out) {
    Image bg = stageFrame(kW, kH, batIdle, 2, 8);
    const ChapterAtlas& gf = chapterAtlas(kChars + "gf portal.png");
    const ChapterAtlas& bf = chapterAtlas(kChars + "bf portal.png");
    compose(
        out, "portal", {{"player sings", {550, 315, 1.6}, 3}},
        [&](play::Scene& s, const play::Scene::Camera& c) { sprite(s, c, bg, 0, 0, 2); },
        [&](play::Scene& s, bool) {
            singer(s, {&gf, "gf portal dig", 16, 4, 0, 0});
            singer(s, {&bf, "bf portal right", 8, 2, 0, 0});
        });
}

}  // namespace

// [SECTION] The stages as the cutscenes show them

namespace {

// Draws `draw`'s frame into `img` shifted by (dx, dy) stage pixels.
void shifted(Image& img, const Draw& draw, int frame, int count, double dx, double dy) {
    // The drawing functions have fixed positions, so the frame goes onto a layer of its own first
    // and is then laid over `img` as a whole. What the shift pushes over the edge is lost.
    Image layer(img.width(), img.height());
    draw(layer, frame, count);
    Canvas cr(img, false);
    cairo_set_source_surface(cr, layer.surface(), dx, dy);
    cairo_paint(cr);
}

// Each row gives the image size, the number of frames, the frames per second, the way of playing,
// the drawing and an optional front layer. Rows played once have a rate of 0 because frameAt
// spreads their frames over the shot instead. The table is built on the first call and stays, so
// pointers into it remain valid.
const std::vector<std::pair<std::string, play::StageView>>& views() {
    using V = play::StageView;
    static const std::vector<std::pair<std::string, V>> all = {
        {"onward", {kW, kH, 8, 6, V::Loop, [](Image& i, int f, int n) { onwardBg(i, f, n, false); }, {}}},
        {"onward-walk", {kW, kH, 12, 24, V::Run, walkBg, {}}},
        {"onward-run", {kW, kH, 8, 24, V::Run, runBg, {}}},
        {"raid", {kW, kH, 8, 8, V::Loop, raidBack, raidFront}},
        {"bastion",
         {kW,
          kH,
          12,
          12,
          V::Loop,
          [](Image& i, int f, int n) {
              // The hall has 12 frames and the bat 4, so the bat moves on once per three hall
              // frames and both loops end together.
              pigling(i, f, n);
              batolomewBastion(i, f / 3 % 4, 4, false);
          },
          {}}},
        {"cave",
         {kW,
          kCH,
          23,
          12,
          V::Loop,
          [](Image& i, int f, int n) {
              caveBack(i, f, n);
              // The creeper's sprite stands 72 stage units (12 pixels) right of the cave's.
              shifted(i, trevvinIdle, f, n, 12, 0);
          },
          {}}},
        {"deep-dark", {kW, kH, 8, 8, V::Loop, deepIdle, {}}},
        {"deep-dark-rise", {kW, kH, 24, 0, V::Once, deepIntro, {}}},
        {"deep-dark-dawn", {kW, kH, 24, 0, V::Once, deepOutro, {}}},
        {"nether", {kNW, kNH, 6, 8, V::Loop, [](Image& i, int f, int n) { netherBack(i, f, n, true); }, {}}},
        {"fortress", {kFW, kFH, 12, 12, V::Loop, [](Image& i, int f, int n) { fortressBg(i, f, n, 2); }, {}}},
        {"portal", {kW, kH, 8, 8, V::Loop, batIdle, {}}},
    };
    return all;
}

}  // namespace

namespace play {

int StageView::frameAt(double t, double within, double shotSeconds) const {
    // Spreads the frames over the shot and then holds the last one: 2 seconds into a shot of 4
    // with 24 frames gives int(0.5 x 23) = 11. shotSeconds has to be above zero.
    if (play == Once) return int(std::clamp(within / shotSeconds, 0.0, 1.0) * (frames - 1));
    // The tiny addition keeps a product that comes out as 2.9999999999 instead of 3 from showing
    // the frame before.
    const int f = int(std::floor(t * fps + 1e-9));
    // A loop wraps around. A run does not, so its frame number grows past the count and the ground
    // scrolls on: frame 18 of the 12 in the walk means 180 pixels.
    return play == Loop ? f % frames : f;
}

const StageView* stageView(const std::string& name) {
    // A linear search through a short table. The result points into the static table and is not
    // the caller's to free; an unknown name gives nullptr.
    for (const auto& [n, v] : views())
        if (n == name) return &v;
    return nullptr;
}

std::vector<std::string> stageViewNames() {
    std::vector<std::string> names;
    for (const auto& entry : views()) names.push_back(entry.first);
    return names;
}

}  // namespace play

// [SECTION] Registration

void addChapterStages(Generator& g) {
    const std::string im = "assets/images/";
    auto atlas = [&](const std::string& path, int w, int h, std::function<std::vector<Anim>()> anims,
                     double previewScale = 0.15) {
        // The job keeps copies of everything it needs, because the references to this function's
        // locals would not outlive it. `anims` is a function rather than a list, so rigs and poses
        // are built when the job runs and not at registration.
        g.add("stages", path, [path, w, h, anims, previewScale](Output& out) {
            auto frames = renderAnims(out.entry(path), w, h, anims());
            writeAtlas(out, path, frames, previewScale);
        });
    };
    // The scenes of every stage, composed from the finished art.
    g.add("stages", im + "raid/raid bg.png", [](Output& out) {
        auto frames = renderAnims(out.entry(), kW, kH, {{"raid bg idle", raidBack}});
        writeAtlas(out, out.paths().front(), frames, 0.15);
        // This job alone also composes the preview scenes of all the stages, in addition to
        // writing its own atlas.
        raidScenes(out);
        bastionScenes(out);
        caveScenes(out);
        deepScenes(out);
        netherScenes(out);
        onwardScenes(out);
        portalScenes(out);
    });
    atlas(im + "raid/raid fg.png", kW, kH, [] { return std::vector<Anim>{{"raid fg idle", raidFront}}; });
    atlas(im + "bastion/pigling.png", kW, kH, [] { return std::vector<Anim>{{"pigling idle", pigling}}; });
    atlas(im + "bastion/batolomewbastion.png", kW, kH, [] {
        return std::vector<Anim>{
            {"batolomew left", [](Image& i, int f, int n) { batolomewBastion(i, f, n, false); }},
            {"batolomew right", [](Image& i, int f, int n) { batolomewBastion(i, f, n, true); }}};
    });
    atlas(im + "bastion/gfbastion.png", kW, kH, [] {
        // The partner in gold, cheering the player on from the right.
        static const figures::Rig rig = figures::blockyRig(figures::bastionPartnerLook());
        figures::Look G;
        G.legLen = 17, G.hipsH = 7, G.torsoH = 18, G.headH = 19;
        figures::BlockyTakes t(G);
        auto draw = [](figures::Poses poses) {
            // The whole set of poses is worked out for n frames and the one for frame f is drawn.
            // The foot point (640, 312) lies on the bastion's floor line, so she stands on the
            // hall's ground.
            return [poses](Image& img, int f, int n) {
                auto ps = poses(n);
                Canvas cr(img, false);
                rig.draw(cr, ps[f], 640, 312, 1, false);
            };
        };
        figures::Moves lm = t.m, rm = t.m;
        // The side idles layer a singing pose onto the rest pose, so she keeps leaning to that
        // side while idling. Working on copies leaves the plain idle unchanged.
        lm.rest = figures::Pose::layer(lm.rest, t.m.sing[figures::LEFT]);
        rm.rest = figures::Pose::layer(rm.rest, t.m.sing[figures::RIGHT]);
        return std::vector<Anim>{{"gf idle", draw(figures::idle(t.m, 2))},
                                 {"gf alt idle left", draw(figures::idle(lm, 1))},
                                 {"gf alt idle right", draw(figures::idle(rm, 1))}};
    });
    atlas(im + "cave/bgtrevvin.png", kW, kCH, [] { return std::vector<Anim>{{"bgtrevvin idle", caveBack}}; });
    atlas(im + "cave/trevvin.png", kW, kCH, [] {
        return std::vector<Anim>{{"trevvin idle", trevvinIdle},
                                 {"trevvin ignite", trevvinIgnite},
                                 {"trevvin explode", trevvinExplode}};
    });
    atlas(im + "deep dark/deep dark.png", kW, kH, [] {
        return std::vector<Anim>{{"deep dark idle", deepIdle}};
    });
    atlas(im + "deep dark/intro.png", kW, kH, [] { return std::vector<Anim>{{"intro idle", deepIntro}}; });
    atlas(
        im + "deep dark/deep outro.png", kW, kH,
        [] {
            return std::vector<Anim>{{"deep outro idle", deepOutro}};
        },
        0.3);
    g.add("stages", im + "deep dark/blue-vignette.png", [](Output& out) {
        out.writePng("assets/images/deep dark/blue-vignette.png", blueVignette(), 0.2);
    });
    atlas(im + "nether/nether.png", kNW, kNH, [] {
        return std::vector<Anim>{{"nether left", [](Image& i, int f, int n) { netherBack(i, f, n, false); }},
                                 {"nether right", [](Image& i, int f, int n) { netherBack(i, f, n, true); }}};
    });
    atlas(im + "fortress/fortress bg.png", kFW, kFH, [] {
        // The last argument picks the crowd: 0 before the event, 1 for the change and 2 after it.
        return std::vector<Anim>{
            {"fortress bg zpigs", [](Image& i, int f, int n) { fortressBg(i, f, n, 0); }},
            {"fortress bg mid song event", [](Image& i, int f, int n) { fortressBg(i, f, n, 1); }},
            {"fortress bg piglins", [](Image& i, int f, int n) { fortressBg(i, f, n, 2); }}};
    });
    atlas(im + "onward/onwardbg.png", kW, kH, [] {
        return std::vector<Anim>{{"onwardbg left", [](Image& i, int f, int n) { onwardBg(i, f, n, false); }},
                                 {"onwardbg right", [](Image& i, int f, int n) { onwardBg(i, f, n, true); }}};
    });
    atlas(
        im + "onward/onward_walk_bg.png", kW, kH,
        [] {
            return std::vector<Anim>{{"onward walk bg idle", walkBg}};
        },
        0.3);
    atlas(im + "onward/bg running.png", kW, kH, [] { return std::vector<Anim>{{"bg running idle", runBg}}; });
    atlas(im + "onward/pillagers event thing.png", kW, kH, [] {
        return std::vector<Anim>{{"pillagers event thing idle", pillagersEvent}};
    });
    atlas(im + "onward/gf and a bald man.png", kW, kH, [] {
        // Built once by the lambda that is called on the spot. As a static it outlives this
        // function, which the drawing below needs, since it uses the rig without a copy of its
        // own.
        static const figures::Rig rig = [] {
            figures::Look G;
            G.head = figures::Head::Girl;
            G.prop = figures::Prop::None;
            G.headW = 21, G.headH = 19, G.torsoW = 16, G.torsoH = 18, G.hipsH = 7, G.legLen = 17, G.limbW = 4,
            G.footW = 8;
            G.skin = 0xF7D2B4, G.skinDark = 0xE0A98C, G.hair = 0xB48AE8, G.hairLight = 0xE2CCFF;
            G.top = 0x6FD9B5, G.topDark = 0x3FA487, G.trim = 0xFFD95A;
            G.bottom = 0xF0736E, G.shoe = 0x7A4A2E, G.sole = 0xB07A4F, G.eye = 0x7C57B8;
            return figures::blockyRig(G);
        }();
        figures::Look G;
        figures::Moves m = figures::blockyMoves(G);
        figures::Pose rest = m.rest;
        // Set on a copy of the rest pose that the drawing then carries along; the nod and the
        // mouth are added per frame.
        rest.set("lookX", 1);
        return std::vector<Anim>{
            {"gf and a bald man idle", [rest](Image& i, int f, int n) { gfAndBaldMan(i, f, n, rig, rest); }}};
    });
    atlas(im + "onward/jukebox.png", kW, kH, [] {
        return std::vector<Anim>{{"jukebox left", [](Image& i, int f, int n) { jukebox(i, f, n, false); }},
                                 {"jukebox right", [](Image& i, int f, int n) { jukebox(i, f, n, true); }}};
    });
    atlas(im + "portal/bat.png", kW, kH, [] {
        return std::vector<Anim>{{"bat idle", batIdle}, {"bat mid song event", batEvent}};
    });
}

}  // namespace packgen
