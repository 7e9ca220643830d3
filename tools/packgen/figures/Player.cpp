// The player: a kid with spiky teal hair, an amber hoodie, navy shorts and a microphone,
// drawn smooth and facing left, towards the opponent.

#include <cmath>

#include "tools/packgen/figures/Cast.h"
#include "tools/packgen/figures/Face.h"
#include "tools/packgen/shapes/Shapes.h"

namespace packgen::figures {

using shapes::setColour;

namespace {

constexpr uint32_t kInk = 0x1B1430;
constexpr double kInkW = 4;
// These colours, like the hair, hoodie, shorts and shoe below, are spelled out again for the small
// pixel player. A change here has to be repeated there for the two to match.
constexpr uint32_t kSkin = 0xF4C7A1, kSkinShade = 0xDDA17E;
constexpr uint32_t kHair = 0x22A9A2, kHairDark = 0x14746F, kHairLight = 0x7FE3D8;
constexpr uint32_t kHoodie = 0xF2A93B, kHoodieDark = 0xC9801F, kHoodieLight = 0xFFF1CF;
constexpr uint32_t kShorts = 0x2C3B6B;
constexpr uint32_t kShoe = 0xF1F1F4, kSole = 0xE2434E;
constexpr uint32_t kMic = 0x373C48, kMicHead = 0xBCC6D2, kAccent = 0x4FE3FF;

using Points = std::vector<std::pair<double, double>>;

// Both feet share this shape, with the toe to the left at x -25. Its lowest points, at y 9, meet
// the level of root, because the rig places the joint at -9.
void shoe(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr,
        [&] {
            smoothPath(cr, {{-25, 1}, {-21, -10}, {-2, -12}, {11, -6}, {12, 5}, {-8, 9}});
        },
        kShoe, kInk, kInkW);
    cairo_new_path(cr);
    cairo_move_to(cr, -23, 3);
    cairo_line_to(cr, 10, 3);
    setColour(cr, kSole);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void shorts(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr,
        [&] {
            // The notch at (0, 12) parts the two legs of the shorts. The leg hoses begin at y 14
            // on a lower layer, so their ends stay hidden behind the cloth.
            polygonPath(cr, {{-29, -10}, {29, -10}, {33, 18}, {5, 22}, {0, 12}, {-5, 22}, {-33, 18}});
        },
        kShorts, kInk, kInkW);
}

void hoodie(const Drawing& d) {
    cairo_t* cr = d.cr;
    // The hood lies behind the neck.
    inked(
        cr, [&] { ellipsePath(cr, 0, -64, 31, 13); }, kHoodieDark, kInk, kInkW);
    // The body comes after the hood and covers its lower part. The hood reaches up to -77 and the
    // body's top points are at -67, so a rim of about 10 shows behind the neck.
    inked(
        cr,
        [&] {
            smoothPath(cr, {{-30, 3},
                            {0, 5},
                            {30, 3},
                            {36, -28},
                            {32, -57},
                            {14, -67},
                            {-14, -67},
                            {-32, -57},
                            {-36, -28}});
        },
        kHoodie, kInk, kInkW);
    // Waistband, pocket, drawstrings, a stripe down the front.
    inked(
        cr, [&] { shapes::roundedBox(cr, -31, -8, 62, 11, 5); }, kHoodieDark, kInk, kInkW * 0.75);
    inked(
        cr, [&] { shapes::roundedBox(cr, -19, -31, 38, 17, 6); }, kHoodieDark, kInk, kInkW * 0.75);
    // Each drawstring is one path stroked twice, first 5.5 wide in ink and then 2.5 wide in cream,
    // which leaves 1.5 of ink on either side. The first stroke must preserve the path for the
    // second.
    for (int side = -1; side <= 1; side += 2) {
        cairo_new_path(cr);
        cairo_move_to(cr, side * 7, -64);
        cairo_curve_to(cr, side * 8, -56, side * 6, -50, side * 9, -43);
        setColour(cr, kInk);
        cairo_set_line_width(cr, 5.5);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
        setColour(cr, kHoodieLight);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
    // A notched cyan band across the chest: the game's note motif.
    cairo_new_path(cr);
    polygonPath(cr, {{-33, -42},
                     {-8, -42},
                     {0, -49},
                     {8, -42},
                     {33, -42},
                     {33, -37},
                     {8, -37},
                     {0, -44},
                     {-8, -37},
                     {-33, -37}});
    setColour(cr, kAccent);
    cairo_fill(cr);
}

void head(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr, [&] { shapes::roundedBox(cr, -9, -10, 18, 14, 4); }, kSkinShade, kInk, kInkW);
    // The ear on the far side, then the head.
    inked(
        cr, [&] { ellipsePath(cr, 44, -44, 9, 11); }, kSkin, kInk, kInkW);
    inked(
        cr, [&] { ellipsePath(cr, -3, -47, 50, 47); }, kSkin, kInk, kInkW);
    // Spiky hair with a fringe dipping over the forehead.
    Points hair = {{-53, -44}, {-51, -70}, {-40, -88}, {-46, -109}, {-22, -96}, {-14, -122}, {2, -99},
                   {20, -118}, {24, -95},  {45, -100}, {42, -80},   {53, -62},  {50, -40},   {41, -58},
                   {26, -66},  {12, -60},  {-2, -71},  {-16, -60},  {-30, -70}, {-42, -56}};
    // The list runs along the spikes from left to right and then back along the fringe, so one
    // closed outline holds both. Reordering its points would make the edges cross.
    inked(
        cr, [&] { polygonPath(cr, hair); }, kHair, kInk, kInkW);
    // Light and shade on the hair.
    cairo_new_path(cr);
    polygonPath(cr, {{-36, -84}, {-16, -96}, {0, -92}, {-12, -86}, {-30, -78}});
    setColour(cr, kHairLight);
    cairo_fill(cr);
    cairo_new_path(cr);
    polygonPath(cr, {{40, -60}, {48, -52}, {46, -70}});
    setColour(cr, kHairDark);
    cairo_fill(cr);
    // A cyan clip.
    inked(
        cr, [&] { shapes::roundedBox(cr, 18, -76, 16, 7, 3); }, kAccent, kInk, kInkW * 0.75);
    FaceLook face{-26, 8,     -40,      11,   14,       -10,      -16,      14,
                  -60, kSkin, 0x2F7BD9, kInk, 0x8A2334, 0xF07C8C, 0xFF7F8A, kInkW * 0.8};
    drawFace(d, face);
    // The nose.
    cairo_new_path(cr);
    // The arc covers the left side of a small circle, since pi points left, so the nose bulges the
    // way the player faces.
    cairo_arc(cr, -12, -28, 4, M_PI * 0.6, M_PI * 1.5);
    setColour(cr, kInk);
    cairo_set_line_width(cr, kInkW * 0.6);
    cairo_stroke(cr);
}

void mitten(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr, [&] { ellipsePath(cr, 0, 0, 11, 10); }, kSkin, kInk, kInkW);
    inked(
        cr, [&] { ellipsePath(cr, -8, -4, 5, 4); }, kSkin, kInk, kInkW * 0.7);
}

