#pragma once

// The steady chart of the play-frame benchmark and the allocation tests, and the key press
// both time with its notes live.

#include <SDL2/SDL_events.h>

#include <utility>
#include <vector>

#include "source/data/NoteEntry.h"
#include "source/data/Section.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayState.h"
#include "vexel/group/VxTypedGroup.h"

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

// Moves every note still to come into the screen's live group at once (spawning takes one a
// frame).
inline void makeAllNotesLive(game::PlayState& screen) {
    for (const platform::Ref<game::Note>& n : screen.judge().unspawnNotes) screen.judge().notes->add(n);
    screen.judge().unspawnNotes.clear();
}

// The player's left key pressed and released, as the window hands it over.
struct KeyStroke {
    SDL_Event down{}, up{};
};
inline KeyStroke leftKeyStroke() {
    KeyStroke k;
    k.down.type = SDL_KEYDOWN;
    k.up.type = SDL_KEYUP;
    k.down.key.keysym.scancode = k.up.key.keysym.scancode = SDL_SCANCODE_LEFT;
    k.down.key.keysym.sym = k.up.key.keysym.sym = SDLK_LEFT;
    return k;
}

}  // namespace playbench
