#pragma once

#include <functional>
#include <optional>

#include "platform/core/Types.h"

namespace game {

using platform::Bool;
using platform::Float;
using platform::Int;
using platform::String;

// Where the game camera's follow point goes on each turn of the chart: the singer whose
// section it is, adjusted by a table per opponent, per stage and per player, nudged by the
// direction of the last note sung and moved by the script's offsets; also the camera's
// resting zoom and angle. The tables are data; the rows are looked up when a name changes,
// not on every call.
class CameraFollow {
public:
    // What a turn reads. Midpoints are the characters' (x + width / 2, y + height / 2).
    struct Inputs {
        Bool mustHitSection = false;
        Float mx = 0, my = 0;  // the opponent's midpoint
        Float bx = 0, by = 0;  // the player's midpoint
        Int dNX = 0, dNY = 0;  // the opponent's note-direction nudge
        Int bNX = 0, bNY = 0;  // the player's
        Int curBeat = 0;
        Int dadCamPosX = 0, dadCamPosY = 0, bfCamPosX = 0;
        Float dadCamZoom = 1.05, bfCamZoom = 1.05;
    };
    // What a turn writes. The zoom is stored only while canChangeDefaultZoom is set, the
    // angle only while canTween is set.
    struct Camera {
        Float followX = 0, followY = 0;
        Float defaultCamZoom = 1.05;
        Float defaultCamAngle = 0;
        Bool canChangeDefaultZoom = true;
        Bool canTween = false;
    };
    // The script's follow offsets (whole pixels) and its turn hooks; both absent without a
    // script.
    struct Script {
        std::function<void(Float& fx, Float& fy)> followOffsets;
        std::function<void(const char* hook)> call;
    };

    struct Target {
        Target(Float x, Float y, std::optional<Float> zoom = std::nullopt) : x(x), y(y), zoom(zoom) {}
        Float x, y;
        std::optional<Float> zoom;
        std::optional<Float> angle;
    };
    // A row of a table: the point, zoom and angle for the inputs and the resting zoom the
    // camera has once the row's zoom is applied.
    using Row = Target (*)(const Inputs& in, Float zoom);

    // The opponent, stage and player whose rows apply; a name without a row has none.
    void setNames(const String& opponent, const String& stage, const String& player);

    // One call: the turn of the section, when the follow point is off its plain target.
    // Answers whether a turn's steps ran.
    Bool moveCam(const Inputs& in, Camera& cam, const Script& script) const;

    // Whether the names have rows (for tests and traces).
    Bool hasOpponentRow() const { return opponent_ != nullptr; }
    Bool hasStageRow() const { return stage_ != nullptr; }
    Bool hasPlayerRow() const { return player_ != nullptr; }

private:
    String opponentName_, stageName_, playerName_;
    Bool named_ = false;
    Row opponent_ = nullptr;
    Row stage_ = nullptr;
    Row player_ = nullptr;
};

}  // namespace game
