#pragma once

#include <optional>

#include "platform/core/Types.h"

namespace game {

class Note;
class PlayContext;

// Where the play screen calls the song's script host: one call per site, each doing
// nothing while the screen holds no host (and, where the screen asks for it, while the song
// has no script). The globals written before a hook and read back after it are handled here.
class ModchartHooks {
public:
    // The countdown's start, after the strum lines are built: makes the host and calls
    // "start" with the song name.
    static void countdownStarted(PlayContext& ctx);
    // "swagCounter" = the tick (from 0), then "onCountdown".
    static void countdownTick(PlayContext& ctx, platform::Int tick);
    static void beatHit(PlayContext& ctx, platform::Int beat);
    static void stepHit(PlayContext& ctx, platform::Int step);
    // Every frame before the camera turn: "mustHit" from the section of the current step.
    static void sectionGlobals(PlayContext& ctx);
    // Every frame once the song has started: "songPos", "hudZoom", "cameraZoom", then
    // "update", then the camera angles and the strum lines from the globals. Returns whether
    // the script shows only the strum lines (the HUD's health, icons and score line hidden),
    // or nothing when no script ran this frame.
    static std::optional<bool> frame(PlayContext& ctx, platform::Float elapsed);
    // Whether the screen holds a host (the camera turn asks the script only then).
    static bool hosted(PlayContext& ctx);
    // The camera's turn: the script's follow offsets ("followXOffset", "followYOffset",
    // truncated), then its turn hook ("playerTwoTurn" or "playerOneTurn").
    static void followOffsets(PlayContext& ctx, platform::Float& x, platform::Float& y);
    static void turn(PlayContext& ctx, const char* hook);
    static void playerHit(PlayContext& ctx, const Note& note);
    static void playerMiss(PlayContext& ctx, platform::Int lane);
    static void opponentHit(PlayContext& ctx, const Note& note);
    // Every way out of the song: closes the host and lets it go.
    static void close(PlayContext& ctx);
    // The same for the host the play screen holds, from the sub-states that restart the song.
    static void closeHeld();
};

}  // namespace game
