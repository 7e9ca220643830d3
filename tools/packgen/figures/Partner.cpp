// The partner: lilac hair in two buns with a long fall behind, a mint jacket over a coral
// dress, dark leggings and boots; smooth, facing right.

#include <cmath>

#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/figures/Face.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

using shapes::setColour;

namespace {

constexpr uint32_t kInk = 0x1B1430;
// Details take a share of this width, such as 0.75 of it (3 units) on the lapels. The limbs
// multiply it by d.scale.
constexpr double kInkW = 4;
constexpr uint32_t kSkin = 0xF7D2B4, kSkinShade = 0xE0A98C;
constexpr uint32_t kHair = 0xB48AE8, kHairDark = 0x7C57B8, kHairLight = 0xE2CCFF;
constexpr uint32_t kJacket = 0x6FD9B5, kJacketDark = 0x3FA487;
constexpr uint32_t kDress = 0xF0736E, kDressDark = 0xC24F57;
constexpr uint32_t kLegs = 0x3A2C4F, kBoot = 0x7A4A2E, kBootLight = 0xB07A4F;
constexpr uint32_t kStar = 0xFFD95A;

// Both feet use this painter unmirrored, so both toes point right, from x -12 at the heel to 22.
// The rig sets the origin 9 above root, so the sole points at y 8 come to -1.
void boot(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr,
        [&] {
            smoothPath(cr, {{-9, -26}, {8, -26}, {11, -6}, {22, 0}, {20, 8}, {-11, 8}, {-12, -8}});
        },
        kBoot, kInk, kInkW);
    cairo_new_path(cr);
    cairo_move_to(cr, -10, -17);
    cairo_line_to(cr, 9, -17);
    setColour(cr, kBootLight);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// The legs start at hips y 20, above the hem points at 32, and have a lower layer, so the skirt
// hides their upper ends.
void skirt(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr,
        [&] {
            smoothPath(cr, {{-26, -12}, {26, -12}, {36, 10}, {46, 32}, {0, 37}, {-46, 32}, {-36, 10}});
        },
        kDress, kInk, kInkW);
    cairo_new_path(cr);
    cairo_move_to(cr, -42, 25);
    cairo_curve_to(cr, -15, 31, 15, 31, 42, 25);
    setColour(cr, kDressDark);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void jacket(const Drawing& d) {
    cairo_t* cr = d.cr;
    // The dress top, then the open jacket over it.
    inked(
        cr,
        [&] {
            smoothPath(cr, {{-20, 2}, {20, 2}, {22, -40}, {10, -62}, {-10, -62}, {-22, -40}});
        },
        kDress, kInk, kInkW);
    // side takes -1 and then 1, and multiplying x by it mirrors the panel. The inner edges stay 8
    // to 12 from the centre line, leaving a gap 16 to 24 wide where the dress shows.
    for (int side = -1; side <= 1; side += 2) {
        inked(
            cr,
            [&] {
                polygonPath(cr, {{side * 8.0, -62},
                                 {side * 30.0, -58},
                                 {side * 33.0, -30},
                                 {side * 29.0, 4},
                                 {side * 10.0, 4},
                                 {side * 12.0, -30}});
            },
            kJacket, kInk, kInkW);
        inked(
            cr,
            [&] {
                polygonPath(cr, {{side * 8.0, -62}, {side * 20.0, -60}, {side * 13.0, -40}});
            },
            kJacketDark, kInk, kInkW * 0.75);
    }
    // A star pin.
    cairo_new_path(cr);
    // Ten corners, 36 degrees apart, alternate between radius 7.5 and 3.2. The start angle points
    // up because y grows downwards: corner 0 is (21, -45.5) and corner 1 is about (22.9, -40.6).
    for (int i = 0; i < 10; ++i) {
        double a = -M_PI / 2 + i * M_PI / 5, r = i % 2 ? 3.2 : 7.5;
        double x = 21 + r * std::cos(a), y = -38 + r * std::sin(a);
        i ? cairo_line_to(cr, x, y) : cairo_move_to(cr, x, y);
    }
    cairo_close_path(cr);
    setColour(cr, kStar);
    // Keeping the path lets the same star be outlined below. A plain fill would consume it and
    // leave the stroke nothing to draw.
    cairo_fill_preserve(cr);
    setColour(cr, kInk);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// The fall hangs from its own joint, so poses can swing it apart from the head. Its layer, 3.5,
// puts it behind the jacket at 4 but in front of the skirt at 3.
void hairFall(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr,
        [&] {
            smoothPath(
                cr, {{-46, -6}, {-50, 40}, {-40, 96}, {-14, 108}, {14, 108}, {40, 96}, {50, 40}, {46, -6}});
        },
        kHair, kInk, kInkW);
    cairo_new_path(cr);
    cairo_move_to(cr, -20, 20);
    cairo_curve_to(cr, -24, 50, -20, 80, -14, 100);
    // A second move starts a separate strand, so one stroke draws both with no line joining them.
    cairo_move_to(cr, 18, 20);
    cairo_curve_to(cr, 22, 50, 18, 80, 12, 100);
    setColour(cr, kHairDark);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// Painted from back to front: neck, buns and ear go first so that the face ellipse covers their
// inner parts, then bangs and locks, and the features last.
void head(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr, [&] { shapes::roundedBox(cr, -8, -10, 16, 14, 4); }, kSkinShade, kInk, kInkW);
    // Buns on top, each with a ribbon.
    for (int side = -1; side <= 1; side += 2) {
        // The centres come to -28 and 34, which is 31 to each side of x 3, the centre of the face
        // ellipse.
        double bx = side * 31 + 3, by = -86;
        inked(
            cr, [&] { ellipsePath(cr, bx, by, 20, 19); }, kHair, kInk, kInkW);
        cairo_new_path(cr);
        // The arc is a light streak on the bun's upper left: pi points left and 1.5 pi points up.
        // Without the new path before it, cairo would join any current point to the arc with a
        // line.
        cairo_arc(cr, bx - 4, by - 4, 9, M_PI, M_PI * 1.6);
        setColour(cr, kHairLight);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    inked(
        cr, [&] { ellipsePath(cr, -41, -42, 8, 10); }, kSkin, kInk, kInkW);
    inked(
        cr, [&] { ellipsePath(cr, 3, -45, 45, 44); }, kSkin, kInk, kInkW);
    // Bangs swept to one side, and locks framing the face.
    inked(
        cr,
        [&] {
            polygonPath(cr, {{-44, -36},
                             {-46, -62},
                             {-30, -84},
                             {0, -91},
                             {30, -86},
                             {47, -66},
                             {49, -40},
                             {40, -56},
                             {30, -60},
                             {24, -52},
                             {12, -66},
                             {-2, -58},
                             {-14, -68},
                             {-26, -56},
                             {-36, -52}});
        },
        kHair, kInk, kInkW);
    for (int side = -1; side <= 1; side += 2) {
        double x = side < 0 ? -44 : 48;
        inked(
            cr,
            [&] {
                smoothPath(cr, {{x - 5, -52},
                                {x + 5, -52},
                                {x + 6 * side, -14},
                                {x + 2 * side, 2},
                                {x - 3 * side, -20}});
            },
            kHair, kInk, kInkW * 0.8);
    }
    cairo_new_path(cr);
    polygonPath(cr, {{-20, -82}, {4, -86}, {18, -80}, {0, -78}});
    setColour(cr, kHairLight);
    cairo_fill(cr);
    // The values are matched to FaceLook by position, so a change in its member order must be
    // repeated here and in the player's head.
    FaceLook face{-10,   24,       -38,  10,       13,       11,       -14,         13,  -56,
                  kSkin, 0x8A4FC9, kInk, 0x8A2334, 0xF07C8C, 0xFF6F8F, kInkW * 0.8, true};
    drawFace(d, face);
}

void mitten(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr, [&] { ellipsePath(cr, 0, 0, 10, 9); }, kSkin, kInk, kInkW);
}

// The returned painter runs long after this call ends, so it captures its arguments by copy. It
// looks up both ends each time it draws, which keeps the limb attached however the pose moves the
// joints.
Painter limb(Anchor from, std::string to, double bend, double width, uint32_t fill, uint32_t sleeve,
             double split) {
    return [=](const Drawing& d) {
        double ax, ay, bx, by;
        d.place(from, ax, ay);
        d.place({to, 0, 0}, bx, by);
        // hose takes split before sleeve, the reverse of this function's own order. Both are plain
        // numbers, so a swap would still compile.
        hose(d.cr, ax, ay, bx, by, bend, width * d.scale, fill, kInk, kInkW * d.scale, split, sleeve);
    };
}

Rig makeRig() {
    Rig r;
    r.add("root", "", 0, 0, 0);
    r.add("footL", "root", -18, -9, 2, boot);
    r.add("footR", "root", 18, -9, 2, boot);
    r.add("hips", "root", 0, -104, 3, skirt);
    r.add("torso", "hips", 0, -8, 4, jacket);
    // This joint has no painter of its own. Its children hairBack and face turn with it, yet can
    // sit on layers 3.5 and 6, on either side of the torso.
    r.add("head", "torso", 0, -62, 6);
    r.add("hairBack", "head", 3, -60, 3.5, hairFall);
    r.add("face", "head", 0, 0, 6, head);
    r.add("handL", "torso", -36, 2, 8, mitten);
    r.add("handR", "torso", 36, 2, 8, mitten);
    // Layer 1 is below the boots and the skirt, so both cover the leg's ends. The arms likewise
    // end under the hands, at 7 against 8. Left and right bends have opposite signs to mirror the
    // curve.
    r.addWorld("legL", 1, limb({"hips", -14, 20}, "footL", 0.05, 16, kLegs, 0, 0));
    r.addWorld("legR", 1, limb({"hips", 14, 20}, "footR", -0.05, 16, kLegs, 0, 0));
    r.addWorld("armL", 7, limb({"torso", -26, -52}, "handL", 0.12, 13, kSkin, kJacket, 0.5));
    r.addWorld("armR", 7, limb({"torso", 26, -52}, "handR", -0.12, 13, kSkin, kJacket, 0.5));
    return r;
}

Pose rest() {
    Pose p;
    p.set("mouth", 0).set("smile", 0.45).set("lookX", 0.6).set("eyes", 0).set("brow", 0.1).set("blush", 0.6);
    return p;
}

}  // namespace

