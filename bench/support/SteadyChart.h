#pragma once

// The steady chart of the play-frame benchmark and the allocation tests.

#include <utility>
#include <vector>

#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"

namespace playbench {

// A chart named "steady" without an instrumental (the song clock runs on the frame time):
// `entries` player notes from `firstMs` on, in bars of four tap lengths: twelve taps on lanes
// 0 to 2 and one hold of two steps on lane 3.
inline platform::Ref<game::Song> steadyChart(int entries, double firstMs, double tapMs) {
    std::vector<platform::Ref<game::Section>> sections;
    const double bar = tapMs * 4;
    for (int i = 0; i < entries; ++i) {
        // New sections are the player's.
        if (sections.empty() || sections.back()->get_sectionNotes().size() >= 64)
            sections.push_back(platform::makeRef<game::Section>());
        auto& notes = sections.back()->editSectionNotes();
        const double t = firstMs + (i / 13) * bar;
        const int k = i % 13;
        if (k < 12)
            notes.push_back(platform::makeRef<game::NoteEntry>(t + (k / 3) * tapMs, k % 3, 0.0, 0));
        else
            notes.push_back(platform::makeRef<game::NoteEntry>(t, 3, 250.0, 0));
    }
    auto song = platform::makeRef<game::Song>("steady", std::move(sections), 120);
    song->set("needsVoices", false);
    song->set("speed", 1.0);
    return song;
}

}  // namespace playbench
