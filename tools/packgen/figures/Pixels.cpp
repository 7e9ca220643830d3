// The pixel figures: the small blocky player and the old boar. Units are pixels; they are
// drawn with antialiasing off and scaled up whole by the game.

#include <cmath>

#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

using shapes::setColour;

namespace {

// A shape with a one-pixel outline outside it: the outline stroked two wide, the fill over
// its inner half.
void outlined(cairo_t* cr, const std::function<void()>& path, uint32_t fill, uint32_t ink) {
    // The order matters: stroking after the fill would put ink over the shape's outermost pixels.
    // Since the outline lies outside, an 18 by 18 box covers 20 by 20.
    cairo_new_path(cr);
    path();
    shapes::setColour(cr, ink);
    cairo_set_line_width(cr, 2);
    // Mitred joins keep the outline's corners square, where round ones would nibble pixels off
    // them.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke_preserve(cr);
    shapes::setColour(cr, fill);
    cairo_fill(cr);
}

// Paints exactly w by h with no outline, for details laid over an inked shape. Whole coordinates
// keep the edges on pixel boundaries.
void box(cairo_t* cr, double x, double y, double w, double h, uint32_t c) {
    cairo_new_path(cr);
    cairo_rectangle(cr, x, y, w, h);
    setColour(cr, c);
    cairo_fill(cr);
}

void inkBox(cairo_t* cr, double x, double y, double w, double h, uint32_t fill, uint32_t ink) {
    outlined(
        cr, [&] { cairo_rectangle(cr, x, y, w, h); }, fill, ink);
}

// The ends are looked up at each draw, and the arguments are copied because the painter outlives
// this call.
Painter pixelLimb(Anchor from, std::string to, double width, uint32_t fill, uint32_t ink) {
    return [=](const Drawing& d) {
        double ax, ay, bx, by;
        d.place(from, ax, ay);
        d.place({to, 0, 0}, bx, by);
        cairo_t* cr = d.cr;
        // The ink pass must come first and is 2 wider, so a 3 wide limb is stroked at 5 and then
        // at 3, leaving 1 on each side. Square caps reach half the width past the end, so the ink
        // shows 1 there as well.
        for (int pass = 0; pass < 2; ++pass) {
            cairo_new_path(cr);
            cairo_move_to(cr, ax, ay);
            cairo_line_to(cr, bx, by);
            setColour(cr, pass ? fill : ink);
            cairo_set_line_width(cr, (width + (pass ? 0 : 2)) * d.scale);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
            cairo_stroke(cr);
        }
    };
}

// [SECTION] The small player

constexpr uint32_t kInk = 0x18122A;
constexpr uint32_t kSkin = 0xF4C7A1, kHair = 0x22A9A2, kHairLight = 0x7FE3D8, kHoodie = 0xF2A93B,
                   kHoodieDark = 0xC9801F, kShorts = 0x2C3B6B, kShoe = 0xF1F1F4, kSole = 0xE2434E,
                   kAccent = 0x4FE3FF;

void miniHead(const Drawing& d) {
    cairo_t* cr = d.cr;
    inkBox(cr, -9, -18, 18, 18, kSkin, kInk);
    // Hair: a block on top with three spikes and a fringe.
    cairo_new_path(cr);
    outlined(
        cr,
        [&] {
            polygonPath(cr, {{-10, -12},
                             {-10, -19},
                             {-8, -23},
                             {-5, -20},
                             {-2, -25},
                             {1, -20},
                             {4, -24},
                             {6, -19},
                             {10, -20},
                             {10, -10},
                             {8, -13},
                             {4, -14},
                             {1, -12},
                             {-3, -14},
                             {-7, -12}});
        },
        kHair, kInk);
    box(cr, -6, -20, 4, 1, kHairLight);
    box(cr, 5, -16, 3, 2, kAccent);
    // The value is a number that selects a drawing: 3 gives crosses, 1 a closed line, 2 a
    // half-lowered lid, and others an open eye. Rounding turns an in-between value such as 2.6
    // into 3.
    int eyes = int(std::lround(d.value("eyes")));
    double look = d.value("lookX");
    // The gaze becomes a whole-pixel step with a dead zone of 0.3 either way. Eyes and mouth both
    // shift by it: at the rest value of -1 the eyes start at x -7 and 0.
    int lx = look < -0.3 ? -1 : look > 0.3 ? 1 : 0;
    for (int e = 0; e < 2; ++e) {
        double x = (e ? 1 : -6) + lx;
        if (eyes == 3) {
            box(cr, x, -10, 1, 1, kInk);
            box(cr, x + 2, -10, 1, 1, kInk);
            box(cr, x + 1, -9, 1, 1, kInk);
            box(cr, x, -8, 1, 1, kInk);
            box(cr, x + 2, -8, 1, 1, kInk);
        } else if (eyes == 1) {
            box(cr, x, -9, 3, 1, kInk);
        } else {
            box(cr, x, -11, 3, 4, 0xFFFFFF);
            // The iris is 2 wide in a 3 wide eye. It sits against the left edge when looking left
            // and against the right edge otherwise.
            box(cr, x + (lx < 0 ? 0 : 1), -10, 2, 3, 0x2F7BD9);
            // The lid is two rows of skin over the four-row eye, so it has to be painted after the
            // iris.
            if (eyes == 2) box(cr, x, -11, 3, 2, kSkin);
        }
    }
    double open = d.value("mouth");
    // An open mouth takes precedence over the smile. It is 2 high above 0.3 and 3 high above 0.7,
    // and only at 0.3 or less does the sign of the smile choose a flat line or raised corners.
    if (open > 0.3)
        box(cr, -4 + lx, -5, 4, 2 + (open > 0.7 ? 1 : 0), 0x8A2334);
    else if (d.value("smile") < 0)
        box(cr, -4 + lx, -4, 4, 1, kInk);
    else {
        box(cr, -4 + lx, -4, 4, 1, kInk);
        box(cr, -5 + lx, -5, 1, 1, kInk);
        box(cr, lx, -5, 1, 1, kInk);
    }
}

void miniTorso(const Drawing& d) {
    cairo_t* cr = d.cr;
    inkBox(cr, -7, -14, 14, 14, kHoodie, kInk);
    box(cr, -7, -9, 14, 2, kAccent);
    box(cr, -7, -2, 14, 2, kHoodieDark);
}

void miniHips(const Drawing& d) { inkBox(d.cr, -7, -2, 14, 6, kShorts, kInk); }

void miniFoot(const Drawing& d) {
    // The box runs from x -4 to 2, so the toe points left on both feet. Its bottom is at 0, the
    // height of root.
    inkBox(d.cr, -4, -3, 6, 3, kShoe, kInk);
    box(d.cr, -4, -1, 6, 1, kSole);
}

void miniHand(const Drawing& d) { inkBox(d.cr, -1.5, -1.5, 3, 3, kSkin, kInk); }

// The soul that leaves the body: a pale flame that rises and fades as "soul" goes 0 to 1.
void miniSoul(const Drawing& d) {
    double s = d.value("soul");
    if (s <= 0) return;
    double x, y;
    // Only the position of the hips is used, not their angle, so the flame rises straight up the
    // picture even when the body lies flat.
    d.place({"hips", 0, 0}, x, y);
    cairo_t* cr = d.cr;
    double k = d.scale;
    y -= s * 40 * k;
    // The flame stays opaque until soul reaches 0.5 and then fades, to about 0.86 at 0.62 and 0.4
    // at 1.
    double a = std::min(1.0, 1.6 - s * 1.2);
    setColour(cr, 0xE8FBFF, a);
    cairo_new_path(cr);
    // Positions are rounded after scaling so the blocks land on whole pixels. The three boxes
    // stack without overlapping and are filled together, which gives the flame one even opacity.
    cairo_rectangle(cr, std::round(x - 3 * k), std::round(y - 6 * k), 6 * k, 7 * k);
    cairo_rectangle(cr, std::round(x - 2 * k), std::round(y - 8 * k), 4 * k, 2 * k);
    cairo_rectangle(cr, std::round(x - 1 * k), std::round(y - 10 * k), 2 * k, 2 * k);
    cairo_fill(cr);
    setColour(cr, kAccent, a);
    cairo_rectangle(cr, std::round(x - 2 * k), std::round(y - 4 * k), 1 * k, 1 * k);
    cairo_rectangle(cr, std::round(x + 1 * k), std::round(y - 4 * k), 1 * k, 1 * k);
    cairo_fill(cr);
}

Rig makeMini() {
    Rig r;
    r.add("root", "", 0, 0, 0);
    r.add("footL", "root", -3, 0, 2, miniFoot);
    r.add("footR", "root", 4, 0, 2, miniFoot);
    r.add("hips", "root", 0, -14, 3, miniHips);
    r.add("torso", "hips", 0, -1, 4, miniTorso);
    r.add("head", "torso", 0, -13, 6, miniHead);
    r.add("handL", "torso", -9, -4, 8, miniHand);
    r.add("handR", "torso", 9, -4, 8, miniHand);
    r.addWorld("legL", 1, pixelLimb({"hips", -3, 3}, "footL", 3, kShorts, kInk));
    r.addWorld("legR", 1, pixelLimb({"hips", 3, 3}, "footR", 3, kShorts, kInk));
    r.addWorld("armL", 7, pixelLimb({"torso", -7, -12}, "handL", 3, kHoodie, kInk));
    r.addWorld("armR", 7, pixelLimb({"torso", 7, -12}, "handR", 3, kHoodie, kInk));
    // Layer 9 is above the hands at 8, so the flame passes in front of the whole figure.
    r.addWorld("soul", 9, miniSoul);
    return r;
}

// [SECTION] The old boar

constexpr uint32_t kBInk = 0x1E161A;
constexpr uint32_t kPig = 0xE89AA2, kPigDark = 0xC0707E, kRot = 0x7DAE5E, kRotDark = 0x4E7A3E;
constexpr uint32_t kGlow = 0xE8FF6A, kTusk = 0xF5EBD0, kRag = 0x6B4A2E, kRagDark = 0x4A3220, kGold = 0xF2C94C;

void boarHead(const Drawing& d) {
    cairo_t* cr = d.cr;
    // Ears, the head, a mossy patch, the snout to the right.
    outlined(
        cr,
        [&] {
            polygonPath(cr, {{-12, -20}, {-7, -27}, {-4, -19}});
        },
        kPigDark, kBInk);
    outlined(
        cr,
        [&] {
            polygonPath(cr, {{4, -20}, {10, -26}, {11, -17}});
        },
        kRot, kBInk);
    // The head box follows the ears so that it covers their lower corners and they seem to grow
    // from behind it.
    inkBox(cr, -12, -20, 22, 19, kPig, kBInk);
    box(cr, -12, -20, 7, 6, kRot);
    box(cr, -12, -14, 4, 4, kRotDark);
    box(cr, -6, -8, 3, 3, kRot);
    double open = d.value("mouth");
    // The mouth value becomes a jaw drop of 0 to 3 whole pixels: 0.5 gives 2 and 1 gives 3. Values
    // up to 0.05 keep it shut.
    int jaw = open > 0.66 ? 3 : open > 0.33 ? 2 : open > 0.05 ? 1 : 0;
    inkBox(cr, 6, -11, 9, 7, kPigDark, kBInk);
    box(cr, 9, -9, 1, 2, kBInk);
    box(cr, 12, -9, 1, 2, kBInk);
    // The jaw drops as the mouth opens; tusks stand up from it.
    inkBox(cr, -4, -3 + jaw, 15, 4, kPigDark, kBInk);
    // This fills the gap the jaw has opened, one row per pixel of drop. Coming after the jaw, it
    // also covers the ink along the jaw's top edge.
    if (jaw > 0) box(cr, -3, -3, 13, jaw, 0x5A1822);
    // Adding jaw to y keeps the tusks standing on the jaw's top edge as it drops.
    box(cr, 0, -6 + jaw, 2, 3, kTusk);
    box(cr, 8, -6 + jaw, 2, 3, kTusk);
    box(cr, 4, -3 + jaw, 1, 1, kGold);
    int eyes = int(std::lround(d.value("eyes")));
    double lookX = d.value("lookX");
    int lx = lookX > 0.3 ? 1 : lookX < -0.3 ? -1 : 0;
    // One eye glows, the other is a dark slit.
    if (eyes == 1 || eyes == 2) {
        box(cr, 1, -13, 4, 1, kBInk);
    } else {
        box(cr, 1, -15, 4, 3, kBInk);
        // The glow moves one pixel only for a look to the right. Left and straight ahead draw the
        // same eye.
        box(cr, 2 + (lx > 0 ? 1 : 0), -14, 2, 2, kGlow);
    }
    box(cr, -7, -13, 4, 1, kBInk);
    double brow = d.value("brow");
    // A low brow is drawn as two steps going down towards the snout, a scowl. Otherwise it is a
    // flat bar, one pixel higher above 0.3.
    if (brow < -0.3) {
        box(cr, 0, -17, 3, 1, kBInk);
        box(cr, 3, -16, 3, 1, kBInk);
    } else {
        box(cr, 0, -17 - (brow > 0.3 ? 1 : 0), 6, 1, kBInk);
    }
    // A gold ring in the ear.
    box(cr, -11, -19, 1, 2, kGold);
}

void boarTorso(const Drawing& d) {
    cairo_t* cr = d.cr;
    outlined(
        cr,
        [&] {
            polygonPath(cr, {{-12, 0}, {13, 0}, {15, -10}, {12, -20}, {-11, -20}, {-14, -10}});
        },
        kPig, kBInk);
    // A ragged vest.
    outlined(
        cr,
        [&] {
            polygonPath(cr, {{-12, -20}, {-4, -20}, {-3, -4}, {-6, -1}, {-9, -3}, {-13, -2}, {-14, -10}});
        },
        kRag, kBInk);
    box(cr, -11, -12, 5, 1, kRagDark);
    box(cr, 2, -14, 5, 4, kRot);
    box(cr, 5, -10, 3, 2, kRotDark);
    box(cr, -1, -6, 12, 1, kPigDark);
}

void boarHips(const Drawing& d) {
    cairo_t* cr = d.cr;
    inkBox(cr, -11, -3, 22, 6, kRagDark, kBInk);
    box(cr, -11, -3, 22, 1, kGold);
}

void boarFoot(const Drawing& d) {
    inkBox(d.cr, -4, -3, 8, 3, kPigDark, kBInk);
    // One dark column splits the foot into two toes.
    box(d.cr, -1, -3, 1, 3, kBInk);
}

void boarFist(const Drawing& d) {
    inkBox(d.cr, -3, -3, 6, 6, kPig, kBInk);
    box(d.cr, -3, 0, 6, 1, kPigDark);
}

Rig makeBoar() {
    Rig r;
    r.add("root", "", 0, 0, 0);
    r.add("footL", "root", -6, 0, 2, boarFoot);
    r.add("footR", "root", 7, 0, 2, boarFoot);
    r.add("hips", "root", 0, -10, 3, boarHips);
    r.add("torso", "hips", 0, -2, 4, boarTorso);
    // The joint is 16 above the torso's origin although the torso is 20 tall, so the head overlaps
    // the shoulders and hides the neckline.
    r.add("head", "torso", 2, -16, 6, boarHead);
    r.add("handL", "torso", -16, -2, 8, boarFist);
    r.add("handR", "torso", 17, -2, 8, boarFist);
    r.addWorld("legL", 1, pixelLimb({"hips", -5, 2}, "footL", 5, kPigDark, kBInk));
    r.addWorld("legR", 1, pixelLimb({"hips", 5, 2}, "footR", 5, kPigDark, kBInk));
    r.addWorld("armL", 7, pixelLimb({"torso", -11, -17}, "handL", 5, kPig, kBInk));
    r.addWorld("armR", 7, pixelLimb({"torso", 12, -17}, "handR", 5, kRot, kBInk));
    return r;
}

}  // namespace

