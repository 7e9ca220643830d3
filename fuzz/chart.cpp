// Charts: the play screen's reader (Song::fromText and the section and note readers
// behind it, then the song clock's tempo map) and the loaders' checks (Song::parseRecord, then
// Song::fromRecord, with and without the note lists read beside the record) take the same
// text. A refusal says why, and a chart that reads writes out text that reads again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/Dynamic.h"
#include "platform/core/Error.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Ref<Song> song;
    try {
        song = Song::fromText(text);
    } catch (const platform::Error&) {
    }
    platform::Dynamic record;
    platform::String error;
    const bool loaded = Song::parseRecord(text, "fuzz", record, error);
    if (!loaded && error.empty()) std::abort();                     // a refusal says why
    if (loaded && !Song::fromRecord(record, "fuzz")) std::abort();  // a checked record makes a song
    // The record with its note lists read beside it makes the same song, and fails alike.
    platform::Dynamic split;
    SectionNoteLists notes;
    platform::String splitError;
    if (Song::parseRecord(text, "fuzz", split, notes, splitError) != loaded || splitError != error)
        std::abort();
    if (loaded && Song::fromRecord(record, "fuzz")->stringify(false) !=
                      Song::fromRecord(std::move(split), std::move(notes), "fuzz")->stringify(false))
        std::abort();
    if (!song) return 0;
    for (const Ref<Section>& section : song->get_notes()) {
        if (!section) continue;
        section->get_mustHitSection();
        section->get_lengthInSteps();
        section->get_bpm();
        section->get_changeBPM();
        for (const auto& note : section->get_sectionNotes()) {
            if (!note) continue;
            note->get_time();
            note->get_lane();
            note->get_sustainLength();
            note->get_noteType();
        }
    }
    song->get_bpm();
    song->get_speed();
    song->get_song();
    Conductor::mapBPMChanges(song);
    try {
        Song::fromText(song->stringify(false));
    } catch (const platform::Error&) {
        std::abort();  // what a chart writes reads back
    }
    return 0;
}
