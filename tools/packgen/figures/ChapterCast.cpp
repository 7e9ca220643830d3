// The cast of the chapter songs: the player's outfits, the partner's, the raiders, the
// undead, the boars, the deep creature and the brute, and the death figures, all blocky
// pixel figures. Each atlas's animations, frame counts and order come from its contract row.

#include "tools/packgen/figures/ChapterCast.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "tools/packgen/Modules.h"
#include "tools/packgen/core/Generator.h"

namespace packgen {

using namespace figures;

namespace figures {

// Solves the landing formula for p: given where the feet must stand on the stage, it finds the
// frame pixel they must be drawn at. s.scale has to equal the game scale handed to add() for the
// same atlas, or the feet land somewhere else.
Framing framingAt(const Spot& s) {
    // A frame pixel p lands at pos + W/2 + (p - W/2) * scale.
    Framing f;
    f.width = s.width;
    f.height = s.height;
    // For wide(250, 322, true), an 800 x 450 frame at x2 and position (0, 0), this gives (250 -
    // 400) / 2 + 400 = 325 across and (322 - 225) / 2 + 225 = 273.5 down.
    f.rootX = (s.footX - s.posX - s.width / 2.0) / s.scale + s.width / 2.0;
    f.rootY = (s.footY - s.posY - s.height / 2.0) / s.scale + s.height / 2.0;
    // The root is snapped to a whole pixel because the figure is pixel art. The rounding is
    // enlarged with the frame: 273.5 becomes 274, which lands at 225 + 49 * 2 = 323, one screen
    // pixel below the 322 asked for.
    f.rootX = std::round(f.rootX);
    f.rootY = std::round(f.rootY);
    // The art stays at one atlas pixel per figure pixel. The spot's scale went into the root above
    // and is applied by the game, so copying it here would enlarge the figure twice.
    f.scale = 1;
    f.mode = Mode::Pixel;
    f.mirror = s.mirror;
    return f;
}

// Draws the parts one after another, since each has its own rig and takes, files the frames under
// their animation's prefix, then lays them out in the row's order. The order of parts, and of
// takes inside a part, therefore doesn't decide the order of frames in the atlas.
std::vector<AtlasFrame> ChapterAtlas::render(const Entry& row) const {
    std::map<std::string, std::vector<AtlasFrame>> byPrefix;
    for (const Part& p : parts) {
        // The copy keeps the rest of the row and narrows its animations to those this part has a
        // take for, so a part is not asked for another part's animations. Prefixes are compared
        // whole, spaces and capitals included.
        Entry sub = row;
        sub.animations.clear();
        for (const Animation& a : row.animations)
            if (std::any_of(p.takes.begin(), p.takes.end(),
                            [&](const Take& t) { return t.prefix == a.prefix; }))
                sub.animations.push_back(a);
        // The frames come back as one flat run in the order of sub.animations, framesOf(a) for
        // each. The cursor below cuts that run up: with counts 5 and 3, the first animation takes
        // frames 0 to 4 and the second 5 to 7.
        auto frames = renderTakes(sub, *p.rig, p.framing, p.takes, gameScale);
        size_t at = 0;
        for (const Animation& a : sub.animations) {
            int n = framesOf(a);
            // Frames are appended, so a prefix should have its take in one part of the atlas. A
            // second part with the same prefix would add its frames to the same list and make the
            // animation longer than the row says.
            auto& out = byPrefix[a.prefix];
            for (int i = 0; i < n; ++i) out.push_back(std::move(frames[at + i]));
            at += n;
        }
    }
    // The second pass follows the row itself, which puts back the order that drawing by parts
    // lost.
    std::vector<AtlasFrame> all;
    for (const Animation& a : row.animations) {
        auto it = byPrefix.find(a.prefix);
        // An animation in the row that no part draws stops the atlas here, with its path and
        // prefix in the message, instead of giving a sheet with frames missing.
        if (it == byPrefix.end()) throw std::runtime_error(row.path + ": no take draws \"" + a.prefix + "\"");
        for (AtlasFrame& f : it->second) all.push_back(std::move(f));
    }
    return all;
}

// Finds the first part with a take of this prefix and returns that part's rig, framing and full
// list of takes, in the form takeFrame() accepts. The rig is a plain pointer into the part's
// shared_ptr, so the result must not outlive this atlas; those from chapterAtlases() last until
// the program exits.
CastAtlas ChapterAtlas::cast(const std::string& prefix) const {
    for (const Part& p : parts)
        for (const Take& t : p.takes)
            if (t.prefix == prefix) return {p.rig.get(), p.framing, p.takes, gameScale};
    throw std::runtime_error(path + ": no take " + prefix);
}

}  // namespace figures

namespace {

// [SECTION] Looks

Look kid() {
    // Sets the head and the eight sizes. Colours and prop stay as Look starts them, and the
    // outfits in build() change the ones they need. Sizes are in atlas pixels, before the game
    // enlarges the sheet.
    Look L;
    L.head = Head::Kid;
    L.headW = 22, L.headH = 20, L.torsoW = 18, L.torsoH = 19, L.hipsH = 6, L.legLen = 17, L.limbW = 5,
    L.footW = 9;
    return L;
}

// The small pixel player of the caves and the fortress.
Look miniKid() {
    // All eight sizes are replaced below, so just the head type comes from kid(). Resizing kid()
    // doesn't resize this figure.
    Look L = kid();
    L.headW = 14, L.headH = 13, L.torsoW = 11, L.torsoH = 11, L.hipsH = 4, L.legLen = 9, L.limbW = 3,
    L.footW = 6;
    return L;
}

// The partner in blocky form. Her outfits in build() start from a copy of this look and change
// clothes, prop or sizes, so an edit to the skin, hair or eyes here reaches them all.
Look girl() {
    Look L;
    L.head = Head::Girl;
    L.prop = Prop::None;
    L.headW = 21, L.headH = 19, L.torsoW = 16, L.torsoH = 18, L.hipsH = 7, L.legLen = 17, L.limbW = 4,
    L.footW = 8;
    L.skin = 0xF7D2B4, L.skinDark = 0xE0A98C, L.hair = 0xB48AE8, L.hairLight = 0xE2CCFF;
    L.top = 0x6FD9B5, L.topDark = 0x3FA487, L.trim = 0xFFD95A;
    L.bottom = 0xF0736E, L.shoe = 0x7A4A2E, L.sole = 0xB07A4F, L.eye = 0x7C57B8;
    return L;
}

// The robe and belt flags go with the dark clothes, and propInFront has the crossbow drawn over
// the body instead of behind it.
Look raider() {
    Look L;
    L.head = Head::Raider;
    L.prop = Prop::Crossbow;
    L.propInFront = true;
    L.headW = 18, L.headH = 24, L.torsoW = 18, L.torsoH = 22, L.hipsH = 6, L.legLen = 18, L.limbW = 5,
    L.footW = 9;
    L.ink = 0x141216;
    L.skin = 0xA9B0AE, L.skinDark = 0x7E8684, L.hair = 0x2A2224;
    L.top = 0x4A4A56, L.topDark = 0x2E2E38, L.trim = 0x8A1E2A, L.bottom = 0x3A3A44;
    L.shoe = 0x2A2024, L.sole = 0x1A1416, L.eye = 0x2E6E4A;
    L.propColour = 0x5A3A22, L.propLight = 0xB8B8C0;
    L.robe = true;
    L.belt = true;
    return L;
}

// The trim has the same colour as the top, so it doesn't show as a separate edge; change the two
// together. The skin colour is also repeated by hand in the cave's death figure.
Look zombie() {
    Look L;
    L.head = Head::Zombie;
    L.prop = Prop::None;
    L.headW = 22, L.headH = 22, L.torsoW = 20, L.torsoH = 24, L.hipsH = 7, L.legLen = 24, L.limbW = 7,
    L.footW = 10;
    L.ink = 0x10180E;
    L.skin = 0x6FAE5A, L.skinDark = 0x4E8A3E, L.hair = 0x3E6A32;
    L.top = 0x2FA0A8, L.topDark = 0x1E7078, L.trim = 0x2FA0A8, L.bottom = 0x3A4AA8;
    L.shoe = 0x3A3A44, L.sole = 0x2A2A30, L.glow = 0x1A1A1A;
    return L;
}

// No clothes colours are set, as the figure shows ribs instead. Shoe and sole repeat skin and
// skinDark, which makes the feet look like bare bone; recolouring the bone means changing both
// pairs.
Look skeleton() {
    Look L;
    L.head = Head::Skull;
    L.prop = Prop::Bow;
    L.headW = 20, L.headH = 20, L.torsoW = 18, L.torsoH = 24, L.hipsH = 5, L.legLen = 28, L.limbW = 4,
    L.footW = 7;
    L.ink = 0x1A1A1C;
    L.skin = 0xD8D8D0, L.skinDark = 0xA8A8A0, L.glow = 0xFFFFFF;
    L.shoe = 0xD8D8D0, L.sole = 0xA8A8A0;
    L.propColour = 0xA86A3A, L.propLight = 0xE8E8E0;
    L.ribs = true;
    return L;
}

// Starts from skeleton() and keeps its skull, ribs, hip height and foot width. Everything that
// carries the bone colour is repainted, the shoe and sole pair included, since a value left out
// would stay pale.
Look witherSkeleton() {
    Look L = skeleton();
    L.prop = Prop::Sword;
    L.propInFront = true;
    L.headW = 22, L.headH = 22, L.torsoW = 20, L.torsoH = 28, L.legLen = 32, L.limbW = 5;
    L.ink = 0x0A0A0C;
    L.skin = 0x34343A, L.skinDark = 0x1C1C20, L.glow = 0xFF4A3A;
    L.shoe = 0x34343A, L.sole = 0x1C1C20;
    L.propColour = 0x4A4A50, L.propLight = 0x9A9AA4;
    return L;
}

// Also the base of piglin(), which keeps this figure's body sizes, ink, glow and golden sword.
// Changes to those here show in both.
Look boar() {
    Look L;
    L.head = Head::Boar;
    L.prop = Prop::Sword;
    L.headW = 16, L.headH = 14, L.torsoW = 14, L.torsoH = 14, L.hipsH = 4, L.legLen = 10, L.limbW = 4,
    L.footW = 6;
    L.ink = 0x1E161A;
    L.skin = 0xE89AA2, L.skinDark = 0xC0707E, L.hair = 0x7DAE5E, L.glow = 0xE8FF6A;
    L.top = 0x6B4A2E, L.topDark = 0x4A3220, L.trim = 0x7DAE5E, L.bottom = 0x4A3220;
    L.shoe = 0xC0707E, L.sole = 0x8A4A56;
    L.propColour = 0xF2C94C, L.propLight = 0xFFF0A0;
    return L;
}

// A wider head, other skin and clothes, and a belt over the boar's body. The height of the head
// and the sword aren't set here and follow boar().
Look piglin() {
    Look L = boar();
    L.head = Head::Piglin;
    L.headW = 18;
    L.skin = 0xE8A07A, L.skinDark = 0xC07A5A, L.hair = 0x6A3A2A;
    L.top = 0x5A3A22, L.topDark = 0x3A2414, L.trim = 0xF2C94C, L.bottom = 0x3A2A20;
    L.shoe = 0x3A2414, L.sole = 0x241810;
    L.belt = true;
    return L;
}

// The trim, the helmet and the axe share one gold, 0xF2C94C, written out three times.
Look brute() {
    Look L;
    L.head = Head::Brute;
    L.prop = Prop::Axe;
    L.propInFront = true;
    L.headW = 30, L.headH = 26, L.torsoW = 36, L.torsoH = 32, L.hipsH = 9, L.legLen = 22, L.limbW = 10,
    L.footW = 14;
    L.ink = 0x160E10;
    L.skin = 0xC8806A, L.skinDark = 0x9A5A4A, L.hair = 0x5A2A22;
    L.top = 0x2A2226, L.topDark = 0x1A1416, L.trim = 0xF2C94C, L.bottom = 0x2E2420;
    L.shoe = 0x3A2A22, L.sole = 0x1E1410, L.helmet = 0xF2C94C;
    L.propColour = 0xF2C94C, L.propLight = 0xFFF0A0;
    L.belt = true;
    return L;
}

// The top repeats the skin colour, so the body reads as one dark mass with the glow colour as its
// contrast. The alternate moves in build() raise the "glow" channel of the pose.
Look sculk() {
    Look L;
    L.head = Head::Sculk;
    L.prop = Prop::None;
    L.headW = 30, L.headH = 24, L.torsoW = 30, L.torsoH = 36, L.hipsH = 8, L.legLen = 32, L.limbW = 9,
    L.footW = 13;
    L.ink = 0x02100F;
    L.skin = 0x0E3A44, L.skinDark = 0x082A32, L.hair = 0x0A2A30, L.glow = 0x4FE8E0;
    L.top = 0x0E3A44, L.topDark = 0x072228, L.trim = 0x1E5A64, L.bottom = 0x0B2E36;
    L.shoe = 0x082A32, L.sole = 0x041A1E;
    return L;
}

// [SECTION] Takes

using Takes = std::vector<Take>;

// idle + the four sings, named "<base> idle", "<base> up", ...
Takes basic(const std::string& base, const BlockyTakes& t, int beats) {
    // The takes leave their draw offsets at Take's defaults. Atlases whose animations have
    // registered offsets pass the list through offsets() afterwards.
    return {{base + " idle", idle(t.m, beats)},
            {base + " up", sing(t.m, UP)},
            {base + " left", sing(t.m, LEFT)},
            {base + " right", sing(t.m, RIGHT)},
            {base + " down", sing(t.m, DOWN)}};
}

// The same moves under other names: "<base> <word> up", ...
Takes sings(const std::string& base, const BlockyTakes& t, const std::string& word = "") {
    // The space travels with the word, so an empty word doesn't leave a double space: "bf bastion"
    // gives "bf bastion up", and with "alt" it gives "bf bastion alt up". A stray space would stop
    // render() from matching the row.
    std::string w = word.empty() ? "" : word + " ";
    return {{base + " " + w + "up", sing(t.m, UP)},
            {base + " " + w + "left", sing(t.m, LEFT)},
            {base + " " + w + "right", sing(t.m, RIGHT)},
            {base + " " + w + "down", sing(t.m, DOWN)}};
}

// Joins two lists of takes; a is taken by value and extended, so neither operand changes. A bare
// braced list can't be an operand of +, which is why the lists in build() are spelled Takes{...}.
Takes operator+(Takes a, const Takes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A blocky part: rig, framing, takes.
ChapterAtlas::Part part(const Look& look, const Spot& spot, Takes takes) {
    // The rig is built from the look as it is now, so a later change to the Look doesn't reach it.
    // Finish the look first, then pass the same one to BlockyTakes and here, so that the moves fit
    // the body they are drawn on. The look is also kept beside the rig.
    return {std::make_shared<const Rig>(blockyRig(look)), framingAt(spot), std::move(takes), look};
}

// The offsets the roster registers for an opponent, set on its takes.
void offsets(Takes& takes, const std::string& base,
             const std::vector<std::pair<std::string, std::pair<double, double>>>& o) {
    // Matches "<base> <words>" exactly. A pair that fits no take is passed over in silence and a
    // take that isn't listed keeps its offset, so a misspelt word shows up as a shifted animation
    // and not as an error.
    for (const auto& [words, xy] : o)
        for (Take& t : takes)
            if (t.prefix == base + " " + words) t.offsetX = xy.first, t.offsetY = xy.second;
}

// [SECTION] The stages' spots. Stages that put their singers at (0, 0) and scale them x2
// share one 800 x 450 frame, in which the figure stands at its place on the stage.

Spot wide(double footX, double footY, bool mirror, double scale = 2) {
    // The scale matters even for feet at the same place. For (620, 486), x2 puts the root at (510,
    // 356), while x1.95 puts it at (513, 359).
    return {800, 450, scale, 0, 0, footX, footY, mirror};
}

// Makes every atlas of the chapter cast, one block per stage, so that short names such as P, b and
// C can be used again without carrying a look over. The pattern in a block is: finish a Look, make
// its BlockyTakes, then add the atlas.
std::vector<ChapterAtlas> build() {
    std::vector<ChapterAtlas> all;
    // The name is the full asset path, which must equal the contract row's, because the atlas is
    // looked up by it later. The scale is the game's and must match the one in the parts' spots.
    auto add = [&](const std::string& name, double scale, std::vector<ChapterAtlas::Part> parts) {
        all.push_back({name, std::move(parts), scale});
    };
    const std::string chars = "assets/images/characters/";
    const std::string death = "assets/images/death/";

    // Raid: the raider with his crossbow against the player in mail.
    {
        Look L = raider();
        BlockyTakes t(L);
        add(chars + "pillager.png", 2,
            {part(L, wide(250, 322, true),
                  Takes{{"pillager alt idle", t.breathe()},
                        {"pillager idle", idle(t.m, 2)},
                        {"pillager mid song event", t.shout()},
                        {"pillager reload", t.reload()},
                        {"pillager shoot", t.aim()}} +
                      sings("pillager", t))});
        Look P = kid();
        P.chest = 0x9AA4B0;
        P.trim = 0xE2434E;
        BlockyTakes b(P);
        add(chars + "bf raid.png", 2,
            {part(P, wide(560, 352, false),
                  basic("bf raid", b, 2) + Takes{{"bf raid block up", b.block(UP)},
                                                 {"bf raid block left", b.block(LEFT)},
                                                 {"bf raid block right", b.block(RIGHT)},
                                                 {"bf raid block down", b.block(DOWN)},
                                                 {"bf raid mid song event", b.hey()}})});
        // Same look and same spot as "bf raid.png", so the figure falls where the player stood.
        // The colour passed to dies() is the red of the outfit's trim.
        add(death + "raid_death.png", 2,
            {part(P, wide(560, 352, false), {{"raid death idle", b.dies(0xE2434E, 1)}})});
    }

    // Spawners: the zombie, the skeleton who brings out a guitar, and the small player in the
    // cave. The zombie and the skeleton stand at the opponent's place (184, 566), x6; the
    // player at (1610, 830), x5.8.
    {
        Look Z = zombie();
        BlockyTakes z(Z);
        // Feet at (800, 1040) on the stage come out at frame pixel (203, 162): (800 - 184 - 120) /
        // 6 + 120 = 202.67 and (1040 - 566 - 100) / 6 + 100 = 162.33, both rounded.
        Spot zs{240, 200, 6, 184, 566, 800, 1040, true};
        Takes zt = basic("zombolio", z, 2);
        offsets(zt, "zombolio",
                {{"idle", {-250, -260}},
                 {"up", {-251, -262}},
                 {"right", {-279, -264}},
                 {"left", {-258, -263}},
                 {"down", {-248, -254}}});
        add(chars + "zombolio.png", 6, {part(Z, zs, zt)});

        Look S = skeleton();
        BlockyTakes s(S);
        Takes st = basic("skelly", s, 2);
        // Turns the guitar on and the bow off and moves both hands to the instrument. The hand
        // offsets are multiplied by s.k so that they follow the size of the figure.
        Pose guitar;
        guitar.set("guitar", 1).set("prop", 0);
        guitar["handR"] = {0, -8 * s.k, -2 * s.k};
        guitar["handL"] = {0, 4 * s.k, -2 * s.k};
        // The guitar pose is layered onto the rest of a copy, so every move built from gm holds
        // the guitar while those built from s.m keep the bow. Changing s.m itself would mix the
        // two sets.
        Moves gm = s.m;
        gm.rest = Pose::layer(gm.rest, guitar);
        st = st +
             Takes{{"skelly guitar idle", idle(gm, 2)},    {"skelly guitar up", sing(gm, UP)},
                   {"skelly guitar left", sing(gm, LEFT)}, {"skelly guitar right", sing(gm, RIGHT)},
                   {"skelly guitar down", sing(gm, DOWN)}, {"skelly HE PULL GUITARRRRRRRR", s.pullGuitar()}};
        // Has to come after the guitar takes are joined on, since offsets() sets just the takes
        // already in the list. The guitar takes and the one that pulls it out share (-312, -265),
        // so the figure doesn't shift between them.
        offsets(st, "skelly",
                {{"idle", {-320, -260}},
                 {"up", {-321, -262}},
                 {"right", {-299, -264}},
                 {"left", {-328, -263}},
                 {"down", {-258, -274}},
                 {"guitar idle", {-312, -265}},
                 {"guitar up", {-312, -265}},
                 {"guitar right", {-312, -265}},
                 {"guitar left", {-312, -265}},
                 {"guitar down", {-312, -265}},
                 {"HE PULL GUITARRRRRRRR", {-312, -265}}});
        add(chars + "skelly.png", 6, {part(S, zs, st)});

        // Sized between miniKid() and kid(), with all eight sizes replaced. They are set before
        // BlockyTakes is made, because the moves are built from this look.
        Look C = miniKid();
        C.headW = 18, C.headH = 17, C.torsoW = 14, C.torsoH = 14, C.hipsH = 5, C.legLen = 12, C.limbW = 4,
        C.footW = 7;
        C.trim = 0x9AE86A;
        BlockyTakes c(C);
        // The feet come out at frame pixel (45, 76) of 96 x 96. The death figure's spot names the
        // same stage point, (1640, 1040), from another position and scale, so move both together.
        Spot cs{96, 96, 5.8, 1610, 830, 1640, 1040, false};
        // The takes must be spelled exactly as in the contract row, including the combo names with
        // no space before the direction. Tidying one up would make render() throw.
        add(chars + "bf-cave.png", 5.8,
            {part(C, cs,
                  basic("bf-cave", c, 2) + Takes{{"bf-cave combo up", c.combo(UP)},
                                                 {"bf-cave comboleft", c.combo(LEFT)},
                                                 {"bf-cave comboright", c.combo(RIGHT)},
                                                 {"bf-cave combodown", c.combo(DOWN)},
                                                 {"bf-cave ooh", c.fear()},
                                                 {"bf-cave yea", c.hey()},
                                                 {"bf-cave teleport", c.vanish()}})});
        // The death figure stands where the cave's creeper stands, at (837, 315), x6.
        Spot ds{800, 560, 6, 837, 315, 1640, 1040, false};
        // The colours passed to dies() are the skin colours of zombie() and skeleton(), the
        // opponents these two deaths are named for. They are copies, so repaint them along with
        // the looks.
        add(death + "spawners death.png", 6,
            {part(C, ds,
                  {{"spawners death zomb", c.dies(0x6FAE5A)},
                   {"spawners death skelly", c.dies(0xD8D8D0, 1)}})});
    }

    // Deep dark: the tall creature and the player in navy.
    {
        Look W = sculk();
        BlockyTakes w(W);
        // A copy of the moves with the glow raised in its rest pose. The alternate idle and sings
        // are built from it, and the plain ones from w.m, which must stay unchanged.
        Moves alt = w.m;
        alt.rest.set("glow", 1);
        add(chars + "warden.png", 2,
            {part(W, wide(410, 482, true),
                  Takes{{"warden idle", idle(w.m, 4)},
                        {"warden alt idle", idle(alt, 4)},
                        {"warden alt up", sing(alt, UP)},
                        {"warden alt left", sing(alt, LEFT)},
                        {"warden alt right", sing(alt, RIGHT)},
                        {"warden alt down", sing(alt, DOWN)},
                        {"warden 1st scene", w.breathe()},
                        {"warden charge", w.charge()},
                        {"warden snowball", w.snowballed()}} +
                      sings("warden", w))});
        Look P = kid();
        P.top = 0x2A3A6A, P.topDark = 0x1A2446, P.trim = 0x4FE8E0, P.bottom = 0x1A1E30;
        BlockyTakes b(P);
        // The same device as the creature's alternate set: a copied rest pose with another value
        // in the "eyes" channel, used for the alt takes.
        Moves alt2 = b.m;
        alt2.rest.set("eyes", 2);
        // The player throws the snowball here and the creature's sheet has the matching hit. On
        // the walking and winter sheets the partner throws and the player is hit.
        add(chars + "bf-warden.png", 2,
            {part(P, wide(700, 486, false),
                  Takes{{"bf-warden idle", idle(b.m, 2)},
                        {"bf-warden alt idle", idle(alt2, 2)},
                        {"bf-warden 1st scene idle", b.fear()},
                        {"bf-warden snowball", b.throwBall()},
                        {"bf-warden alt up", sing(alt2, UP)},
                        {"bf-warden alt left", sing(alt2, LEFT)},
                        {"bf-warden alt right", sing(alt2, RIGHT)},
                        {"bf-warden alt down", sing(alt2, DOWN)}} +
                      sings("bf-warden", b))});
        add(death + "deep_dark_DEATH.png", 2,
            {part(P, wide(700, 486, false),
                  {{"deep dark DEATH one", b.dies(0x4FE8E0)}, {"deep dark DEATH two", b.dies(0x1A2446)}})});
    }

    // Bastion: the brute and the player in gold.
    {
        Look B = brute();
        BlockyTakes t(B);
        // The mid-song event and the oink are the same shout under two names, because render()
        // needs a take for each prefix in the row.
        add(chars + "brute.png", 2,
            {part(B, wide(440, 396, true),
                  Takes{{"brute alt idle normal", idle(t.m, 4)},
                        {"brute wall", t.breathe()},
                        {"brute mid song event", t.shout()},
                        {"brute oink", t.shout()},
                        {"brute kill", t.swing()}} +
                      sings("brute", t))});
        Look P = kid();
        P.top = 0x8A1E2A, P.topDark = 0x5A121A, P.chest = 0xF2C94C, P.trim = 0xF2C94C, P.bottom = 0x2A1A1E;
        BlockyTakes b(P);
        // The plain and the "alt" sings are the same drawings under different names. The prefixes
        // are matched letter for letter, so the double space in one of the combo names has to stay
        // as long as the row has it.
        add(chars + "bf bastion.png", 2,
            {part(P, wide(700, 400, false),
                  Takes{{"bf bastion idle", idle(b.m, 4)},
                        {"bf bastion alt idle", b.breathe()},
                        {"bf bastion combo up", b.combo(UP)},
                        {"bf  bastion combo left", b.combo(LEFT)},
                        {"bf bastion combo right", b.combo(RIGHT)},
                        {"bf bastion combo down", b.combo(DOWN)},
                        {"bf bastion mid song event", b.hey()},
                        {"bf bastion death", b.dies(0xF2C94C)}} +
                      sings("bf bastion", b) + sings("bf bastion", b, "alt"))});
        add(death + "bastion death.png", 2,
            {part(P, wide(700, 400, false), {{"bastion death idle", b.dies(0xE2434E)}})});
    }
    // Onward: the journey. The player and the partner walk out (x1.95), the winter clothes,
    // the chase with the raider (both running left).
    {
        Look P = kid();
        P.trim = 0x9AE86A;
        BlockyTakes b(P);
        add(chars + "bf onward.png", 2,
            {part(P, wide(620, 486, false),
                  Takes{{"bf onward 1 idle", idle(b.m, 1)}, {"bf onward 2 idle", idle(b.m, 1)}} +
                      sings("bf onward", b))});
        // Both the spot and the atlas say 1.95. With the spot's default of 2 the feet would miss
        // the stage point that "bf onward.png" uses.
        add(chars + "bf walk.png", 1.95,
            {part(P, wide(620, 486, false, 1.95),
                  Takes{{"bf walk 1 idle", b.walk(false)},
                        {"bf walk 2 idle", b.walk(true)},
                        {"bf walk snowball", b.snowballed()}} +
                      sings("bf walk", b))});
        // Runs unmirrored at x 380, with the raider's running sheet behind him at x 700, also
        // unmirrored. On the raid stage the raider is mirrored to face the player, so don't copy
        // that spot here.
        add(chars + "bf run.png", 2,
            {part(P, wide(380, 486, false), Takes{{"bf run idle", b.run()}} + sings("bf run", b))});
        // The winter look starts from a copy, so the walking and running outfit stays as it was.
        // It needs its own BlockyTakes below, since b was made from the look without the coat.
        Look PW = P;
        PW.beanie = true, PW.scarf = true, PW.coat = true;
        PW.top = 0x3A6AB8, PW.topDark = 0x24467E, PW.trim = 0xF4F0E8, PW.bottom = 0x2A2E44;
        BlockyTakes bw(PW);
        add(chars + "bf winter.png", 2,
            {part(PW, wide(620, 486, false),
                  basic("bf winter", bw, 2) + Takes{{"bf winter block up", bw.block(UP)},
                                                    {"bf winter block left", bw.block(LEFT)},
                                                    {"bf winter block right", bw.block(RIGHT)},
                                                    {"bf winter block down", bw.block(DOWN)},
                                                    {"bf winter snowballed", bw.snowballed()}})});
        Look G = girl();
        BlockyTakes g(G);
        add(chars + "gf walk.png", 1.95,
            {part(G, wide(300, 482, true, 1.95),
                  Takes{{"gf walk 1 idle", g.walk(false)},
                        {"gf walk 2 idle", g.walk(true)},
                        {"gf walk snowball", g.throwBall()}} +
                      sings("gf walk", g))});
        // Built like the player's winter look: a copy with beanie, scarf and coat. Hat and scarf
        // get colours of their own here, where the player's stay at Look's defaults.
        Look GW = G;
        GW.beanie = true, GW.scarf = true, GW.coat = true;
        GW.beanieColour = 0x6FD9B5, GW.scarfColour = 0xF4F0E8, GW.top = 0xC24F57, GW.topDark = 0x8A3040;
        GW.trim = 0xF4F0E8;
        BlockyTakes gw(GW);
        add(chars + "gf winter.png", 2,
            {part(GW, wide(300, 482, true),
                  basic("gf winter", gw, 2) + Takes{{"gf winter snowball", gw.throwBall()}})});
        Look R = raider();
        BlockyTakes r(R);
        add(chars + "pillager run.png", 2,
            {part(R, wide(700, 486, false),
                  Takes{{"pillager run idle", r.run()}} + sings("pillager run", r))});
    }

    // Portal: the partner digs with a pickaxe, the player in violet.
    {
        Look G = girl();
        G.prop = Prop::Pickaxe;
        G.propLight = 0x9AE8E0;
        BlockyTakes g(G);
        add(chars + "gf portal.png", 2,
            {part(G, wide(420, 500, true),
                  {{"gf portal idle", idle(g.m, 2)},
                   {"gf portal dig", g.dig()},
                   {"gf portal pick up", g.pickUp()},
                   {"gf portal outro", g.wave()}})});
        Look P = kid();
        P.top = 0x7A4AC8, P.topDark = 0x52308E, P.trim = 0xE0B0FF, P.bottom = 0x2A1E44;
        BlockyTakes b(P);
        Moves m = b.m;
        // The idle is keyed by hand to bounce twice in one loop. The dip and lift at 0 and 0.12
        // come again at 0.52 and 0.64, and the empty Pose() at 0.5 and 1 adds nothing to the rest
        // pose, so each bounce settles and the loop ends at rest.
        add(chars + "bf portal.png", 2,
            {part(P, wide(700, 504, false),
                  Takes{{"bf portal idle", keyed(m.rest, {{0, m.dip},
                                                          {0.12, m.lift},
                                                          {0.5, Pose()},
                                                          {0.52, m.dip},
                                                          {0.64, m.lift},
                                                          {1, Pose()}})},
                        {"bf portal combo up", b.combo(UP)},
                        {"bf portal combo left", b.combo(LEFT)},
                        {"bf portal combo right", b.combo(RIGHT)},
                        {"bf portal combo down", b.combo(DOWN)}} +
                      sings("bf portal", b))});
    }

    // Fortress: the tall dark skeleton on the nether stage, then the small player and the
    // boars of the fortress (x6, at (0, 0), in a 500 x 260 frame).
    {
        Look W = witherSkeleton();
        BlockyTakes w(W);
        add(chars + "wither skelly.png", 2, {part(W, wide(780, 650, true), basic("wither skelly", w, 4))});
        // The same four clothes colours are written out again for the small player of the fortress
        // below, so a change of outfit belongs in both places.
        Look P = kid();
        P.top = 0xB8402A, P.topDark = 0x7A2418, P.trim = 0xFFB040, P.bottom = 0x2A1A1E;
        BlockyTakes b(P);
        add(chars + "bf nether.png", 2,
            {part(P, wide(1040, 660, false),
                  basic("bf nether", b, 2) + Takes{{"bf nether ghast", b.fear()}})});
        // This frame is 500 high where the shared one is 450. The feet are at the same stage
        // point, but the root moves from row 443 to 455, which leaves 45 rows under them instead
        // of 7.
        add(death + "fortress death 1.png", 2,
            {part(P, {800, 500, 2, 0, 0, 1040, 660, false}, {{"fortress DEATH 1 idle", b.dies(0xFF7A2A)}})});

        Look C = miniKid();
        C.top = 0xB8402A, C.topDark = 0x7A2418, C.trim = 0xFFB040, C.bottom = 0x2A1A1E;
        C.prop = Prop::Sword;
        C.propColour = 0xF2C94C, C.propLight = 0xFFF0A0;
        BlockyTakes c(C);
        // Puts the feet at frame pixel (433, 225): (1350 - 250) / 6 + 250 = 433.33 and (700 - 130)
        // / 6 + 130 = 225. The playing sheet and the death sheet share this spot, so the figure
        // falls where it stood.
        Spot fs{500, 260, 6, 0, 0, 1350, 700, false};
        Moves alt = c.m;
        alt.rest.set("brow", -1);
        add(chars + "bf fortress.png", 6,
            {part(C, fs,
                  basic("bf fortress", c, 4) +
                      Takes{{"bf fortress alt idle", idle(alt, 4)},
                            {"bf fortress mid song event", c.hey()},
                            {"bf fortress silly", c.wobble()}} +
                      sings("bf fortress", c, "alt"))});
        // The colours are the green of the boar's trim and the gold of the piglin's, matching the
        // opponent named in each death.
        add(death + "fortress_death_2.png", 6,
            {part(C, fs,
                  {{"fortress death 2 zpig death", c.dies(0x7DAE5E)},
                   {"fortress death 2 piglin death", c.dies(0xF2C94C)}})});
        Look Z = boar();
        BlockyTakes z(Z);
        Look Q = piglin();
        BlockyTakes q(Q);
        Spot ps{500, 260, 6, 0, 0, 900, 560, true};
        // One sheet drawn from two rigs. Each part draws its own prefixes and render() merges them
        // into the row's order. Both use the same spot, so the two opponents stand at the same
        // place.
        add(chars + "piglins.png", 6,
            {part(Z, ps,
                  Takes{{"zpig idle", idle(z.m, 2)},
                        {"mid song event", z.shout()},
                        {"zpig up", sing(z.m, UP)},
                        {"zpig left", sing(z.m, LEFT)},
                        {"zpig right", sing(z.m, RIGHT)},
                        {"zpig down", sing(z.m, DOWN)}}),
             part(Q, ps, basic("piglin", q, 2))});
    }
    // The optional cast the menus never reach: the pixel pair, the small player, the
    // partner's other sheets, the smooth player's second sheet and the large boar.
    {
        // Gives a framing directly in frame pixels, for figures without a stage spot to work back
        // from. The root is used as written, with no rounding.
        auto boxed = [](int w, int h, double rootX, double rootY, bool mirror, Mode mode = Mode::Pixel,
                        double scale = 1) {
            Framing f;
            f.width = w, f.height = h, f.rootX = rootX, f.rootY = rootY, f.scale = scale;
            f.mode = mode, f.mirror = mirror;
            return f;
        };
        // Like part(), but for a ready-made framing.
        auto own = [](const Look& L, Framing f, Takes t) {
            return ChapterAtlas::Part{std::make_shared<const Rig>(blockyRig(L)), f, std::move(t), L};
        };
        Look C = miniKid();
        BlockyTakes c(C);
        // Shared by the three small player sheets below, so the feet stay at (70, 108) when the
        // game changes from the playing sheet to the death sheet.
        Framing mini = boxed(120, 124, 70, 108, false);
        add(chars + "bfPixel.png", 6,
            {own(C, mini,
                 {{"BF IDLE", idle(c.m, 2)},
                  {"BF UP NOTE", sing(c.m, UP)},
                  {"BF LEFT NOTE", sing(c.m, LEFT)},
                  {"BF RIGHT NOTE", sing(c.m, RIGHT)},
                  {"BF DOWN NOTE", sing(c.m, DOWN)},
                  {"BF UP MISS", miss(c.m, UP)},
                  {"BF LEFT MISS", miss(c.m, LEFT)},
                  {"BF RIGHT MISS", miss(c.m, RIGHT)},
                  {"BF DOWN MISS", miss(c.m, DOWN)},
                  {"BF BLOCK", c.block(LEFT)},
                  {"BF HEY", c.hey()}})});
        add(chars + "bfPixelsDEAD.png", 6,
            {own(C, mini,
                 {{"BF Dies pixel", c.dies(0xE2434E)},
                  {"Retry Loop", c.fallen()},
                  {"RETRY CONFIRM", c.revive()}})});
        add(chars + "bfTerravox.png", 5.8,
            {own(C, mini,
                 {{"bfTerravox Idle", idle(c.m, 2)},
                  {"bfTerravox up note", sing(c.m, UP)},
                  {"bfTerravox left note", sing(c.m, LEFT)},
                  {"bfTerravox right note", sing(c.m, RIGHT)},
                  {"bfTerravox down note", sing(c.m, DOWN)},
                  {"bfTerravox up miss", miss(c.m, UP)},
                  {"bfTerravox left miss", miss(c.m, LEFT)},
                  {"bfTerravox right miss", miss(c.m, RIGHT)},
                  {"bfTerravox down miss", miss(c.m, DOWN)}})});
        Look G = girl();
        // These are miniKid()'s eight sizes, so the pair matches in height. They are repeated by
        // hand and don't follow changes there.
        G.headW = 14, G.headH = 13, G.torsoW = 11, G.torsoH = 11, G.hipsH = 4, G.legLen = 9, G.limbW = 3,
        G.footW = 6;
        BlockyTakes gp(G);
        add(chars + "gfPixel.png", 6,
            {own(G, boxed(120, 110, 50, 104, true), {{"GF IDLE", idle(gp.m, 2)}, {"HEY", gp.hey()}})});

        CastAtlas partner = partnerAtlas();
        PartnerTakes pt = partnerTakes();
        // The smooth cast's rigs live for the whole run; the parts share them without owning.
        auto shared = [](const CastAtlas& a) {
            // The aliasing constructor with an empty owner: the pointer works as usual but nothing
            // is counted or deleted. A plain shared_ptr made from a.rig would delete a rig it
            // doesn't own when the last part goes.
            return std::shared_ptr<const Rig>(std::shared_ptr<const Rig>(), a.rig);
        };
        // The partner's own takes and framing under another path, so changes to partnerAtlas()
        // show here too. There is no Look to keep, as the rig doesn't come from blockyRig(); hence
        // nullopt.
        add(chars + "gfChristmas.png", 1, {{shared(partner), partner.framing, partner.takes, std::nullopt}});
        add(chars + "gfCar.png", 1,
            {{shared(partner),
              partner.framing,
              {{"GF Dancing Beat Hair blowing CAR", pt.dance, 0, 0}},
              std::nullopt}});
        CastAtlas player = playerAtlas();
        Moves pm = playerMoves();
        // The smooth player in a taller frame: feet at row 386 of 400 keep the 14 rows below them
        // that playerAtlas() has with 296 of 310, and the extra 90 rows are above. The takes are
        // made without the offsets of the main sheet.
        add(chars + "bf-mf.png", 1.4,
            {{shared(player),
              boxed(400, 400, 200, 386, false, Mode::Smooth),
              {{"bf-mf idle", idle(pm, 1)},
               {"bf-mf up", sing(pm, UP)},
               {"bf-mf left", sing(pm, LEFT)},
               {"bf-mf right", sing(pm, RIGHT)},
               {"bf-mf down", sing(pm, DOWN)}},
              std::nullopt}});
        CastAtlas boar = boarAtlas();
        Moves bm = boarMoves();
        // Drawn at x12 in the atlas and shown at x0.25, a net x3, against the x6 of the boar's
        // ordinary sheet. The two factors work together, so changing one changes the size on
        // screen.
        add(chars + "pngPig.png", 0.25,
            {{shared(boar),
              boxed(1300, 1200, 650, 1080, false, Mode::Pixel, 12),
              {{"pngPig idle", idle(bm, 2)},
               {"pngPig up", sing(bm, UP)},
               {"pngPig left", sing(bm, LEFT)},
               {"pngPig right", sing(bm, RIGHT)},
               {"pngPig down", sing(bm, DOWN)}},
              std::nullopt}});
    }
    return all;
}

}  // namespace

namespace figures {

// The girl in the colours of the bastion player: the same top, trim, chest and bottom values as in
// that block of build(). Keep the two in step.
Look bastionPartnerLook() {
    Look G = girl();
    G.top = 0x8A1E2A, G.topDark = 0x5A121A, G.trim = 0xF2C94C, G.chest = 0xF2C94C, G.bottom = 0x2A1A1E;
    return G;
}

const std::vector<ChapterAtlas>& chapterAtlases() {
    // Built on the first call and kept until the program exits, so references to atlases, and the
    // rig pointers that cast() returns, stay valid between calls.
    static const std::vector<ChapterAtlas> all = build();
    return all;
}

// Looks for the exact path and throws if there is none, so a misspelt path can't yield an empty
// atlas. The reference points into the static list.
const ChapterAtlas& chapterAtlas(const std::string& path) {
    for (const ChapterAtlas& a : chapterAtlases())
        if (a.path == path) return a;
    throw std::runtime_error("no chapter atlas " + path);
}

}  // namespace figures

// Adds one job per atlas, in the order of build(). Calling this already builds all looks, rigs and
// takes, while frames are drawn inside the job.
void addChapterCast(Generator& g) {
    for (const ChapterAtlas& a : chapterAtlases()) {
        // The job captures a copy of the path and looks the atlas up again when it runs, so it
        // holds no reference to the loop variable.
        const std::string path = a.path;
        g.add("figures", path, [path](Output& out) {
            const ChapterAtlas& atlas = chapterAtlas(path);
            const Entry& row = out.entry(path);
            auto frames = atlas.render(row);
            // Without a slash find_last_of returns npos, and npos + 1 wraps to 0, so the whole
            // path is used as the name.
            std::string name = path.substr(path.find_last_of('/') + 1);
            // The pose sheet takes its framing and takes from the first part, though the frames
            // come from all of them. In piglins.png, the one atlas with two parts, both have the
            // same framing.
            const ChapterAtlas::Part& first = atlas.parts.front();
            // Sheets the game enlarges are shrunk in step with its scale, up to a cap: x6 gives
            // 0.167, x5.8 gives 0.172, and x2 would give 0.5 but stops at 0.35. Scales up to 1.5
            // get a flat 0.2, since those frames are drawn large already; for 0.25 the division
            // would give 4.
            double sheetScale = atlas.gameScale <= 1.5 ? 0.2 : std::min(0.35, 1 / atlas.gameScale);
            out.preview("poses: " + name,
                        poseSheet(row, frames, first.takes, first.framing, atlas.gameScale, 3, sheetScale),
                        1);
            writeAtlas(out, path, frames, 0.2);
        });
    }
}

}  // namespace packgen
