/*
 * Works out where the camera should look, and its resting zoom and angle, for the side whose
 * section is playing. setNames() must run before the tables can matter: it turns the opponent,
 * stage and player names into row pointers. moveCam() then writes a plain target, calls the
 * script's turn hook and lets the matching rows overwrite that target. The opponent's turn uses
 * one row at most; the player's turn uses the stage's row and then the player's, so the later one
 * decides the point.
 */
#include "source/play/CameraFollow.h"

#include <cmath>
#include <string_view>

#include "source/play/PlayStage.h"

namespace game {

namespace {

using Inputs = CameraFollow::Inputs;
using Target = CameraFollow::Target;

// Both ranges include their ends: 183 is close, 184 is not. The "pngPig" and PIGO rows share this
// test, so both turns switch framing on the same beats.
bool inCloseBeats(Int beat) { return (beat >= 120 && beat <= 183) || (beat >= 224 && beat <= 283); }

// The rows are lambdas without captures, stored as plain function pointers, so a pointer handed
// out by find() stays valid for the whole run.
struct NamedRow {
    std::string_view name;
    CameraFollow::Row row;
};

// [SECTION] The opponent's turn, by the opponent's character
const NamedRow OPPONENTS[] = {
    {"brute",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - 275, v.dNY + v.my - 200, v.dadCamZoom};
     }},
    {"gf portal",
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - 250, v.bNY + v.by - 135, 1.6};
     }},
    {"gf walk",
     [](const Inputs& v, Float) {
         // Beats 0 to 15 look 100 lower: a midpoint of (800, 600) gives (400, 400), and (400, 300)
         // from beat 16 on.
         return Target{v.mx * 0.5, v.my * 0.5 + (v.curBeat < 16 ? 100 : 0), 1.05};
     }},
    {"gf winter",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx * 0.5 - 90, v.dNY + v.my * 0.5, 1.6};
     }},
    // The two nudges cross over here, unlike "piglin".
    {"old-zombPig",
     [](const Inputs& v, Float) {
         return Target{v.dNY + v.mx - 1700, v.dNX + v.my - 550, v.dadCamZoom};
     }},
    {"piglin",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - 1700, v.dNY + v.my - 550, v.dadCamZoom};
     }},
    {"alive-piglins",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - v.dadCamPosX, v.dNY + v.my - 600, 0.8};
     }},
    {"piglins",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - v.dadCamPosX, v.dNY + v.my - 600, 0.8};
     }},
    {"pillager",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx * 0.5 - 90, v.dNY + v.my * 0.5 - 20, v.dadCamZoom};
     }},
    {"pillager run",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx * 0.5 - 90, v.dNY + v.my * 0.5 - 50, 1.7};
     }},
    {"pngPig",
     [](const Inputs& v, Float) {
         return inCloseBeats(v.curBeat) ? Target{v.mx + 550, v.my + 390, 2.0}
                                        : Target{v.mx + 705, v.my + 390, 1.1};
     }},
    {"skelly",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - v.dadCamPosX, v.dNY + v.my - v.dadCamPosY, v.dadCamZoom};
     }},
    {"wither-skelly",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - v.dadCamPosX, v.dNY + v.my - v.dadCamPosY, v.dadCamZoom};
     }},
    {"warden",
     [](const Inputs& v, Float) {
         return Target{v.dNX + v.mx - 255, v.dNY + v.my - 120, 1.5};
     }},
    // The point depends on the zoom the row leaves (zoomSoFar), which is worked out first.
    {"zombolio",
     [](const Inputs& v, Float z) {
         Target t = z > 0.2 ? Target{v.dNX + v.mx + 300, v.dNY + v.my - 100, v.dadCamZoom}
                            : Target{v.dNX + v.mx - 100, v.dNY + v.my - 540, v.dadCamZoom};
         // The tilt leans with the sideways nudge: dNX = 13 gives -4.5 degrees. The divisor is
         // 26.0 because dNX is an Int and a whole-number division would drop the fraction.
         t.angle = -4 - v.dNX / 26.0;
         return t;
     }},
};

// [SECTION] The player's turn, by the stage
struct KindRow {
    StageKind stage;
    CameraFollow::Row row;
};
const KindRow STAGES[] = {
    {StageKind::BASTION,
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - 250, v.bNY + v.by - 135, 1.66};
     }},
    {StageKind::CAVE,
     [](const Inputs& v, Float) {
         Target t{v.bNX + v.bx - 560, v.bNY + v.by - 300, v.bfCamZoom};
         // Tilts the other way from "zombolio" at rest: 4 with no nudge, 3.5 with bNX = 13.
         t.angle = 4 - v.bNX / 26.0;
         return t;
     }},
    {StageKind::DEEP_DARK,
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - 250, v.bNY + v.by - 115, 2.2};
     }},
    {StageKind::NETHER,
     [](const Inputs& v, Float) {
         // The note nudge counts only below zoom 1.2: the default 1.05 is nudged, 1.2 itself is
         // not.
         const bool nudged = v.bfCamZoom < 1.2;
         return Target{v.bx - 250 + (nudged ? v.bNX : 0), v.by - 220 + (nudged ? v.bNY : 0), v.bfCamZoom};
     }},
    {StageKind::NETHER2,
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - v.bfCamPosX, v.bNY + v.by - 640, v.bfCamZoom};
     }},
    {StageKind::PIGO,
     [](const Inputs& v, Float) {
         return inCloseBeats(v.curBeat) ? Target{v.bx - 100, v.by - 115, 2.2}
                                        : Target{v.bx - 250, v.by - 115, 1.3};
     }},
    {StageKind::PORTAL,
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - 250, v.bNY + v.by - 135, 1.6};
     }},
    {StageKind::RAID,
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx * 0.5 + 50, v.bNY + v.by * 0.5 + 25, 1.6};
     }},
};