// [SECTION] The small player's moves

const Rig& miniPlayerRig() {
    static const Rig rig = makeMini();
    return rig;
}

// All the small player's takes are built on this pose. Its soul of 0 makes miniSoul draw nothing.
Pose miniPlayerRest() {
    Pose p;
    p.set("mouth", 0).set("smile", 0.5).set("lookX", -1).set("eyes", 0).set("soul", 0);
    return p;
}

MiniPlayerTakes miniPlayerTakes() {
    Pose base = miniPlayerRest();
    MiniPlayerTakes t;
    Pose hit;
    hit["root"].dx = 2;
    hit["torso"].angle = 12;
    hit["head"].angle = 10;
    hit["handL"] = {0, -3, -6};
    hit["handR"] = {0, 2, -7};
    hit.set("eyes", 1).set("mouth", 0.5).set("smile", -1).set("flash", 0.6).set("tintColour", 0xFF3030);
    // The stagger keeps the hit's limbs and face, but ends the flash and replaces the root's shift
    // with a backward tilt.
    Pose stagger = hit;
    stagger.values["flash"] = 0;
    stagger["root"] = {-10, 1, 0};
    Pose down;
    // Turning root by -88 lays the whole figure almost flat, because every other part descends
    // from it.
    down["root"] = {-88, 0, 0};
    down["torso"].angle = -4;
    down["head"].angle = -6;
    down["handL"] = {0, -2, 3};
    down["handR"] = {0, 2, 3};
    down.set("eyes", 3).set("mouth", 0).set("smile", -1);
    Pose gone = down;
    gone.values["soul"] = 1;
    Pose rising = down;
    rising.values["soul"] = 0.35;
    // The body lies still from 0.35 on, as down, rising and gone differ only in soul. The flame
    // starts after 0.5 and ends 40 units above the hips.
    t.dies = keyed(base, {{0, hit}, {0.12, stagger}, {0.35, down}, {0.5, down}, {0.55, rising}, {1, gone}});

    Pose bob = down;
    bob.values["soul"] = 0.62;
    Pose bob2 = down;
    bob2.values["soul"] = 0.7;
    // The body stays as dies left it while soul moves between 0.62 and 0.7, so the flame drifts
    // between 24.8 and 28 units up.
    t.respawn = keyed(base, {{0, bob}, {0.5, bob2}}, true);

    Pose glow = down;
    glow.values["flash"] = 0.9;
    glow.values["soul"] = 0;
    Pose up;
    up.set("eyes", 1).set("smile", 1);
    up["handL"] = {0, -3, -12};
    up["handR"] = {0, 3, -12};
    // The flame is gone from the first key, as the body flashes. Half of the fallen pose tilts
    // root by -44 on the way up, and the last pose sets no root, so the figure stands.
    t.respawnConfirm = keyed(base, {{0, glow}, {0.3, scaled(down, 0.5)}, {0.6, up}, {1, up}});
    return t;
}

