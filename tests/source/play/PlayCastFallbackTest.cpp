// The play screen when the pack lacks a character's sheet: the character is built without
// frames, a trace line names it, and the song still plays and judges its notes.
#include <gtest/gtest.h>

#include "PlayFixture.h"
#include "source/characters/CharacterRoster.h"
#include "source/data/Conductor.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

class PlayCastFallback : public PlayFixture {
protected:
    // A one-frame sheet for a roster character, under the atlas name its entry loads.
    void sheet(const std::string& name) {
        CharacterRoster::Info info;
        ASSERT_TRUE(CharacterRoster::describe(name, info));
        ASSERT_FALSE(info.animations.empty());
        const std::string folder =
            info.library.empty() ? "assets/images/" : "assets/" + info.library + "/images/";
        image(folder + info.atlas + ".png", 32, 32);
        write(folder + info.atlas + ".xml",
              "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"x.png\">\n  <SubTexture name=\"" +
                  info.animations.front().prefix +
                  "0000\" x=\"0\" y=\"0\" width=\"32\" height=\"32\"/>\n</TextureAtlas>\n");
    }
};

}  // namespace

TEST_F(PlayCastFallback, CharactersWithoutASheetAreTracedAndTheSongStillJudgesItsNotes) {
    // The opponent has a sheet; the player and the girlfriend do not.
    sheet("warden");
    chart("cast", "cast",
          R"("song": "cast", "bpm": 120, "speed": 1, "needsVoices": true, "player1": "bf onward", )"
          R"("player2": "warden", "gfVersion": "gf", "stage": "stage")",
          R"({"mustHitSection": true, "sectionNotes": [[600, 0, 0], [900, 1, 0]]})");
    write("assets/data/cast/0.offset", "");
    tracks("cast", 3000);
    start("cast");
    ASSERT_TRUE(screen);
    EXPECT_EQ(tracesWith("no atlas for the player1 \"bf onward\": drawn without frames"), 1u);
    EXPECT_EQ(tracesWith("no atlas for the gfVersion \"gf\": drawn without frames"), 1u);
    EXPECT_EQ(tracesWith("\"warden\": drawn without frames"), 0u);
    // Nobody presses: both notes pass the player and count as misses.
    EXPECT_TRUE(framesUntil([] { return PlayState::misses >= 2; }, 10, 1000)) << PlayState::misses;
}