// [SECTION] The player's turn, by the player's character (after the stage; the last three
// frame the opponent)
const NamedRow PLAYERS[] = {
    {"bf onward",
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.bx - 310, v.bNY + v.by - 170, v.bfCamZoom};
     }},
    {"bf run",
     [](const Inputs& v, Float) {
         // The midpoint is the opponent's but the nudge is still the player's, since the player is
         // singing: mx = 600 and bNX = 20 give x = 320.
         return Target{v.bNX + v.mx * 0.5, v.bNY + v.my * 0.5 - 100, 1.2};
     }},
    {"bf walk",
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.mx * 0.5, v.bNY + v.my * 0.5, 1.05};
     }},
    {"bf winter",
     [](const Inputs& v, Float) {
         return Target{v.bNX + v.mx * 0.5, v.bNY + v.my * 0.5, 1.3};
     }},
};

template <size_t N>
CameraFollow::Row find(const NamedRow (&rows)[N], const String& name) {
    // Names must match exactly, case and spaces included; a name without a row gives null, which
    // moveCam() reads as no adjustment.
    for (const NamedRow& r : rows)
        if (r.name == name) return r.row;
    return nullptr;
}

void setZoom(CameraFollow::Camera& cam, Float zoom) {
    if (cam.canChangeDefaultZoom) cam.defaultCamZoom = zoom;
}

void setAngle(CameraFollow::Camera& cam, Float angle) {
    if (cam.canTween) cam.defaultCamAngle = angle;
}

// A row's angle first, then its zoom, then its point (which may depend on the zoom the
// camera ends with).
void apply(CameraFollow::Row row, const Inputs& in, CameraFollow::Camera& cam) {
    // The row is asked twice because its point may depend on the zoom it sets. Take "zombolio"
    // with dadCamZoom 0.1 and a resting zoom of 1.05: if the zoom may change, the second call sees
    // 0.1 and takes the (-100, -540) branch; if it is locked, it sees 1.05 and takes (+300, -100).
    // A row without an angle leaves the stored angle alone.
    const Target probe = row(in, cam.defaultCamZoom);
    if (probe.angle) setAngle(cam, *probe.angle);
    if (probe.zoom) setZoom(cam, *probe.zoom);
    const Target t = row(in, cam.defaultCamZoom);
    cam.followX = t.x;
    cam.followY = t.y;
}

}  // namespace

void CameraFollow::setNames(const String& opponent, const String& stage, const String& player) {
    // named_ tells the first call from a repeat; without it, three empty names would match the
    // initial members and skip the lookup.
    if (named_ && opponent == opponentName_ && stage == stageName_ && player == playerName_) return;
    named_ = true;
    opponentName_ = opponent;
    stageName_ = stage;
    playerName_ = player;
    opponent_ = find(OPPONENTS, opponent);
    // Cleared first, because the loop writes only on a match and the previous stage's row would
    // otherwise stay in force.
    stage_ = nullptr;
    const StageKind kind = PlayStage::kindOf(stage);
    for (const KindRow& r : STAGES)
        if (r.stage == kind) stage_ = r.row;
    player_ = find(PLAYERS, player);
}

Bool CameraFollow::moveCam(const Inputs& in, Camera& cam, const Script& script) const {
    Float fx = 0, fy = 0;
    if (!in.mustHitSection) {
        // Compares X alone, with the target before script offsets and rows. With mx = 400, a
        // follow X of 550 ends the call with nothing written; a row that leaves X elsewhere makes
        // the steps run again on the next call.
        if (cam.followX == in.mx + 150) return false;
        if (script.followOffsets) script.followOffsets(fx, fy);
        cam.followX = in.mx + 150 + fx;
        cam.followY = in.my - 100 + fy;
        if (script.call) script.call("playerTwoTurn");
        // Runs after the hook and assigns the point rather than adding to it, so a row's point
        // replaces the script's offsets.
        if (opponent_) apply(opponent_, in, cam);
        return true;
    }
    if (cam.followX == in.bx - 100) return false;
    if (script.followOffsets) script.followOffsets(fx, fy);
    cam.followX = in.bNX + in.bx - 100 + fx;
    cam.followY = in.bNY + in.by - 100 + fy;
    if (script.call) script.call("playerOneTurn");
    if (stage_) apply(stage_, in, cam);
    // Replaces the stage's point and zoom. No player row sets an angle, so the tilt of CAVE
    // survives it.
    if (player_) apply(player_, in, cam);
    return true;
}

}  // namespace game
