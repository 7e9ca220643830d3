// The character atlases of the first songs: the player, the partner, the old boar, and the
// death figure the game falls back to. Each atlas's animations, their frame counts and their
// order come from its contract row; the takes here say how each one moves.

#include "tools/packgen/Modules.h"
#include "tools/packgen/atlas/AtlasWriter.h"
#include "tools/packgen/core/Generator.h"
#include "tools/packgen/figures/Cast.h"

#include <stdexcept>

namespace packgen {

using namespace figures;

namespace {

// The player's atlas: smooth, 400 x 310, feet at (200, 296). The game draws each animation
// with the offset it registers for it; the takes cancel those offsets.
std::vector<Take> playerAtlasTakes() {
    Moves m = playerMoves();
    PlayerTakes t = playerTakes();
    return {
        {"BF idle dance", idle(m, 1), -5, 0},
        {"BF NOTE UP0", sing(m, UP), -29, 27},
        {"BF NOTE LEFT0", sing(m, LEFT), 12, -6},
        {"BF NOTE RIGHT0", sing(m, RIGHT), -38, -7},
        {"BF NOTE DOWN0", sing(m, DOWN), -10, -50},
        {"BF NOTE UP MISS", miss(m, UP), -29, 27},
        {"BF NOTE LEFT MISS", miss(m, LEFT), 12, 24},
        {"BF NOTE RIGHT MISS", miss(m, RIGHT), -30, 21},
        {"BF NOTE DOWN MISS", miss(m, DOWN), -11, -19},
        {"BF HEY", t.hey, 7, 4},
        {"bf pre attack", t.preAttack, 0, -32},
        {"boyfriend attack", t.attack, 177, 275},
        {"BF dies", t.dies, 37, 11},
        {"BF Dead Loop", t.deadLoop, 37, 5},
        {"BF Dead confirm", t.deadConfirm, 37, 69},
        {"BF idle shaking", t.scared, -4, 0},
    };
}

const Framing kPlayerFrame = {400, 310, 200, 296, 1, Mode::Smooth, false};

// The partner's atlas: smooth, 450 x 620, feet at (225, 590): standing as the opponent at
// (400, 130) of the default stage, her feet meet its floor.
std::vector<Take> partnerAtlasTakes() {
    Moves m = partnerMoves();
    PartnerTakes t = partnerTakes();
    return {
        {"GF Dancing Beat", t.dance, 0, -9},
        {"GF Dancing Beat Hair blowing", t.hairBlowing, 45, -8},
        {"GF Dancing Beat Hair Landing", t.hairLanding, 0, -9},
        {"GF Cheer", t.cheer, 0, 0},
        {"GF left note", sing(m, LEFT), 0, -19},
        {"GF Right Note", sing(m, RIGHT), 0, -20},
        {"GF Up Note", sing(m, UP), 0, 4},
        {"GF Down Note", sing(m, DOWN), 0, -20},
        {"gf sad", t.sad, -2, -2},
        {"GF FEAR", t.fear, -2, -17},
    };
}

const Framing kPartnerFrame = {450, 620, 225, 590, 1, Mode::Smooth, false};

// The old boar: pixel art drawn at 1:1 and scaled x6 by the game, in a large frame. The
// game points its camera at (midpoint - (1700, 550)) for this opponent, and the pig stage
// puts the sprite at (-230, -200); a 910 x 404 frame with the boar's feet at (497, 281)
// puts it on the stage's floor, in that camera's view, to the left of the player.
std::vector<Take> boarAtlasTakes() {
    Moves m = boarMoves();
    return {
        {"zombpig idle", idle(m, 4), 0, 0},    {"zombpig up", sing(m, UP), 36, -6},
        {"zombpig left", sing(m, LEFT), 0, 0}, {"zombpig right", sing(m, RIGHT), 0, 0},
        {"zombpig down", sing(m, DOWN), 0, 0},
    };
}

const Framing kBoarFrame = {910, 404, 497, 281, 1, Mode::Pixel, false};

// The death figure most players fall back to: the small blocky player, drawn x5 by the
// game at the player's place; with the player at (770, 450) its feet land where the
// player's did.
std::vector<Take> deathAtlasTakes() {
    MiniPlayerTakes t = miniPlayerTakes();
    return {
        {"bfTerravoxDies.png Dies", t.dies, 0, 0},
        {"bfTerravoxDies.png respawnButton", t.respawn, 0, 0},
        {"bfTerravoxDies.png respawnConfirm", t.respawnConfirm, 0, 0},
    };
}

const Framing kDeathFrame = {120, 120, 88, 110, 1, Mode::Pixel, false};

// Writes an atlas of takes and its review sheet.
void writeCast(Output& out, const CastAtlas& a, double sheetScale, double pageScale) {
    const std::string& path = out.paths().front();
    auto frames = renderTakes(out.entry(path), *a.rig, a.framing, a.takes, a.gameScale);
    std::string name = path.substr(path.find_last_of('/') + 1);
    out.preview("poses: " + name,
                poseSheet(out.entry(path), frames, a.takes, a.framing, a.gameScale, 4, sheetScale), 1);
    writeAtlas(out, path, frames, pageScale);
}

}  // namespace

namespace figures {

CastAtlas playerAtlas() { return {&playerRig(), kPlayerFrame, playerAtlasTakes(), 1}; }
CastAtlas partnerAtlas() { return {&partnerRig(), kPartnerFrame, partnerAtlasTakes(), 1}; }
CastAtlas boarAtlas() { return {&boarRig(), kBoarFrame, boarAtlasTakes(), 6}; }
CastAtlas deathAtlas() { return {&miniPlayerRig(), kDeathFrame, deathAtlasTakes(), 5}; }

Image takeFrame(const CastAtlas& a, const std::string& prefix, int count, int index) {
    for (const Take& t : a.takes) {
        if (t.prefix != prefix) continue;
        Entry row;
        row.path = prefix;
        row.animations.push_back({prefix, count, {}});
        auto frames = renderTakes(row, *a.rig, a.framing, {t}, a.gameScale);
        return std::move(frames.at(index).image);
    }
    throw std::runtime_error("no take " + prefix);
}

}  // namespace figures

void addFigures(Generator& g) {
    g.add("figures", "assets/images/characters/BOYFRIEND.png",
          [](Output& out) { writeCast(out, playerAtlas(), 0.3, 0.15); });
    g.add("figures", "assets/images/characters/GF_assets.png",
          [](Output& out) { writeCast(out, partnerAtlas(), 0.24, 0.15); });
    g.add("figures", "assets/images/characters/zombpig.png",
          [](Output& out) { writeCast(out, boarAtlas(), 0.3, 1); });
    g.add("figures", "assets/shared/images/death/bfTerravoxDies.png.png",
          [](Output& out) { writeCast(out, deathAtlas(), 0.5, 1); });
}

}  // namespace packgen
