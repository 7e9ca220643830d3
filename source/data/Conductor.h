#pragma once

#include <vector>

#include "platform/core/RefCounted.h"
#include "platform/core/Types.h"
#include "source/data/BpmChange.h"

namespace game {

class Song;

// The song clock: the current tempo and the durations derived from it, the position in
// the song, the timing window from the save's "frames", and the tempo map of the current
// chart. Time is in milliseconds; a step is a quarter beat.
class Conductor {
    static inline platform::Float position_ = 0;

public:
    static inline platform::Float bpm = 100;
    static inline platform::Float crochet = 600;      // ms per beat
    static inline platform::Float stepCrochet = 150;  // ms per step
    // The position in the song. Written only through followMusic, advance, seek (the play
    // screen and the chart editor) and setPosition (the menus).
    static inline const platform::Float& songPosition = position_;
    static inline platform::Float lastSongPos = 0;
    static inline platform::Float offset = 0;
    // The timing window in frames of 1/60 s, in ms, and as the factor of every rating
    // threshold (1 at 10 frames).
    static inline platform::Int safeFrames = 10;
    static inline platform::Float safeZoneOffset = 166;
    static inline platform::Float timeScale = 1.0;
    static inline std::vector<BpmChange> bpmChangeMap;

    // Reads the save's "frames" into the timing window. A value outside 1..20 (a missing
    // one reads 0) is clamped into it with a trace line.
    static void recalculateTimings();
    // A tempo that is not a positive finite number keeps the current one, with a trace.
    static void changeBPM(platform::Float newBpm);
    // Rebuilds the tempo map from the song's sections. A section that asks for a tempo
    // that is missing, not finite or not positive changes nothing (one trace per song).
    static void mapBPMChanges(const platform::Ref<Song>& song);
    // The tempo in force at a step: the last map entry at or before it, else {0, 0, bpm}.
    static BpmChange getBPMFromStep(platform::Float step);
    // The position of a beat in milliseconds.
    static platform::Float beatToSeconds(platform::Float beat);

    // [SECTION] Following the music
    // Moves songPosition for one update: onto the heard position of the music when the
    // sound output has taken a new snapshot of it since the last call (once per frame),
    // forward by the elapsed time while it has not (further updates in the same frame).
    // It never steps back: while the game is ahead of what is heard it waits for the
    // audio. heardMs is the music's heard position (VxSound.time).
    static void followMusic(platform::Float elapsedMs, platform::Float heardMs);
    // The same without music (countdown, silence): forward by the elapsed frame time.
    static void advance(platform::Float elapsedMs);
    // Puts songPosition at once on a new place (restart, resume, resync, editor jumps).
    static void seek(platform::Float positionMs);
    // Puts songPosition on the value as it is, keeping what followMusic has seen: the menus
    // put it on their music's heard position every frame.
    static void setPosition(platform::Float positionMs);
};

}  // namespace game
