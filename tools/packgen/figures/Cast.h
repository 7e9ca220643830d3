#pragma once

#include <vector>

#include "tools/packgen/figures/Figures.h"
#include "tools/packgen/figures/Puppet.h"

namespace packgen::figures {

// The cast's rigs and moves. Units are pixels of the figure at its own size; the root is
// the point on the ground between the feet.

// The player: a kid in an amber hoodie with a microphone, facing left (towards the
// opponent). Smooth, about 270 units tall.
const Rig& playerRig();
Moves playerMoves();
// The player's takes beyond idling and singing: cheering, the attack, dying, fear.
struct PlayerTakes {
    Poses hey, preAttack, attack, dies, deadLoop, deadConfirm, scared;
};
PlayerTakes playerTakes();

// The partner: lilac hair in two buns, a mint jacket; faces right. Smooth, about 280 units.
const Rig& partnerRig();
Moves partnerMoves();
struct PartnerTakes {
    Poses dance;  // 31 frames: 0-14 sway left, 15-29 sway right, 30 the turn into the left
    Poses hairBlowing, hairLanding, cheer, sad, fear;
};
PartnerTakes partnerTakes();

// The small blocky player of the pixel world, about 46 units (pixels) tall, facing left.
const Rig& miniPlayerRig();
Pose miniPlayerRest();
struct MiniPlayerTakes {
    Poses dies, respawn, respawnConfirm;
};
MiniPlayerTakes miniPlayerTakes();

// The old boar: a hunched, mossy pig of the underworld with tusks; pixel art about 52 units
// tall, facing right.
const Rig& boarRig();
Moves boarMoves();

// [SECTION] The atlases as drawn

// An atlas's figure, framing and takes, and the factor the game draws it at.
struct CastAtlas {
    const Rig* rig;
    Framing framing;
    std::vector<Take> takes;
    double gameScale;
};
CastAtlas playerAtlas();   // characters/BOYFRIEND
CastAtlas partnerAtlas();  // characters/GF_assets
CastAtlas boarAtlas();     // characters/zombpig
CastAtlas deathAtlas();    // death/bfTerravoxDies.png (shared)

// One frame of a take as the atlas holds it: frame `index` of an animation of `count`.
Image takeFrame(const CastAtlas& atlas, const std::string& prefix, int count, int index);

// Head portraits for the health icons, 150 x 150 each: 0 neutral, 1 losing, 2 winning.
enum class Mood { Neutral = 0, Losing = 1, Winning = 2 };

}  // namespace packgen::figures
