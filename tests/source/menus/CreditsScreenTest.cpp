/*
 * Runs the two scrolling credits screens on a live engine and checks their speed under held keys,
 * the limit at the start, the text file picked for a language, the ways out and the music they
 * share. SetUp puts small assets in place before a test opens a screen; the test then advances
 * frames and compares sprite positions, the current state or the sounds playing.
 */
#include "source/data/SaveValue.h"
#include "source/menus/CreditsRoll.h"
#include "source/menus/CreditsStates.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/WidgetButton.h"
#include "source/options/OptionsMenu.h"
#include "tests/source/menus/SongMenuFixture.h"
#include "vexel/util/VxPropertyRegistry.h"

using game::CreditsRoll;
using game::CreditsStates;

namespace {

class CreditsScreenTest : public SongMenuFixture {
protected:
    void SetUp() override {
        SongMenuFixture::SetUp();
        image("assets/images/bg_images/sculk.png", 16, 16, {0xFF3060A0});
        sound("assets/music/croftAwe.ogg", 2, "MUSIC");
        text("assets/data/credits/en.txt", "English\nline");
        text("assets/data/credits/fr-fr.txt", "Francais");
        text("assets/data/actuallCredits.txt", "Options credits");
    }
    template <class S>
    S* roll() {
        return startOn<S>();
    }
    // Sends one edge of a key press, so the key stays down across frames until a second call with
    // false.
    void hold(SDL_Scancode key, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = key;
        sdl(e);
    }
};

TEST_F(CreditsScreenTest, HeldKeysSetTheSpeedAndDirection) {
    // Space doubles the base 30 to 60, and the other three keys together give a further factor of
    // eight, 480. With up and down held together the result is -30: up reverses the roll and down
    // adds no speed.
    struct Case {
        std::vector<SDL_Scancode> keys;
        double perSecond;  // of the text, upwards
    } cases[] = {
        {{}, 30},
        {{SDL_SCANCODE_SPACE}, 60},
        {{SDL_SCANCODE_SPACE, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DOWN}, 480},
        {{SDL_SCANCODE_UP, SDL_SCANCODE_DOWN}, -30},
    };
    for (const Case& c : cases) {
        CreditsStates* s = roll<CreditsStates>();
        ASSERT_TRUE(s);
        for (SDL_Scancode k : c.keys) hold(k, true);
        // One frame lets the held keys take effect before the starting positions are read. The 120
        // frames after it make one second, so the change in y is the speed itself.
        frames(1);
        const double y0 = s->creditText->y, bg0 = s->sculkBG->y;
        frames(120);
        EXPECT_NEAR(y0 - s->creditText->y, c.perSecond, 0.5) << c.perSecond;
        EXPECT_NEAR(bg0 - s->sculkBG->y, c.perSecond / 2, 0.5) << c.perSecond;
        // The logo is placed from the text, with its lower edge 90 pixels above it, so the two
        // cannot drift apart.
        EXPECT_NEAR(s->logoBl->y, s->creditText->y - s->logoBl->get_height() - 90, 1e-9);
        for (SDL_Scancode k : c.keys) hold(k, false);
    }
}

TEST_F(CreditsScreenTest, TheStoryRollCannotGoBackPastItsStart) {
    CreditsRoll* r = roll<CreditsRoll>();
    ASSERT_TRUE(r);
    hold(SDL_SCANCODE_UP, true);
    frames(2);
    const double y0 = r->creditText->y;
    frames(60);
    EXPECT_EQ(r->creditText->y, y0);
    hold(SDL_SCANCODE_UP, false);
}

TEST_F(CreditsScreenTest, TheLanguageFileFallsBackToEnglishThenToNothing) {
    struct Case {
        const char* saved;
        const char* text;
    } cases[] = {
        {"FR-FR", "Francais"},
        {"de-de", "English\nline"},
        {"../credits/fr-fr", "English\nline"},
        {"fr-fr/../../actuallCredits", "English\nline"},
        {"", "English\nline"},
    };
    // Both values with a path in them would lead to files that SetUp did write, so getting English
    // shows that they are not followed. FR-FR finds fr-fr.txt, so case does not matter.
    for (const Case& c : cases) EXPECT_EQ(CreditsRoll::textFor(c.saved), c.text) << c.saved;
    defaults->remove("assets/data/credits/en.txt");
    EXPECT_EQ(CreditsRoll::textFor("de-de"), "");
}

TEST_F(CreditsScreenTest, TheRollEndsWhenTheTextHasLeftAndTheBackButtonSoundsOnce) {
    defaults->remove("assets/data/credits/en.txt");
    CreditsRoll* r = roll<CreditsRoll>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->creditText->text, "");
    // Everything below the screen has to pass: 720 + logo + 90, at 480 pixels a second.
    for (SDL_Scancode k : {SDL_SCANCODE_SPACE, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_DOWN})
        hold(k, true);
    ASSERT_TRUE(until([&] { return state<game::MainMenuState>() != nullptr; }, 1200));

    CreditsStates* s = roll<CreditsStates>();
    s->backButton->onDown->fire();
    s->backButton->onDown->fire();
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 1u);
}

TEST_F(CreditsScreenTest, EscapeLeavesTheOptionsCreditsForTheHubWithoutASound) {
    roll<CreditsStates>();
    tap(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(until([&] { return state<CreditsStates>() == nullptr; }));
    // Back to the options hub, as if from the main menu.
    game::OptionsMenu* hub = state<game::OptionsMenu>();
    ASSERT_TRUE(hub);
    EXPECT_TRUE(hub->fromMainMenu);
    EXPECT_EQ(playing("assets/sounds/confirmMenu.ogg"), 0u);
}

TEST_F(CreditsScreenTest, TheCreditsMusicIsNotRestartedWhenAlreadyPlaying) {
    roll<CreditsStates>();
    EXPECT_EQ(game::MainMenuState::playedMusic, "croftAwe");
    // Holding a reference keeps this track alive, so the later comparison cannot match a new sound
    // at a reused address.
    const auto music = vexel::VxG::sound->music;
    ASSERT_TRUE(music);
    seconds(1);
    const double t = music->get_time();
    const double v = music->get_volume();
    vexel::VxG::switchState(platform::makeRef<CreditsRoll>());
    ASSERT_TRUE(until([&] { return state<CreditsRoll>() != nullptr; }));
    ASSERT_EQ(vexel::VxG::sound->music, music);
    // A restart would set the time back, and a new fade-in would lower the volume.
    EXPECT_GE(music->get_time(), t);
    EXPECT_GE(music->get_volume(), v);
}

}  // namespace
