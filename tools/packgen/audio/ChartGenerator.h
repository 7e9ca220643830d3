#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Dynamic.h"
#include "tools/packgen/audio/Melody.h"

namespace packgen::audio {

enum class Difficulty { Peaceful = 0, Hard = 1, Hardcore = 2, UltraHardcore = 3 };

// The settings a chart carries besides its notes.
struct ChartSettings {
    std::string song;
    double bpm = 120, speed = 1;
    std::string player1 = "bf", player2 = "dad", gfVersion = "gf", noteStyle = "pixel", stage = "stage";

    // Reads the "song" record of a song's data file (bpm comes from the track).
    static ChartSettings from(const platform::Dynamic& record, const std::string& song, double bpm,
                              const std::string& where);
};

// Where a song's special notes go. Each chart from hard up gets `types` in turn, spread evenly
// over the sung part of the song, about one per `everyBeats` beats on hard (a third more on
// hardcore, twice as many on ultra hardcore), and at least one of each type. Peaceful gets none.
//   - Avoid (harmful notes a player leaves alone): added taps on the beat where the player's
//     hands are free: no note of the player (nor a hold's tail) within a beat.
//   - Hit (arrow notes a player blocks): added the same way, in the player's rests.
//   - Sung (combo notes): melody taps of the player, at least two steps from their neighbours,
//     take the type (a chart too dense for that makes up the count with its roomiest taps).
// No special note lands in `avoidBeats` (half-open ranges of beats: hidden HUD, scenes).
struct SpecialNotes {
    enum class Kind { Avoid, Hit, Sung };
    Kind kind = Kind::Avoid;
    std::vector<int> types;
    double everyBeats = 32;
    std::vector<std::pair<int, int>> avoidBeats;

    bool empty() const { return types.empty(); }
    // Reads a song's "specialNotes" record: {"kind": "avoid"|"hit"|"sung", "types": [...],
    // "everyBeats": n, "avoidBeats": [[from, to], ...]}.
    static SpecialNotes from(const platform::Dynamic& record, const std::string& where);
    // Steps of room a special note keeps from the player's other notes.
    static constexpr int kRoomSteps = 4;
    static constexpr int kSungRoomSteps = 2;
};

// Turns a sung melody into charts. The hard chart has one note per melody note: its lane
// follows the pitch contour (a step up moves to a higher lane, a leap further, a repeat stays),
// with rules against awkward repeats; long notes (a beat or more) are held for their length; the
// side follows the singer section by section. Peaceful keeps the notes on the beat, without
// jacks and with shorter holds; hardcore adds passing notes in the gaps, ultra hardcore more of
// them and two-lane chords on downbeats and long holds.
class ChartGenerator {
public:
    // A note as the generator places it before it is written.
    struct Note {
        int step = 0;
        int holdSteps = 0;  // sustain in steps; 0 for a tap
        int lane = 0;       // 0 left, 1 down, 2 up, 3 right, on the singer's side
        bool player = false;
        int pitch = -1;  // the melody pitch; -1 for added notes
        int type = 0;    // the note type the chart writes
    };

    // Melody notes of this many steps or more are holds; shorter ones are taps.
    static constexpr int kHoldFrom = 4;

    // `steps`: the song's length in steps (sections cover it); `seed`: a hash of the song's name.
    ChartGenerator(ChartSettings settings, std::vector<MelodyNote> melody, int steps, uint64_t seed,
                   SpecialNotes special = {});

    std::vector<Note> notes(Difficulty difficulty) const;
    // Which side each 16-step section belongs to: true for the player.
    const std::vector<bool>& mustHit() const { return mustHit_; }
    // The chart document: {"song": {...}} with one section per 16 steps.
    platform::Dynamic chart(Difficulty difficulty) const;
    // The document as the file holds it: JSON indented with tabs.
    std::string text(Difficulty difficulty) const;

    // "<song>-peaceful", "<song>", "<song>-hardcore", "<song>-ultrahardcore".
    static std::string chartName(const std::string& song, Difficulty difficulty);
    double stepMs() const { return 15000.0 / settings_.bpm; }

private:
    void assignLanes();
    std::vector<Note> plainNotes(Difficulty difficulty) const;
    void placeSpecial(std::vector<Note>& notes, Difficulty difficulty) const;

    ChartSettings settings_;
    std::vector<MelodyNote> melody_;
    int steps_;
    uint64_t seed_;
    std::vector<Note> hard_;
    std::vector<bool> mustHit_;
    SpecialNotes special_;
};

}  // namespace packgen::audio
