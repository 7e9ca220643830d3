#pragma once

#include <cstdint>

#include "tools/packgen/figures/Figures.h"
#include "tools/packgen/figures/Puppet.h"

namespace packgen::figures {

// The blocky pixel cast of the chapter songs: one rig made of boxes, shaped and dressed by a
// Look. Units are pixels; every figure is drawn facing left (a mirrored framing turns it to
// the right) with antialiasing off, and the game scales it up whole.

enum class Head {
    Kid,     // spiky hair and a clip
    Girl,    // two buns and a fall of hair
    Zombie,  // green, sunken eyes
    Skull,   // a bare skull
    Boar,    // a rotting boar: snout, tusks, a bare patch of bone
    Piglin,  // a wide boar face with flapping ears and a gold ring
    Brute,   // a heavy boar face under a gold band, scarred
    Raider,  // a long grey face, a heavy brow and a long nose
    Sculk,   // the deep creature: no eyes, two glowing horns on a wide head
};

enum class Prop { None, Mic, Crossbow, Bow, Sword, Axe, Pickaxe, Stick, Guitar };

struct Look {
    Head head = Head::Kid;
    Prop prop = Prop::Mic;
    bool propInFront = false;  // held in the front hand (weapons), else in the back one
    // Sizes in pixels.
    int headW = 18, headH = 18;
    int torsoW = 14, torsoH = 14;
    int hipsH = 5, legLen = 12, limbW = 4, footW = 7;
    uint32_t ink = 0x18122A;
    uint32_t skin = 0xF4C7A1, skinDark = 0xD9A07E;
    uint32_t hair = 0x22A9A2, hairLight = 0x7FE3D8;
    uint32_t top = 0xF2A93B, topDark = 0xC9801F, trim = 0x4FE3FF;
    uint32_t sleeve = 0;  // 0: the top's colour
    uint32_t bottom = 0x2C3B6B, shoe = 0xF1F1F4, sole = 0xE2434E;
    uint32_t hand = 0;  // 0: the skin's colour (gloves otherwise)
    uint32_t eye = 0x2F7BD9, glow = 0xE8FF6A;
    uint32_t propColour = 0x373C48, propLight = 0xBCC6D2;
    // Outfit pieces.
    bool beanie = false, scarf = false, coat = false, robe = false, belt = false, ribs = false;
    uint32_t beanieColour = 0xE2434E, scarfColour = 0xF4F0E8, helmet = 0;  // helmet 0: none
    uint32_t chest = 0;                                                    // a chest plate's colour (0: none)
};

// The rig of a look (the look is copied into the painters).
Rig blockyRig(const Look& look);

// Moves scaled to the figure's height. The numbers the painters read:
//   mouth, eyes (0 open, 1 shut, 2 sad, 3 out, 4 wide), lookX, brow,
//   snow (a splat of snow on the head), ball (a snowball in the front hand), shield (a shield
//   on the front arm), prop (0 hides the held prop), guitar (1 holds a guitar instead),
//   glow (how bright the sculk glows), soul (a soul rising, 0..1), arrows (stuck in the back).
Moves blockyMoves(const Look& look);

// Takes built from the moves.
struct BlockyTakes {
    explicit BlockyTakes(const Look& look);
    Moves m;
    double k;                             // the figure's height over 50
    Poses combo(int lane) const;          // a sing pushed further, with a flash of light
    Poses block(int lane) const;          // the shield up towards the lane
    Poses hey() const;                    // both arms up
    Poses struck(uint32_t colour) const;  // hit: a flash of colour, a stagger, a recovery
    Poses snowballed() const;             // struck by a snowball: snow on the face
    Poses throwBall() const;              // winds up and throws a snowball
    Poses fear() const;                   // shivers, eyes wide, looking up
    Poses walk(bool second) const;        // one walking stride (the second leads with the other foot)
    Poses run() const;                    // a running cycle
    Poses breathe() const;                // a slow loop, standing
    Poses wobble() const;                 // a silly dance loop
    Poses dig() const;                    // swings the tool down, twice
    Poses pickUp() const;                 // bends down and stands holding something
    Poses wave() const;                   // waves goodbye
    Poses charge() const;                 // leans in, glowing brighter
    Poses swing() const;                  // a heavy overhead swing
    Poses shout() const;                  // head up, mouth wide
    Poses aim() const;                    // raises the held weapon to aim
    Poses reload() const;                 // pulls the string back
    Poses vanish() const;                 // crouches and flashes away
    Poses pullGuitar() const;             // reaches back and brings a guitar round
    Poses dies(uint32_t tintColour, double arrows = 0) const;  // falls, and the soul leaves
    Poses fallen() const;  // lying still, the soul hovering above (a loop)
    Poses revive() const;  // the soul returns with a flash and the figure stands
};

}  // namespace packgen::figures