const Rig& partnerRig() {
    static const Rig rig = makeRig();
    return rig;
}

// The dip, lift, sing and miss poses hold only departures from rest. They are not layered over
// m.rest here, unlike the poses in partnerTakes.
Moves partnerMoves() {
    Moves m;
    m.rest = rest();
    // The five values are angle, dx, dy and then the scales across and down. This one widens the
    // figure by 4% and flattens it by 6%.
    m.dip["root"] = {0, 0, 0, 1.04, 0.94};
    m.dip["hips"].dy = 6;
    m.dip["hairBack"].angle = -3;
    m.lift["root"] = {0, 0, 0, 0.98, 1.03};
    m.lift["hairBack"].angle = 2;

    Pose& l = m.sing[LEFT];
    l["torso"].angle = -9;
    l["hips"].dx = -6;
    l["head"].angle = -6;
    // The hair turns against the lean. It inherits -9 from the torso and -6 from the head, so 8
    // brings it back to -7 overall.
    l["hairBack"].angle = 8;
    l["handL"] = {-30, -58, -58};
    l["handR"] = {0, -20, -30};
    l.set("lookX", -1).set("mouth", 1).set("brow", 0.4);

    Pose& r = m.sing[RIGHT];
    r["torso"].angle = 9;
    r["hips"].dx = 6;
    r["head"].angle = 6;
    r["hairBack"].angle = -8;
    r["handR"] = {30, 58, -58};
    r["handL"] = {0, 20, -30};
    r.set("lookX", 1).set("mouth", 1).set("brow", 0.4);

    Pose& u = m.sing[UP];
    u["root"] = {0, 0, 0, 0.95, 1.06};
    u["hips"].dy = -6;
    u["head"].angle = -8;
    u["handR"] = {20, 34, -150};
    u["handL"] = {0, 6, -30};
    u.set("lookX", 0.3).set("lookY", -1).set("mouth", 1).set("brow", 0.9);

    Pose& dn = m.sing[DOWN];
    dn["root"] = {0, 0, 0, 1.09, 0.87};
    // The feet hang from root and not from the hips, so they stay down while the body sinks 14,
    // and the knees appear to give.
    dn["hips"].dy = 14;
    dn["torso"].angle = -4;
    dn["head"].angle = 7;
    dn["handL"] = {20, -26, 18};
    dn["handR"] = {-20, 26, 18};
    dn["footL"].dx = -8;
    dn["footR"].dx = 8;
    dn.set("lookX", 0.5).set("lookY", 1).set("mouth", 1.1).set("brow", -0.3);

    for (int lane = 0; lane < 4; ++lane) {
        Pose& x = m.miss[lane];
        x["torso"].angle = -6;
        x["head"].angle = 12;
        x["hips"].dy = 5;
        x["handL"].dy = 10;
        x["handR"].dy = 10;
        x.set("tint", 0.5)
            .set("eyes", 2)
            .set("mouth", 0.2)
            .set("smile", -1)
            .set("brow", 0.6)
            .set("lookY", 0.8);
    }
    return m;
}

