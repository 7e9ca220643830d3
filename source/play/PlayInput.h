#pragma once

#include <array>
#include <vector>

#include "platform/core/Types.h"

namespace game {

using platform::Float;
using platform::Int;
using platform::String;

// The keys of one played song: every key down and up with its time on the song clock, so
// that a run can be played again exactly, headless. The file is JSON:
//
//   {"format": "pellox-input", "version": 1, "song": "tutorial", "difficulty": 1,
//    "events": [{"t": 1200.5, "key": "LEFT", "down": true},
//               {"t": 1300, "key": "LEFT", "down": false},
//               {"t": 1320, "key": "LEFT", "down": true, "repeat": true}]}
//
// Times are song-clock milliseconds (negative during the countdown); keys are the engine's
// key names. Events are kept in time order (equal times keep the file's order).
class PlayInput {
public:
    struct Event {
        Float timeMs = 0;
        Int keyCode = 0;
        bool down = true;
        // A key-down the operating system repeats while the key is held.
        bool repeat = false;
        bool operator==(const Event&) const = default;
    };

    String song;
    Int difficulty = 1;
    std::vector<Event> events;

    // Throws platform::Error naming what is wrong: not JSON, another format or version, a
    // time that is not a finite number, a key that is not a key name, more than maxEvents.
    static PlayInput parse(const String& text);
    // Throws platform::Error when the file cannot be read (or is larger than 64 MiB) or
    // does not parse.
    static PlayInput load(const String& path);
    String toJson() const;
    // Writes through a temporary file renamed over the target, so a failed write leaves
    // the old file. Throws platform::Error when it cannot be written.
    void save(const String& path) const;

    // Sorts the events by time, keeping the order of equal times.
    void sort();

    static constexpr size_t maxEvents = 2'000'000;

    // [SECTION] Perfect play
    // A player's note head as the chart places it.
    struct ChartNote {
        Float timeMs = 0;
        Int lane = 0;
        Float sustainMs = 0;
    };
    // Presses that hit every note at its time: down at the note, up when its hold ends (a
    // tap is held tapMs), always released before the lane's next press. A note less than
    // stackMs after the lane's previous one is hit by that press (stacked notes) and gets
    // none of its own. Lanes outside 0..3 are skipped.
    static PlayInput perfect(std::vector<ChartNote> notes, const std::array<Int, 4>& laneKeys);
    static constexpr Float tapMs = 40;
    static constexpr Float stackMs = 1;
};

}  // namespace game
