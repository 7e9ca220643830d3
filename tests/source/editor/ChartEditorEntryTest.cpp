/*
 * Plays a song, presses 7 and checks that the chart editor takes over with the very same song
 * object. The chart and its tracks are set up before the song starts, and the key is held for one
 * frame and released for the next.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include "source/data/PlayHandOver.h"
#include "source/editor/ChartingState.h"
#include "source/notes/Note.h"
#include "source/play/PlayFixture.h"
#include "vexel/VxG.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

class ChartEditorEntry : public PlayFixture {
protected:
    // Only delivers the event; the game reacts when the next frame runs.
    void key(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = code;
        engine->app.handleSdlEvent(e);
    }
};

// The editor's own assets are missing here: it opens all the same.
TEST_F(ChartEditorEntry, SevenInASongOpensTheEditorOnTheSameChart) {
    chart("walk", "walk", fields("walk"),
          R"({"mustHitSection": true, "lengthInSteps": 16, "sectionNotes": [[1000, 0, 0]]})");
    tracks("walk", 3000);
    start("walk");
    const Ref<Song> song = PlayHandOver::game.song;
    // Without this check, the pointer comparisons below could pass with null on both sides.
    ASSERT_TRUE(song);
    frame(10);
    key(SDL_SCANCODE_7, true);
    frame(10);
    key(SDL_SCANCODE_7, false);
    frame(10);
    auto* editor = dynamic_cast<ChartingState*>(vexel::VxG::get_state());
    ASSERT_NE(editor, nullptr);
    // Compares addresses, not contents: an equal copy of the chart would fail.
    EXPECT_EQ(editor->get_song().get(), song.get());
    EXPECT_EQ(PlayHandOver::game.song.get(), song.get());
    EXPECT_EQ(song->get_notes().size(), 2u);
    // The one drawn note is the entry at 1000 in lane 0.
    ASSERT_EQ(editor->curRenderedNotes->length, 1);
    EXPECT_EQ(lastPresence().details, "Chart Editor");
    EXPECT_EQ(lastPresence().state, std::optional<String>("walk"));
}

}  // namespace