PartnerTakes partnerTakes() {
    Pose base = rest();
    PartnerTakes t;

    // One sway per beat: the hips swing out to one side and back while the body dips on
    // the beat; the hair trails behind.
    t.dance = [base](int n) {
        // Builds n frames, and an n of zero or less gives an empty list. The base pose was
        // captured by copy because this function is called after partnerTakes has returned.
        std::vector<Pose> out;
        for (int i = 0; i < n; ++i) {
            // The cycle is 30 frames long, so frame 30 repeats frame 0. The conversion to double
            // keeps the division from truncating to 0.
            double p = double(i % 30) / 30;
            double side = -std::sin(2 * M_PI * p);
            // The doubled angle gives two dips per cycle, at frames 0 and 15, when the hips cross
            // the middle. At frame 5, side is about -0.87 and dip is 0.25, so the hips move by
            // about -12 and 1.75.
            double dip = (std::cos(4 * M_PI * p) + 1) / 2;
            Pose d;
            d["hips"] = {0, 14 * side, 7 * dip};
            d["torso"].angle = -5 * side;
            d["head"].angle = 6 * std::sin(2 * M_PI * (p - 0.06));
            // The head lags the torso by 0.06 of a cycle, about 2 frames, and the hair by 0.12, so
            // the turn passes along the chain.
            d["hairBack"].angle = 9 * std::sin(2 * M_PI * (p - 0.12));
            d["root"] = {0, 0, 0, 1 + 0.04 * dip, 1 - 0.05 * dip};
            d["handL"] = {0, 6 * side, -10 - 16 * (1 - dip)};
            d["handR"] = {0, 6 * side, -10 - 16 * (1 - dip)};
            // The threshold selects frames 29, 0 and 1 around one dip and 14 to 16 around the
            // other.
            d.set("eyes", dip > 0.85 ? 1 : 0);
            out.push_back(Pose::layer(base, d));
        }
        return out;
    };

    Pose blown;
    blown["hairBack"].angle = -34;
    blown["head"].angle = 6;
    blown["torso"].angle = 4;
    blown["handL"] = {0, 10, -40};
    blown.set("eyes", 1).set("smile", 0.2);
    Pose gust = blown;
    gust["hairBack"].angle = -40;
    t.hairBlowing = keyed(base, {{0, blown}, {0.5, gust}}, true);
    Pose fallen;
    fallen["hairBack"].angle = 10;
    // It starts from the same pose as hairBlowing, so the two takes join. The hair then swings
    // past rest to 10, back to -4, and settles on the empty pose, which adds nothing to base.
    t.hairLanding = keyed(base, {{0, blown}, {0.35, fallen}, {0.6, scaled(fallen, -0.4)}, {1, Pose{}}});

    Pose cheer;
    cheer["root"] = {0, 0, -14, 0.96, 1.06};
    cheer["handL"] = {-20, -22, -140};
    cheer["handR"] = {20, 22, -140};
    cheer["hairBack"].angle = 6;
    cheer.set("eyes", 1).set("mouth", 0.8);
    // The crouch repeats the eyes and mouth of the cheer, so the face holds still while the body
    // bounces.
    Pose crouch;
    crouch["root"] = {0, 0, 0, 1.06, 0.92};
    crouch["handL"] = {-20, -20, -110};
    crouch["handR"] = {20, 20, -110};
    crouch.set("eyes", 1).set("mouth", 0.8);
    t.cheer = keyed(base, {{0, crouch}, {0.35, cheer}, {0.7, crouch}, {1, cheer}});

    Pose sad;
    sad["head"].angle = 14;
    sad["torso"].angle = 4;
    sad["hips"].dy = 6;
    sad["handL"] = {0, 22, -18};
    sad["handR"] = {0, -22, -18};
    sad.set("eyes", 2).set("smile", -1).set("brow", 0.8).set("lookY", 1);
    t.sad = keyed(base, {{0, scaled(sad, 0.4)}, {0.4, sad}, {1, sad}});

    Pose fear;
    fear["handL"] = {0, 30, -62};
    fear["handR"] = {0, -30, -62};
    fear["hips"].dy = 5;
    fear["hairBack"].angle = 4;
    fear.set("eyes", 4).set("brow", 1).set("mouth", 0.35);
    // At rest the hands are 72 apart. Moving each in by 30 leaves 12, less than two mitten radii,
    // so they overlap just under the chin.
    t.fear = shiver(Pose::layer(base, fear), 2);
    return t;
}

}  // namespace packgen::figures