// The pieces overlap, so order matters. The fist comes last and closes over the handle, which
// reaches from -8 to 22 and shows again below the fist's lower edge at 15.
void micHand(const Drawing& d) {
    cairo_t* cr = d.cr;
    inked(
        cr, [&] { shapes::roundedBox(cr, -5, -8, 10, 30, 4); }, kMic, kInk, kInkW);
    inked(
        cr, [&] { ellipsePath(cr, 0, -16, 10, 10); }, kMicHead, kInk, kInkW);
    cairo_new_path(cr);
    // The grille lines lie at y -20, -16 and -12. At 4 from the centre the ball is about 9 wide to
    // each side, so lines reaching 7 stay within it.
    for (int i = -1; i <= 1; ++i) {
        cairo_move_to(cr, -7, -16 + i * 4);
        cairo_line_to(cr, 7, -16 + i * 4);
    }
    setColour(cr, 0x7E8896);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    inked(
        cr, [&] { shapes::roundedBox(cr, -6, -7, 12, 4, 2); }, kAccent, kInk, 1.5);
    inked(
        cr, [&] { ellipsePath(cr, 0, 5, 11, 10); }, kSkin, kInk, kInkW);
}

// Skin is the fixed fill for arms and legs alike, and the sleeve colour is what sets them apart:
// hoodie on the arms, shorts on the legs. The ends are looked up at each draw so the limb follows
// the pose.
Painter limb(Anchor from, std::string to, double bend, double width, uint32_t sleeve, double split) {
    return [=](const Drawing& d) {
        double ax, ay, bx, by;
        d.place(from, ax, ay);
        d.place({to, 0, 0}, bx, by);
        // The ends come from d.place in drawing coordinates, so the widths need d.scale to keep
        // pace with them.
        hose(d.cr, ax, ay, bx, by, bend, width * d.scale, kSkin, kInk, kInkW * d.scale, split, sleeve);
    };
}