// [SECTION] The old boar's moves

const Rig& boarRig() {
    static const Rig rig = makeBoar();
    return rig;
}

Moves boarMoves() {
    Moves m;
    // A brow of -1 selects the stepped scowl in boarHead. Singing up raises it to 1, which gives
    // the flat, lifted bar instead.
    m.rest.set("mouth", 0).set("lookX", 1).set("eyes", 0).set("brow", -1);
    m.dip["root"] = {0, 0, 0, 1.06, 0.92};
    m.dip["hips"].dy = 1;
    m.dip["head"].angle = 6;
    m.dip["handL"].dy = 2;
    m.dip["handR"].dy = 2;
    m.lift["root"] = {0, 0, 0, 0.98, 1.03};
    m.lift["head"].angle = -3;

    Pose& l = m.sing[LEFT];
    l["torso"].angle = -10;
    l["hips"].dx = -2;
    l["head"] = {-8, -2, 0};
    l["handL"] = {0, -10, -8};
    l["handR"] = {0, -4, -6};
    // A mouth of 1 opens the jaw by its full 3 pixels.
    l.set("mouth", 1).set("lookX", -1);
    Pose& r = m.sing[RIGHT];
    r["torso"].angle = 10;
    r["hips"].dx = 2;
    r["head"] = {8, 2, 0};
    r["handR"] = {0, 11, -9};
    r["handL"] = {0, 5, -5};
    r.set("mouth", 1).set("lookX", 1);
    Pose& u = m.sing[UP];
    u["root"] = {0, 0, 0, 0.94, 1.08};
    u["head"] = {-12, 0, -2};
    // The hands rest 2 above the torso's origin, so -24 takes them to -26, which is 9 above the
    // shoulder anchors at -17.
    u["handL"] = {0, 2, -24};
    u["handR"] = {0, -2, -24};
    u.set("mouth", 1).set("brow", 1);
    Pose& dn = m.sing[DOWN];
    dn["root"] = {0, 0, 0, 1.14, 0.84};
    dn["hips"].dy = 3;
    dn["head"] = {10, 0, 3};
    dn["handL"] = {0, -5, 7};
    dn["handR"] = {0, 5, 7};
    dn.set("mouth", 1).set("brow", -1);
    return m;
}

}  // namespace packgen::figures
