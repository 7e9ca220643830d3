/*
 * Keeps the settings of the named characters in one table and applies a row to a Character. Small
 * helpers build single animations and the four sing directions, and two lambdas fill in what
 * player and opponent rows share before a row overrides single fields. apply finds the row by
 * curCharacter and writes it in a fixed order: settings, frames, animations, offsets, then start
 * animation, size and flip. names and describe read the same rows without needing a Character. The
 * table is built on first use and is constant from then on.
 */
#include "source/characters/CharacterRoster.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "source/characters/Character.h"
#include "source/data/Language.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/data/SongTraits.h"
#include "source/shell/Paths.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"

namespace game {

namespace {

// An animation: its name, the frame-name prefix (the base and a space before `words`, or
// `words` whole), the rate, looping, and frame numbers for animations added by index.
struct Anim {
    // Plain pointers are enough, since the rows are written with string literals, which last as
    // long as the program.
    const char* name;
    const char* words;
    // When false, the prefix is the row's base, a space and words: base "bf raid" with "up" gives
    // "bf raid up".
    bool whole = false;
    Float fps = 24;
    bool loop = false;
    // Empty means the frames are taken by prefix alone; otherwise these numbers pick the frames
    // and their order.
    std::vector<Int> indices = {};
};

Anim W(const char* name, const char* words, Float fps = 24, bool loop = false) {
    return Anim{name, words, false, fps, loop};
}
Anim Q(const char* name, const char* prefix, Float fps = 24, bool loop = false) {
    return Anim{name, prefix, true, fps, loop};
}
Anim QI(const char* name, const char* prefix, std::vector<Int> indices, bool loop = false) {
    return Anim{name, prefix, true, 24, loop, std::move(indices)};
}
Anim WI(const char* name, const char* words, std::vector<Int> indices) {
    return Anim{name, words, false, 24, false, std::move(indices)};
}

// Both ends are included, so range(0, 17) holds 18 numbers. With from above to the list is empty,
// and apply would then add the animation by prefix instead.
std::vector<Int> range(Int from, Int to) {
    std::vector<Int> r;
    for (Int i = from; i <= to; ++i) r.push_back(i);
    return r;
}
// The girlfriends' left dance: frame 30, then 0 to 14.
std::vector<Int> gfLeft() {
    std::vector<Int> r{30};
    for (Int i = 0; i <= 14; ++i) r.push_back(i);
    return r;
}

// Tied to an animation by name; playAnim draws an animation without an offset at 0, 0.
struct Offset {
    const char* name;
    Float x, y;
};

// BEFORE_SIZING starts the row's first animation ahead of the resize, hitbox and flip steps in
// apply; AFTER starts it once they are done. If first is null, nothing is started in either case.
enum class First { AFTER, BEFORE_SIZING, NONE };

// One row of the table. The first five members are given by position, so their order matters; the
// others have defaults that a row overrides by name. A null barPrefix, noteSkin or splashSkin, or
// an empty optional, makes apply leave the character's own value in place: without
// danceEveryNumBeat it stays at 1.
struct Entry {
    const char* key;
    // A localised display name, or a literal one.
    const String* localName;
    // Read when localName is null; with both null the display name is empty.
    const char* literalName;
    const char* atlas;
    const char* base;
    const char* library = nullptr;
    const char* barPrefix = nullptr;
    std::optional<uint32_t> iconColor = std::nullopt;
    const char* noteSkin = nullptr;
    const char* splashSkin = nullptr;
    std::optional<Float> danceEveryNumBeat = std::nullopt;
    // 0: no sizing; the pixel zoom is written as its value.
    Float sizeFactor = 0;
    bool forceDance = false;
    bool antialiasing = true;
    std::optional<bool> flipX = std::nullopt;
    // Takes 100 off the width and the height once the character has been sized.
    bool shrinkHitbox = false;
    // The controller plays "firstDeath" before the offsets are registered.
    bool deathBeforeOffsets = false;
    const char* first = nullptr;
    First firstWhen = First::AFTER;
    std::vector<Anim> anims = {};
    std::vector<Offset> offsets = {};
};

constexpr Float kPixelZoom = 6;

// The four sing directions from "<base> up" and so on, at a rate.
std::vector<Anim> sings(Float fps = 24) {
    // With base "bf nether" the prefixes are "bf nether up", "bf nether left" and so on. A row
    // whose sheet names its frames in another way has to list them itself.
    return {W("singUP", "up", fps), W("singLEFT", "left", fps), W("singRIGHT", "right", fps),
            W("singDOWN", "down", fps)};
}
// Chains animation lists inside a row. The left list needs its type written out, as in
// std::vector<Anim>{...} + sings(), because a bare brace list cannot be an operand.
std::vector<Anim> operator+(std::vector<Anim> a, const std::vector<Anim>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Shared by "gf" and "gf onward", so both sheets need these frame names. The "GF Dancing Beat" run
// is split by index into a left and a right dance. hairBlow loops, but hairFall must not:
// Character::update waits for it to finish before dancing again.
std::vector<Anim> gfAnims() {
    return {Q("cheer", "GF Cheer"),
            Q("singLEFT", "GF left note"),
            Q("singRIGHT", "GF Right Note"),
            Q("singUP", "GF Up Note"),
            Q("singDOWN", "GF Down Note"),
            QI("sad", "gf sad", range(0, 12)),
            QI("danceLeft", "GF Dancing Beat", gfLeft()),
            QI("danceRight", "GF Dancing Beat", range(15, 29)),
            QI("hairBlow", "GF Dancing Beat Hair blowing", range(0, 3), true),
            QI("hairFall", "GF Dancing Beat Hair Landing", range(0, 11)),
            Q("scared", "GF FEAR", 24, true)};
}
// cheer has no offset here and is therefore drawn at 0, 0.
std::vector<Offset> gfOffsets() {
    return {{"sad", -2, -2},       {"danceLeft", 0, -9}, {"danceRight", 0, -9}, {"singUP", 0, 4},
            {"singRIGHT", 0, -20}, {"singLEFT", 0, -19}, {"singDOWN", 0, -20},  {"hairBlow", 45, -8},
            {"hairFall", 0, -9},   {"scared", -2, -17}};
}

const std::vector<Entry>& table() {
    // The lambda runs once, on the first call, and nothing is added later, so references to rows
    // stay valid.
    static const std::vector<Entry> t = [] {
        std::vector<Entry> e;
        // Pointers to the localised names rather than copies, so each apply reads the text that is
        // current at that moment.
        const String* bf = &Language::boyfriendName;
        const String* gf = &Language::girlfriendName;
        {
            // Sets no size factor and keeps antialiasing on, unlike the rows made by player()
            // below.
            Entry r{"bf", bf, nullptr, "characters/BOYFRIEND", "BOYFRIEND"};
            r.barPrefix = "blue";
            r.danceEveryNumBeat = 2;
            // Character's constructor inverts flipX for a player, so this becomes false there and
            // stays true when "bf" is not the player.
            r.flipX = true;
            r.first = "idle";
            // The trailing 0 in the sing prefixes keeps the misses out: "BF NOTE UP" alone would
            // also match "BF NOTE UP MISS".
            r.anims = {Q("idle", "BF idle dance"),
                       Q("singUP", "BF NOTE UP0"),
                       Q("singLEFT", "BF NOTE LEFT0"),
                       Q("singRIGHT", "BF NOTE RIGHT0"),
                       Q("singDOWN", "BF NOTE DOWN0"),
                       Q("singUPmiss", "BF NOTE UP MISS"),
                       Q("singLEFTmiss", "BF NOTE LEFT MISS"),
                       Q("singRIGHTmiss", "BF NOTE RIGHT MISS"),
                       Q("singDOWNmiss", "BF NOTE DOWN MISS"),
                       Q("hey", "BF HEY"),
                       Q("pre-attack", "bf pre attack"),
                       Q("attack", "boyfriend attack"),
                       Q("firstDeath", "BF dies"),
                       Q("deathLoop", "BF Dead Loop", 24, true),
                       Q("deathConfirm", "BF Dead confirm"),
                       Q("scared", "BF idle shaking", 24, true)};
            r.offsets = {{"idle", -5, 0},
                         {"singUP", -29, 27},
                         {"singUPmiss", -29, 27},
                         {"singRIGHT", -38, -7},
                         {"singRIGHTmiss", -30, 21},
                         {"singLEFT", 12, -6},
                         {"singLEFTmiss", 12, 24},
                         {"singDOWN", -10, -50},
                         {"singDOWNmiss", -11, -19},
                         {"hey", 7, 4},
                         {"pre-attack", 0, -32},
                         {"attack", 177, 275},
                         {"firstDeath", 37, 11},
                         {"deathLoop", 37, 5},
                         {"deathConfirm", 37, 69},
                         {"scared", -4, 0}};
            e.push_back(r);
        }
        // What the player rows have in common. noteSkin is left null, so the saved skin survives,
        // and firstWhen keeps AFTER, so the start animation comes after sizing unless a row
        // changes that. Rows can still edit the returned copy before pushing it.
        auto player = [&](const char* key, const char* atlas, const char* base, Float dance, Float size,
                          std::vector<Anim> anims, const char* first = "idle") {
            Entry r{key, bf, nullptr, atlas, base};
            r.barPrefix = "blue";
            r.splashSkin = "Zorble_break";
            r.danceEveryNumBeat = dance;
            r.sizeFactor = size;
            r.antialiasing = false;
            r.flipX = true;
            r.first = first;
            r.anims = std::move(anims);
            return r;
        };
        // The combos exist just in "-ALT" form: with that suffix and comboAnim on, singUP plays
        // singUP-ALT-COMBO, and without the suffix it stays plain singUP. The left combo is given
        // whole because its prefix has two spaces after "bf", which joining base and words cannot
        // produce.
        e.push_back(player(
            "bf bastion", "characters/bf bastion", "bf bastion", 4, 2,
            {W("idle", "idle", 24, true), W("singUP", "up"), W("singLEFT", "left"), W("singRIGHT", "right"),
             W("singDOWN", "down"), W("idle-ALT", "alt idle", 24, true), W("singUP-ALT", "alt up"),
             W("singLEFT-ALT", "alt left"), W("singRIGHT-ALT", "alt right"), W("singDOWN-ALT", "alt down"),
             W("singUP-ALT-COMBO", "combo up"), Q("singLEFT-ALT-COMBO", "bf  bastion combo left"),
             W("singRIGHT-ALT-COMBO", "combo right"), W("singDOWN-ALT-COMBO", "combo down"),
             W("mid song event", "mid song event"), W("death", "death")}));
        e.push_back(
            player("bf nether", "characters/bf nether", "bf nether", 2, 2,
                   std::vector<Anim>{W("idle", "idle")} + sings() + std::vector<Anim>{W("ghast", "ghast")}));
        // Has left and right dances in place of an idle. That takes two settings: the key is in
        // the list in Character::dance, and first names danceLeft, as there is no idle to start
        // with.
        e.push_back(
            player("bf onward", "characters/bf onward", "bf onward", 1, 2,
                   std::vector<Anim>{W("danceLeft", "1 idle", 28), W("danceRight", "2 idle", 28)} + sings(),
                   "danceLeft"));
        // One idle run is cut in two, frames 0 to 17 for the left dance and 18 to 34 for the
        // right. The combos carry no "-ALT", so singUP with comboAnim on and no suffix plays
        // singUP-COMBO.
        e.push_back(player(
            "bf portal", "characters/bf portal", "bf portal", 2, 2,
            std::vector<Anim>{WI("danceLeft", "idle", range(0, 17)),
                              WI("danceRight", "idle", range(18, 34))} +
                sings() +
                std::vector<Anim>{W("singUP-COMBO", "combo up"), W("singLEFT-COMBO", "combo left"),
                                  W("singRIGHT-COMBO", "combo right"), W("singDOWN-COMBO", "combo down")},
            "danceLeft"));
        // The "-BLOCK" animations can be asked for by name, or through an altSingAnim of "-BLOCK",
        // which turns singUP into singUP-BLOCK.
        e.push_back(player(
            "bf raid", "characters/bf raid", "bf raid", 2, 2,
            std::vector<Anim>{W("idle", "idle")} + sings() +
                std::vector<Anim>{W("singUP-BLOCK", "block up"), W("singLEFT-BLOCK", "block left"),
                                  W("singRIGHT-BLOCK", "block right"), W("singDOWN-BLOCK", "block down"),
                                  W("mid song event", "mid song event")}));
        {
            Entry r = player("bf run", "characters/bf run", "bf run", 2, 2,
                             std::vector<Anim>{W("idle", "idle", 12)} + sings(16));
            // dance hands this to playAnim as its force argument each time it plays the idle.
            r.forceDance = true;
            e.push_back(r);
        }
        // Dances left and right like "bf onward", so its key is in the list in Character::dance as
        // well.
        e.push_back(player("bf walk", "characters/bf walk", "bf walk", 1, 1.95,
                           std::vector<Anim>{W("danceLeft", "1 idle", 28), W("danceRight", "2 idle", 28)} +
                               sings() + std::vector<Anim>{W("bitchTheFuckDidYouJustDo", "snowball")},
                           "danceLeft"));
        e.push_back(
            player("bf winter", "characters/bf winter", "bf winter", 2, 2,
                   std::vector<Anim>{W("idle", "idle")} + sings() +
                       std::vector<Anim>{W("singUP-BLOCK", "block up"), W("singLEFT-BLOCK", "block left"),
                                         W("singRIGHT-BLOCK", "block right"),
                                         W("singDOWN-BLOCK", "block down"), W("snowballed", "snowballed")}));
        {
            Entry r = player("bf-PNG", "characters/bf-mf", "bf-mf", 2, 1.4,
                             std::vector<Anim>{W("idle", "idle", 30)} + sings(30));
            // apply prefers localName whenever it is set, so it has to be cleared for the literal
            // name to show.
            r.localName = nullptr;
            r.literalName = "Boyfriend.png";
            r.barPrefix = nullptr;
            r.firstWhen = First::BEFORE_SIZING;
            e.push_back(r);
        }
        {
            // The prefixes are used as written: the left, right and down combos have no space
            // after "combo", the up combo has one.
            Entry r = player(
                "bf-cave", "characters/bf-cave", "bf-cave", 2, 5.8,
                std::vector<Anim>{W("idle", "idle")} + sings() +
                    std::vector<Anim>{W("singUP-COMBO", "combo up"), W("singLEFT-COMBO", "comboleft"),
                                      W("singRIGHT-COMBO", "comboright"), W("singDOWN-COMBO", "combodown"),
                                      W("ooh", "ooh"), W("yea", "yea"), W("teleport", "teleport")});
            r.shrinkHitbox = true;
            e.push_back(r);
        }
        // The key has a hyphen but the atlas and base have a space, so the prefixes begin with "bf
        // fortress".
        e.push_back(
            player("bf-fortress", "characters/bf fortress", "bf fortress", 4, 6,
                   std::vector<Anim>{W("idle", "idle")} + sings() +
                       std::vector<Anim>{W("idle-ALT", "alt idle"), W("singUP-ALT", "alt up"),
                                         W("singLEFT-ALT", "alt left"), W("singRIGHT-ALT", "alt right"),
                                         W("singDOWN-ALT", "alt down"), W("mid song event", "mid song event"),
                                         W("silly", "silly", 16, true)}));
        {
            // These prefixes start with "BF" and not with the base, so they are given whole.
            Entry r = player("bf-pixel", "characters/bfPixel", "bfPixel", 2, 6,
                             {Q("idle", "BF IDLE"), Q("singUP", "BF UP NOTE"), Q("singLEFT", "BF LEFT NOTE"),
                              Q("singRIGHT", "BF RIGHT NOTE"), Q("singDOWN", "BF DOWN NOTE"),
                              Q("singUPmiss", "BF UP MISS"), Q("singLEFTmiss", "BF LEFT MISS"),
                              Q("singRIGHTmiss", "BF RIGHT MISS"), Q("singDOWNmiss", "BF DOWN MISS"),
                              Q("block", "BF BLOCK"), Q("hey", "BF HEY")});
            // Undoes the skin set by player(), which leaves the character's default of
            // "noteSplashes".
            r.splashSkin = nullptr;
            r.shrinkHitbox = true;
            r.offsets = {{"hey", 12, -6}};
            e.push_back(r);
        }
        {
            // singUP and firstDeath show the same frames, so asking this character to sing plays
            // the death animation.
            Entry r = player("bf-pixel-dead", "characters/bfPixelsDEAD", "bfPixelsDEAD", 0, 6,
                             {Q("singUP", "BF Dies pixel"), Q("firstDeath", "BF Dies pixel"),
                              Q("deathLoop", "Retry Loop", 24, true), Q("deathConfirm", "RETRY CONFIRM")},
                             "firstDeath");
            r.splashSkin = nullptr;
            // Without this the 0 passed to player() would overwrite the default of 1.
            r.danceEveryNumBeat.reset();
            // firstDeath is started on the controller first and then again through playAnim, which
            // finds no offset for it in this row and sets 0, 0.
            r.deathBeforeOffsets = true;
            r.firstWhen = First::BEFORE_SIZING;
            r.offsets = {{"deathLoop", -37, 0}, {"deathConfirm", -37, 0}};
            e.push_back(r);
        }
        // There is no plain "idle": dance finds idle-normal when altDanceAnim is "-normal" and
        // idle-ALT when it is "-ALT". Until then the character starts on the looping idle-begin.
        // Boyfriend::getParticlesLocation also tells the two looks apart by "-ALT".
        e.push_back(player(
            "bf-warden", "characters/bf-warden", "bf-warden", 2, 2,
            {W("idle-normal", "idle"), W("idle-ALT", "alt idle"), W("singUP", "up"), W("singLEFT", "left"),
             W("singRIGHT", "right"), W("singDOWN", "down"), W("singUP-ALT", "alt up"),
             W("singLEFT-ALT", "alt left"), W("singRIGHT-ALT", "alt right"), W("singDOWN-ALT", "alt down"),
             W("idle-begin", "1st scene idle", 24, true), W("snowball", "snowball")},
            "idle-begin"));
        {
            // The prefixes use the base with its capital T, as in "bfTerravox up note", while the
            // key is in lower case.
            Entry r = player("bfterravox", "characters/bfTerravox", "bfTerravox", 0, 5.8,
                             {W("idle", "Idle"), W("singUP", "up note"), W("singLEFT", "left note"),
                              W("singRIGHT", "right note"), W("singDOWN", "down note"),
                              W("singUPmiss", "up miss"), W("singLEFTmiss", "left miss"),
                              W("singRIGHTmiss", "right miss"), W("singDOWNmiss", "down miss")});
            r.danceEveryNumBeat.reset();
            r.shrinkHitbox = true;
            e.push_back(r);
        }
        {
            // The base includes ".png", so firstDeath looks for "bfTerravoxDies.png Dies".
            Entry r = player("bfterravox-death", "death/bfTerravoxDies.png", "bfTerravoxDies.png", 0, 5,
                             {W("firstDeath", "Dies"), W("deathLoop", "respawnButton", 24, true),
                              W("deathConfirm", "respawnConfirm")},
                             "firstDeath");
            r.localName = nullptr;
            r.literalName = "dead Boyfriend";
            // The one row that names a library; the others pass none to getSparrowAtlas.
            r.library = "shared";
            r.barPrefix = nullptr;
            r.splashSkin = nullptr;
            r.danceEveryNumBeat.reset();
            r.deathBeforeOffsets = true;
            r.firstWhen = First::BEFORE_SIZING;
            r.offsets = {{"firstDeath", 47, 11}, {"deathLoop", -500, -129}, {"deathConfirm", -500, -129}};
            e.push_back(r);
        }
        // What the opponent rows have in common. Unlike player(), it sets noteSkin, so "normal"
        // replaces the saved skin; it leaves flipX alone and starts the first animation before
        // sizing. name may be null if the row then supplies a literal name.
        auto opponent = [&](const char* key, const String* name, const char* atlas, const char* base,
                            const char* bar, uint32_t color, Float dance, Float size, std::vector<Anim> anims,
                            const char* first = "idle") {
            Entry r{key, name, nullptr, atlas, base};
            r.barPrefix = bar;
            r.iconColor = color;
            r.noteSkin = "normal";
            r.danceEveryNumBeat = dance;
            r.sizeFactor = size;
            r.antialiasing = false;
            r.first = first;
            r.firstWhen = First::BEFORE_SIZING;
            r.anims = std::move(anims);
            return r;
        };
        // Plain idle is the looping "brute wall"; "brute alt idle normal" appears once
        // altDanceAnim is "-ALT".
        e.push_back(
            opponent("brute", &Language::bruteName, "characters/brute", "brute", "orange", 0xFF8E3B59u, 4, 2,
                     {W("idle-ALT", "alt idle normal"), W("idle", "wall", 24, true),
                      W("mid song event", "mid song event"), W("singUP", "up"), W("singLEFT", "left"),
                      W("singRIGHT", "right"), W("singDOWN", "down"), W("oink", "oink"), W("kill", "kill")}));
        {
            Entry r{"gf", gf, nullptr, "characters/GF_assets", "GF_assets"};
            r.barPrefix = "gfpink";
            r.iconColor = 0xFF9A2F56u;
            r.first = "danceRight";
            r.anims = gfAnims();
            r.offsets = gfOffsets();
            e.push_back(r);
            // push_back stored a copy, so r can be changed into the second row. The new base does
            // not affect the prefixes, because gfAnims gives them whole.
            r.key = "gf onward";
            r.atlas = "characters/gfChristmas";
            r.base = "gfChristmas";
            e.push_back(r);
        }
        {
            // first stays null, so apply starts nothing. On a dancing screen the dance call at the
            // end of Character's constructor then starts idle.
            Entry r{"gf portal", gf, nullptr, "characters/gf portal", "gf portal"};
            r.barPrefix = "gfpink";
            r.iconColor = 0xFFD06858u;
            r.noteSkin = "normal";
            r.danceEveryNumBeat = 2;
            r.sizeFactor = 2;
            r.antialiasing = false;
            r.anims = {W("idle", "idle"), W("dig", "dig", 36), W("pickup", "pick up"), W("outro", "outro")};
            e.push_back(r);
        }
        {
            Entry r{"gf walk", gf, nullptr, "characters/gf walk", "gf walk"};
            r.barPrefix = "pink";
            r.iconColor = 0xFF9A2F56u;
            r.splashSkin = "Zorble_break";
            r.danceEveryNumBeat = 1;
            r.sizeFactor = 1.95;
            r.antialiasing = false;
            r.flipX = false;
            r.first = "danceLeft";
            // Both dance names have to be present, since "gf walk" is in the list in
            // Character::dance and never asks for an idle there.
            r.anims = std::vector<Anim>{W("danceLeft", "1 idle", 28), W("danceRight", "2 idle", 28)} +
                      sings() + std::vector<Anim>{W("bitchIjustDidSomething", "snowball")};
            e.push_back(r);
        }
        {
            Entry r{"gf winter", gf, nullptr, "characters/gf winter", "gf winter"};
            r.barPrefix = "blue";
            r.iconColor = 0xFF9A2F56u;
            r.splashSkin = "Zorble_break";
            r.danceEveryNumBeat = 2;
            r.sizeFactor = 2;
            r.antialiasing = false;
            r.flipX = false;
            r.first = "idle";
            r.anims =
                std::vector<Anim>{W("idle", "idle")} + sings() + std::vector<Anim>{W("shoot", "snowball")};
            e.push_back(r);
        }
        {
            Entry r{"gf-car", gf, nullptr, "characters/gfCar", "gfCar"};
            r.barPrefix = "gfpink";
            r.iconColor = 0xFF9A2F56u;
            r.first = "danceRight";
            // All three animations are cut by index from the same run of frames; singUP is just
            // its frame 0.
            r.anims = {QI("singUP", "GF Dancing Beat Hair blowing CAR", {0}),
                       QI("danceLeft", "GF Dancing Beat Hair blowing CAR", gfLeft()),
                       QI("danceRight", "GF Dancing Beat Hair blowing CAR", range(15, 29))};
            e.push_back(r);
        }
        {
            Entry r{"gf-pixel", gf, nullptr, "characters/gfPixel", "gfPixel"};
            r.barPrefix = "gfpink";
            r.iconColor = 0xFF9A2F56u;
            r.sizeFactor = kPixelZoom;
            r.antialiasing = false;
            r.first = "danceRight";
            r.firstWhen = First::BEFORE_SIZING;
            // singUP holds frame 2 of the idle run, and the two dances split the same run as in
            // the "gf" row.
            r.anims = {QI("singUP", "GF IDLE", {2}), QI("danceLeft", "GF IDLE", gfLeft()),
                       QI("danceRight", "GF IDLE", range(15, 29)), Q("hey", "HEY")};
            e.push_back(r);
        }
        e.push_back(opponent("old-zombPig", &Language::zombiePigName, "characters/zombpig", "zombpig",
                             "darkgreen", 0xFF698E45u, 4, 6, std::vector<Anim>{W("idle", "idle")} + sings()));
        // back() is the row pushed just above, so this has to stay directly below its push_back.
        e.back().offsets = {{"singUP", 36, -6}};
        // The sheet holds two looks: "zpig" frames for the plain names and "piglin" frames for the
        // "-ALT" names. Neither starts with the base "piglins", hence the whole prefixes.
        e.push_back(
            opponent("piglins", &Language::zombiePigName, "characters/piglins", "piglins", "darkgreen",
                     0xFF698E45u, 2, 6,
                     {Q("idle", "zpig idle"), Q("mid song event", "mid song event"), Q("singUP", "zpig up"),
                      Q("singLEFT", "zpig left"), Q("singRIGHT", "zpig right"), Q("singDOWN", "zpig down"),
                      Q("idle-ALT", "piglin idle", 24, true), Q("singUP-ALT", "piglin up"),
                      Q("singLEFT-ALT", "piglin left"), Q("singRIGHT-ALT", "piglin right"),
                      Q("singDOWN-ALT", "piglin down")}));
        e.push_back(opponent("pillager", &Language::pillagerName, "characters/pillager", "pillager", "gray",
                             0xFF8A9090u, 2, 2,
                             std::vector<Anim>{W("idle-ALT", "alt idle"), W("idle", "idle"),
                                               W("mid song event", "mid song event")} +
                                 sings() + std::vector<Anim>{W("reload", "reload"), W("shoot", "shoot")}));
        e.back().forceDance = true;
        {
            // Starts from the opponent settings and takes some back: a null noteSkin keeps the
            // saved skin, and the start animation moves to after the flip.
            Entry r =
                opponent("pillager run", &Language::pillagerName, "characters/pillager run", "pillager run",
                         "gray", 0xFF8A9090u, 2, 2, std::vector<Anim>{W("idle", "idle", 12)} + sings(16));
            r.noteSkin = nullptr;
            r.splashSkin = "Zorble_break";
            r.forceDance = true;
            r.flipX = false;
            r.firstWhen = First::AFTER;
            e.push_back(r);
        }
        {
            // The factor is below 1, so this one is shrunk: a width of 800 becomes 200. The null
            // name is replaced by the literal one.
            Entry r = opponent("pngPig", nullptr, "characters/pngPig", "pngPig", "yellow", 0xFFFF8C95u, 2,
                               0.25, std::vector<Anim>{W("idle", "idle", 30)} + sings(30));
            r.literalName = "Piglin.png";
            e.push_back(r);
        }
        {
            Entry r = opponent(
                "skelly", &Language::skeletonName, "characters/skelly", "skelly", "white", 0xFFC1C1C1u, 2, 6,
                std::vector<Anim>{W("idle", "idle", 30)} + sings() +
                    std::vector<Anim>{
                        W("idle-GUITAR", "guitar idle", 24, true), W("singUP-GUITAR", "guitar up", 18),
                        W("singLEFT-GUITAR", "guitar left", 18), W("singRIGHT-GUITAR", "guitar right", 18),
                        W("singDOWN-GUITAR", "guitar down", 18),
                        W("nowayguitar", "HE PULL GUITARRRRRRRR", 20)});
            // Clearing first means apply starts no animation, whatever firstWhen says. The
            // "-GUITAR" set is reached by giving altDanceAnim and altSingAnim that suffix: singUP
            // then plays singUP-GUITAR with its own offset.
            r.first = nullptr;
            r.offsets = {{"idle", -320, -260},
                         {"singUP", -321, -262},
                         {"singRIGHT", -299, -264},
                         {"singLEFT", -328, -263},
                         {"singDOWN", -258, -274},
                         {"idle-GUITAR", -312, -265},
                         {"singUP-GUITAR", -312, -265},
                         {"singRIGHT-GUITAR", -312, -265},
                         {"singLEFT-GUITAR", -312, -265},
                         {"singDOWN-GUITAR", -312, -265},
                         {"nowayguitar", -312, -265}};
            e.push_back(r);
        }
        // Uses the same idle scheme as "bf-warden": it starts on the looping idle-begin, and the
        // suffix "-normal" or "-ALT" leads dance to the other idles.
        e.push_back(opponent(
            "warden", &Language::wardenName, "characters/warden", "warden", "blue", 0xFF062E37u, 4, 2,
            {W("idle-normal", "idle", 24, true), W("singUP", "up"), W("singLEFT", "left"),
             W("singRIGHT", "right"), W("singDOWN", "down"), W("idle-ALT", "alt idle"),
             W("singUP-ALT", "alt up"), W("singLEFT-ALT", "alt left"), W("singRIGHT-ALT", "alt right"),
             W("singDOWN-ALT", "alt down"), W("idle-begin", "1st scene", 12, true), W("prepare", "charge"),
             W("snowball", "snowball")},
            "idle-begin"));
        e.push_back(opponent("wither-skelly", &Language::witherSkeletonName, "characters/wither skelly",
                             "wither skelly", "pink", 0xFF343434u, 4, 2,
                             std::vector<Anim>{W("idle", "idle")} + sings()));
        e.push_back(opponent("zombolio", &Language::zombieName, "characters/zombolio", "zombolio", "green",
                             0xFF4A8A40u, 2, 6, std::vector<Anim>{W("idle", "idle")} + sings()));
        // These two assignments change the "zombolio" row pushed just above, so another push_back
        // must not come between.
        e.back().forceDance = true;
        e.back().offsets = {{"idle", -250, -260},
                            {"singUP", -251, -262},
                            {"singRIGHT", -279, -264},
                            {"singLEFT", -258, -263},
                            {"singDOWN", -248, -254}};
        return e;
    }();
    return t;
}

using platform::ascii::lower;

// The factor applies to the present width, not to a stored original: a width of 150 with factor 2
// asks for 300. The hitbox is updated afterwards so that it follows the new size.
void size(Character& c, Float factor) {
    c.setGraphicSize(platform::num::toInt(c.width * factor), 0);
    c.updateHitbox();
}

}  // namespace

// Keys in table order, copied out on the first call and kept.
const std::vector<String>& CharacterRoster::names() {
    static const std::vector<String> n = [] {
        std::vector<String> out;
        for (const Entry& e : table()) out.push_back(e.key);
        return out;
    }();
    return n;
}

// Reports what a row needs without making a Character. An unknown name returns false and leaves
// out as it was.
bool CharacterRoster::describe(const String& name, Info& out) {
    const std::vector<Entry>& t = table();
    auto it = std::find_if(t.begin(), t.end(), [&](const Entry& e) { return name == e.key; });
    if (it == t.end()) return false;
    // Assigning a whole Info also drops animations left in out by an earlier call. The
    // "noteSplashes" fallback repeats the default in Character and has to match it.
    out =
        Info{it->atlas, it->library ? it->library : "", {}, it->splashSkin ? it->splashSkin : "noteSplashes"};
    for (const Anim& an : it->anims) {
        // The prefix is joined as in apply, and the two must stay alike. The -1 marks an animation
        // taken by prefix alone; for an indexed one the loop below raises it, so danceLeft of "gf"
        // ends at 30.
        AnimationInfo a{an.name, an.whole ? String(an.words) : String(it->base) + " " + an.words, -1, an.fps,
                        an.loop};
        for (Int i : an.indices) a.highestIndex = std::max(a.highestIndex, i);
        out.animations.push_back(a);
    }
    return true;
}

// Returns false without touching c when no row has its name. The steps build on each other, so
// their order matters. The last one applies to "bf" alone and is skipped when there is no current
// song.
bool CharacterRoster::apply(Character& c) {
    const std::vector<Entry>& t = table();
    auto it = std::find_if(t.begin(), t.end(), [&](const Entry& e) { return c.curCharacter == e.key; });
    if (it == t.end()) return false;
    const Entry& e = *it;

    c.charName = e.localName ? *e.localName : String(e.literalName ? e.literalName : "");
    if (e.barPrefix) c.barPrefix = e.barPrefix;
    if (e.iconColor) c.iconColor = static_cast<Int>(*e.iconColor);
    if (e.noteSkin) c.noteSkin = String(e.noteSkin);
    if (e.splashSkin) c.splashSkin = e.splashSkin;
    if (e.danceEveryNumBeat) c.danceEveryNumBeat = *e.danceEveryNumBeat;
    if (e.forceDance) c.forceDance = true;

    Paths::Library library = e.library ? Paths::Library(e.library) : std::nullopt;
    Ref<vexel::VxAtlasFrames> frames = Paths::getSparrowAtlas(e.atlas, library);
    // With no atlas found, the character keeps the frames it had.
    if (frames) c.set_frames(frames);

    vexel::VxAnimationController& a = *c.animation;
    for (const Anim& an : e.anims) {
        const String prefix = an.whole ? String(an.words) : String(e.base) + " " + an.words;
        const Int fps = platform::num::toInt(an.fps);
        if (an.indices.empty())
            a.addByPrefix(an.name, prefix, fps, an.loop);
        else
            a.addByIndices(an.name, prefix, an.indices, "", fps, an.loop);
    }
    // Goes straight to the controller, so unlike playAnim it looks up no offset, as none are
    // registered yet.
    if (e.deathBeforeOffsets) a.play(String("firstDeath"));
    for (const Offset& o : e.offsets) c.addOffset(o.name, o.x, o.y);

    // Comes after the offsets are registered, because playAnim looks them up by name.
    if (e.first && e.firstWhen == First::BEFORE_SIZING) c.playAnim(e.first);
    if (e.sizeFactor > 0) size(c, e.sizeFactor);
    // A fixed 100 comes off after the resize, whatever the factor was: a width of 580 becomes 480.
    if (e.shrinkHitbox) {
        c.set_width(c.width - 100);
        c.set_height(c.height - 100);
    }
    c.set_antialiasing(e.antialiasing);
    // Character's constructor toggles flipX for a player after this returns, so the value here is
    // the one for a non-player.
    if (e.flipX) c.set_flipX(*e.flipX);
    if (e.first && e.firstWhen == First::AFTER) c.playAnim(e.first);

    // The player's own sheet is drawn at 0.4 of its size for one song.
    if (c.curCharacter == "bf" && PlayHandOver::game.song &&
        SongTraits::of(lower(PlayHandOver::game.song->get_song())).smallPlayer)
        size(c, 0.4);
    return true;
}

}  // namespace game