Rig makeRig() {
    Rig r;
    r.add("root", "", 0, 0, 0);
    r.add("footL", "root", -23, -9, 2, shoe);
    r.add("footR", "root", 23, -9, 2, shoe);
    r.add("hips", "root", 0, -96, 3, shorts);
    r.add("torso", "hips", 0, -4, 4, hoodie);
    r.add("head", "torso", 0, -64, 6, head);
    r.add("handL", "torso", -41, -2, 8, mitten);
    // The microphone hand rests higher and nearer the body than the free one, at (30, -24) against
    // (-41, -2). Offsets in the poses count from these places.
    r.add("handR", "torso", 30, -24, 8, micHand);
    r.addWorld("legL", 1, limb({"hips", -15, 14}, "footL", 0.08, 19, kShorts, 0.28));
    r.addWorld("legR", 1, limb({"hips", 15, 14}, "footR", -0.08, 19, kShorts, 0.28));
    r.addWorld("armL", 7, limb({"torso", -30, -53}, "handL", 0.12, 15, kHoodie, 0.55));
    r.addWorld("armR", 7, limb({"torso", 30, -53}, "handR", -0.12, 15, kHoodie, 0.55));
    return r;
}

Pose rest() {
    Pose p;
    p.set("mouth", 0).set("smile", 0.35).set("lookX", -0.6).set("eyes", 0).set("brow", 0);
    return p;
}

}  // namespace

const Rig& playerRig() {
    static const Rig rig = makeRig();
    return rig;
}

// The poses hold departures from rest, in the order angle, dx, dy and two scales. Where only
// single fields are set, the part's other fields keep their defaults.
Moves playerMoves() {
    Moves m;
    m.rest = rest();
    m.dip["root"] = {0, 0, 0, 1.05, 0.93};
    m.dip["hips"].dy = 7;
    m.dip["head"].angle = 3;
    m.dip["handL"].dy = 5;
    m.dip["handR"].dy = 5;
    m.lift["root"] = {0, 0, 0, 0.98, 1.03};
    m.lift["hips"].dy = -3;
    m.lift["head"].angle = -2;

    Pose& l = m.sing[LEFT];
    l["torso"].angle = -11;
    l["hips"].dx = -7;
    l["head"] = {-8, -4, 0};
    l["handL"] = {-30, -64, -58};
    // The microphone hand moves in by 36, from x 30 to -6, which brings it below the face while
    // the free hand points. Up and down do much the same, but to the right the microphone hand
    // does the pointing.
    l["handR"] = {0, -36, -32};
    l["footL"].dx = -8;
    l.set("lookX", -1).set("lookY", 0).set("mouth", 1).set("brow", 0.3);

    Pose& r = m.sing[RIGHT];
    r["torso"].angle = 11;
    r["hips"].dx = 7;
    r["head"] = {7, 4, 0};
    r["handR"] = {38, 62, -52};
    r["handL"] = {0, 20, -22};
    r["footR"].dx = 8;
    r.set("lookX", 1).set("lookY", -0.2).set("mouth", 1).set("brow", 0.3);

    Pose& u = m.sing[UP];
    u["root"] = {0, 0, 0, 0.95, 1.07};
    u["hips"].dy = -6;
    u["head"] = {9, 0, -2};
    u["handL"] = {-25, -40, -150};
    u["handR"] = {0, -32, -36};
    u.set("lookX", -0.3).set("lookY", -1).set("mouth", 1).set("brow", 0.8);

    Pose& dn = m.sing[DOWN];
    dn["root"] = {0, 0, 0, 1.1, 0.86};
    // Only the hips and what hangs from them sink by 16. The feet belong to root, so they stay low
    // and spread by 11 each.
    dn["hips"].dy = 16;
    dn["torso"].angle = 5;
    dn["head"].angle = -7;
    dn["handL"] = {25, -24, 26};
    dn["handR"] = {0, -30, -26};
    dn["footL"].dx = -11;
    dn["footR"].dx = 11;
    dn.set("lookX", -0.5).set("lookY", 1).set("mouth", 1.1).set("brow", -0.4);

    for (int lane = 0; lane < 4; ++lane) {
        Pose& x = m.miss[lane];
        x["torso"].angle = 8;
        x["head"] = {-12, 0, 3};
        x["hips"].dy = 6;
        x["handL"] = {10, 4, 12};
        x["handR"] = {40, 10, 14};
        x.set("tint", 0.5).set("eyes", 2).set("mouth", 0.22).set("smile", -1).set("brow", 0.6);
        x.set("lookX", 0).set("lookY", 0.8);
    }
    // These lines vary the shared pose and must follow the loop, which would otherwise overwrite
    // two of them: the head angle for up, -4 in place of -12, and the hip drop for down, 12 in
    // place of 6.
    m.miss[LEFT]["hips"].dx = -6;
    m.miss[RIGHT]["hips"].dx = 6;
    m.miss[UP]["head"].angle = -4;
    m.miss[DOWN]["hips"].dy = 12;
    return m;
}

PlayerTakes playerTakes() {
    Pose base = rest();
    PlayerTakes t;

    Pose hey;
    hey["root"] = {0, 0, 0, 0.97, 1.04};
    hey["handL"] = {-20, -14, -124};
    hey["handR"] = {25, 16, -104};
    hey["head"].angle = 4;
    hey.set("eyes", 1).set("mouth", 0.7).set("brow", 0.8);
    Pose heyIn = scaled(hey, 0.3);
    // Scaling also shrinks the face values, so they are put back. The take then opens with the
    // full expression while the arms are only 0.3 of the way up.
    heyIn.values = hey.values;
    t.hey = keyed(base, {{0, heyIn}, {0.25, hey}, {1, scaled(hey, 0.94)}});

    Pose wind;
    wind["hips"] = {0, 10, 10};
    wind["torso"].angle = 14;
    wind["handR"] = {70, 42, 8};
    wind["handL"] = {0, 14, -10};
    wind["head"].angle = 4;
    wind.set("brow", -1).set("smile", -0.3).set("lookX", -1);
    // The wind-up is reached at 0.6 and held to the end. The attack begins with that same pose, so
    // the two takes join without a jump.
    t.preAttack = keyed(base, {{0, scaled(wind, 0.3)}, {0.6, wind}, {1, wind}});

    Pose thrust;
    thrust["hips"] = {0, -14, 4};
    thrust["torso"].angle = -18;
    thrust["handR"] = {-85, -96, -36};
    thrust["handL"] = {0, 22, -6};
    thrust["footL"].dx = -14;
    thrust["head"].angle = -6;
    thrust.set("brow", -1).set("mouth", 0.9).set("lookX", -1);
    // The microphone hand goes from 42 to -96 across in the first quarter, a reach of 138 units.
    // The pose then eases to 0.9 and 0.6 of the thrust without returning to rest.
    t.attack = keyed(base, {{0, wind}, {0.25, thrust}, {0.7, scaled(thrust, 0.9)}, {1, scaled(thrust, 0.6)}});

    Pose shock;
    shock["root"] = {0, 0, 0, 0.96, 1.05};
    shock["handL"] = {0, 20, -60};
    shock["handR"] = {0, -10, -50};
    shock.set("eyes", 4).set("brow", 1).set("mouth", 0.6).set("lookX", 0);
    Pose slump;
    // The hips rest at -96, so this drop leaves them at -52, a little over half their standing
    // height.
    slump["hips"].dy = 44;
    slump["root"] = {0, 0, 0, 1.04, 0.96};
    slump["torso"].angle = 32;
    slump["head"] = {26, 0, 4};
    slump["handL"] = {30, 30, 36};
    slump["handR"] = {60, 30, 40};
    slump["footL"].dx = -20;
    slump["footR"].dx = 16;
    slump.set("eyes", 3).set("mouth", 0.2).set("smile", -1).set("brow", 0).set("tint", 0.35);
    Pose sag = scaled(slump, 0.5);
    // The halfway pose takes the slump's face at full strength, then changes two values: the eyes
    // stay as in the shock until the body is down, and the tint starts lower, at 0.15 before 0.35.
    sag.values = slump.values;
    sag.values["eyes"] = 4;
    sag.values["tint"] = 0.15;
    t.dies = keyed(base, {{0, shock}, {0.3, shock}, {0.55, sag}, {0.8, slump}, {1, slump}});

    // The breath is a small change from the slump, 2 degrees of torso and 1 unit of hips. The loop
    // opens on the slump, the pose that ends dies, so one leads into the other.
    Pose breathe = slump;
    breathe["torso"].angle = 30;
    breathe["hips"].dy = 45;
    t.deadLoop = keyed(base, {{0, slump}, {0.5, breathe}}, true);

    Pose up = scaled(slump, 0.2);
    up.set("eyes", 1).set("mouth", 0.5).set("flash", 0.7);
    Pose stand;
    stand.set("eyes", 1).set("smile", 1).set("flash", 0);
    Pose glow = slump;
    glow.values["flash"] = 0.9;
    // The flash falls from 0.9 to nothing on the slump, rises to 0.7 as the body comes up, and is
    // gone at the end. The last pose moves no part, so the player finishes standing at rest.
    t.deadConfirm = keyed(base, {{0, glow}, {0.2, slump}, {0.45, up}, {1, stand}});

    Pose fear;
    fear["handL"] = {0, 34, -62};
    fear["handR"] = {0, -6, -46};
    fear["hips"].dy = 6;
    fear.set("eyes", 4).set("brow", 1).set("mouth", 0.3).set("lookX", -1);
    // The fear pose sets only some parts and values, so it is layered over base first and shiver
    // receives a complete pose.
    t.scared = shiver(Pose::layer(base, fear), 2);
    return t;
}

}  // namespace packgen::figures
