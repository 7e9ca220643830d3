/*
 * Drives the pause, game-over and anti-mash screens over a running fixture song and checks what a
 * player would see, hear and be able to click. The fixture writes the images, sounds and fixed
 * texts to disk, then play() charts a song, starts it and stops a little way in. From there the
 * tests feed SDL events to the engine, step it in 10 ms frames and inspect the open sub-state, the
 * HUD and the mixed output. Much of the state is static (PlayState, PauseSubState, Paths,
 * Language), so set it before the screen that reads it is built.
 */
#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include <cmath>

#include "PlayFixture.h"
#include "platform/media/ManualAudioBackend.h"
#include "platform/media/SoundMixer.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/menus/FreeplayState.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TerravoxButton.h"
#include "source/notes/Note.h"
#include "source/notes/StrumNote.h"
#include "source/play/DeathSubState.h"
#include "source/play/PauseSubState.h"
#include "source/play/SpammingSubState.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxPropertyRegistry.h"

using namespace game;

namespace {

// A running fixture song with the screens' assets: buttons, sounds, the chapter 2 pause
// tracks, the dirt tile and the player's death atlas; player 1's controls; an output whose
// mixed samples the test reads.
class InPlayScreens : public PlayFixture {
protected:
    // One frame is 10 ms, so frame counts in the tests read as hundredths of a second: frames(120)
    // is 1.2 s and frames(1000) is ten.
    static constexpr double FRAME_MS = 10;
    // Borrowed: the mixer owns the backend once it is started. SetUp points this at a new backend
    // each time it runs.
    platform::ManualAudioBackend* audio = nullptr;

    void SetUp() override {
        PlayFixture::SetUp();
        // Stopped first, so that the start below installs this test's backend and does not meet
        // one already running.
        platform::SoundMixer::stop();
        platform::ManualAudioBackend::Config c;
        c.followClock = true;
        auto backend = std::make_unique<platform::ManualAudioBackend>(c);
        // Taken before the move, which leaves the unique_ptr null.
        audio = backend.get();
        platform::SoundMixer::start(std::move(backend));
        PlayerSettings::init();
        // Fixed texts, because button() and text() find things by exact string. They have to be in
        // place before a screen is built from them.
        Language::gameMenu = "PAUSED";
        Language::resume = "RESUME";
        Language::restart = "RESTART";
        Language::restartCutscene = "RESTART CUTSCENE";
        Language::freeplay = "FREE PLAY";
        Language::storyMode = "STORY";
        Language::exit2Menu = "EXIT";
        Language::nowPlaying = "Now playing:";
        Language::youDied = "YOU DIED";
        Language::retry = "RETRY";
        Language::respawn = "RESPAWN";
        Language::score = "Score: ";
        Language::deathRegular = "%player was slain by %opp";
        Language::connectionLost = "Connection lost";
        Language::kickedForSpam = "Kicked for spamming";

        // The small button is 98 wide against 200 for the others, so two of them side by side fill
        // one large button with 4 to spare. The name is compared as a std::string because
        // comparing the two char pointers would compare addresses.
        for (const char* b : {"button_large", "button_small", "button_medium", "button_medium_locked"})
            image(std::string("assets/images/qzButton/") + b + ".png",
                  b == std::string("button_small") ? 98 : 200, 60, 0xFF806040u);
        image("assets/images/bg_images/dirt.png", 16, 16, 0xFFFFFFFFu);
        const std::vector<uint8_t> click = tone(0.1, 0.2f);
        // These share one short tone. The game-over test tells death/spawners apart by its loaded
        // sound object, not by how it sounds.
        for (const char* s : {"confirmMenu", "click_stereo", "qvy_loss_sfx", "death/spawners"})
            writeBytes(std::string("assets/sounds/") + s + ".ogg", click);
        writeBytes("assets/music/freakyMenu.ogg", tone(1, 0.2f));
        // Long enough that no track ends (the next one starts silent) while a test listens.
        static const std::vector<uint8_t> track = tone(50, 0.5f);
        // The track is static, so it is encoded once although SetUp runs for each test. A pause
        // starts it at most 25 s in, and the longest listen is about 20 s, so playback stops near
        // 45 s of the 50.
        for (const char* t : {"Ember Drift", "Basalt Halls", "Hearthglow"})
            writeBytes(std::string("assets/music/nether/") + t + ".ogg", track);
        deathAtlas();
    }
    // Has to stand being run twice in a row: some tests call TearDown and SetUp themselves to get
    // a fresh game, the button test even after its last case, and gtest calls it once more at the
    // end.
    void TearDown() override {
        PlayerSettings::reset();
        PlayFixture::TearDown();
    }

    // Encodes a stereo 440 Hz sine as Ogg at 44100 Hz. The length is cut to whole frames, so 0.1 s
    // gives 4410.
    static std::vector<uint8_t> tone(double seconds, float amplitude) {
        const int frames = int(44100 * seconds);
        return testing_support::encodeOgg(testing_support::sineTone(frames, 2, 44100, 440, amplitude), 2,
                                          44100, 0.1f);
    }
    // Writes eight 8x8 frames side by side on a 64x8 sheet, named Dies0000 to Dies0007. The atlas
    // name itself ends in .png, hence the files .png.png and .png.xml.
    void deathAtlas() {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TextureAtlas imagePath=\"x.png\">\n";
        for (int k = 0; k < 8; ++k)
            xml += "  <SubTexture name=\"bfTerravoxDies.png Dies000" + std::to_string(k) + "\" x=\"" +
                   std::to_string(k * 8) + "\" y=\"0\" width=\"8\" height=\"8\"/>\n";
        xml += "</TextureAtlas>\n";
        image("assets/shared/images/death/bfTerravoxDies.png.png", 64, 8, 0xFFFFFFFFu);
        write("assets/shared/images/death/bfTerravoxDies.png.xml", xml);
    }

    // The fixture song, four seconds long with notes (one a sustain), started and played
    // for a second.
    void play(const std::string& name = "fixture", Int week = 2, const std::string& title = "") {
        // Without a title the song is titled by its name. The Bastion test passes both, since the
        // chart's folder and the shown title differ there.
        chart(name, name, fields(title.empty() ? name : title),
              R"({"mustHitSection": true, "sectionNotes": [[3000, 0, 300], [3500, 1, 0]]})");
        write("assets/data/" + name + "/0.offset", "");
        tracks(name, 6000);
        // Set before the start: the week decides which chapter's pause tracks the play screen
        // uses.
        PlayState::storyWeek = week;
        start(name);
        // The play loop that spawns notes is not here: the test puts them on screen.
        for (const Ref<Note>& n : screen->judge().unspawnNotes) screen->judge().notes->add(n);
        ASSERT_TRUE(framesUntil([&] { return screen->flow().songStarted; }, FRAME_MS, 1000));
        // Sixty frames put the song about 0.6 s in, so the notes at 3000 and 3500 ms are still
        // ahead when a test pauses.
        for (int i = 0; i < 60; ++i) frame(FRAME_MS);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(FRAME_MS);
    }

    // [SECTION] Input
    void sdl(const SDL_Event& e) { engine->app.handleSdlEvent(e); }
    // Runs a frame between press and release so the game sees the key down, and another so it sees
    // it up. A tap therefore costs 20 ms of game time, which the timing checks have to allow for.
    void tap(SDL_Scancode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        sdl(e);
        frames(1);
        e.type = SDL_KEYUP;
        sdl(e);
        frames(1);
    }
    // Down, `frameCount` frames, up.
    void hold(SDL_Scancode key, int frameCount) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = key;
        sdl(e);
        frames(frameCount);
        e.type = SDL_KEYUP;
        sdl(e);
        frames(1);
    }
    // Moves, presses and releases with a frame after each, so the pointer is already over the
    // button when the press arrives. Three frames have run on return, enough for a state switch to
    // have happened.
    void click(Float x, Float y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = int(x);
        e.motion.y = int(y);
        sdl(e);
        frames(1);
        // SDL_Event is a union, so the motion fields share memory with the button fields and would
        // otherwise leak into them.
        e = {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = int(x);
        e.button.y = int(y);
        sdl(e);
        frames(1);
        // Only the type changes; the button and position carry over from the press.
        e.type = SDL_MOUSEBUTTONUP;
        sdl(e);
        frames(1);
    }
    void click(TerravoxButton& b) { click(b.x + b.get_width() / 2, b.y + b.get_height() / 2); }

    // [SECTION] Looking at the screens
    vexel::VxSubState* open() const { return screen->subState.get(); }
    // Gives null both when no sub-state is open and when the open one is of another type. The
    // pointer is borrowed, so a test that needs the screen after it closes takes a Ref.
    template <class S>
    S* openAs() const {
        return dynamic_cast<S*>(screen->subState.get());
    }
    // Finds the first button with this exact label among the state's direct members, not inside
    // nested groups. Null means there is none, which the layout tests use to prove a button
    // absent.
    static TerravoxButton* button(vexel::VxState* s, const String& label) {
        for (const auto& m : s->members)
            if (auto* b = dynamic_cast<TerravoxButton*>(m.get()); b && b->get_label()->text == label)
                return b;
        return nullptr;
    }
    // Works as button() does, for text members. An empty string is a valid search and finds a text
    // that shows nothing.
    static vexel::VxText* text(vexel::VxState* s, const String& content) {
        for (const auto& m : s->members)
            if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->text == content) return t;
        return nullptr;
    }
    // The peak of the next 100 ms of output.
    float peak() {
        float p = 0;
        for (float v : audio->mix(4800)) p = std::max(p, std::abs(v));
        return p;
    }
    // Gathers the opacity of the score line, the notes on screen and the strum line, so one loop
    // can check that all of it is hidden or back. The note group can hold empty slots, which are
    // skipped.
    std::vector<Float> hudAlphas() const {
        std::vector<Float> a{screen->hud().scoreTxt->alpha};
        for (const auto& n : screen->judge().notes->members)
            if (n) a.push_back(n->alpha);
        for (const auto& r : PlayState::strumLineNotes->members) a.push_back(r->alpha);
        return a;
    }
};

}  // namespace

// [SECTION] Pause

// P, Enter and Escape are all bound to PAUSE (Enter to ACCEPT as well, Escape to BACK).
TEST_F(InPlayScreens, EachPauseKeyOpensThePauseScreenMidSong) {
    play();
    // The three keys share one song, so each round has to end with the pause closed or the next
    // round's first check fails.
    for (SDL_Scancode key : {SDL_SCANCODE_P, SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
        SCOPED_TRACE(SDL_GetScancodeName(key));
        ASSERT_EQ(open(), nullptr);
        // Held for a tenth of a second, as a player presses it.
        hold(key, 10);
        // The screen has to outlast the release of the key that opened it. Enter and Escape also
        // mean ACCEPT and BACK, so a press handled twice would close it again at once.
        frames(30);
        auto* pause = openAs<PauseSubState>();
        ASSERT_NE(pause, nullptr);
        EXPECT_TRUE(screen->flow().paused);
        // Resumed by its own close (a key would close it as ACCEPT or BACK), and the song
        // runs on for a moment.
        pause->daClose();
        ASSERT_TRUE(framesUntil([&] { return open() == nullptr; }, FRAME_MS, 100));
        frames(20);
    }
}

// Follows one pause from opening to resuming and into the next, checking the HUD, music, camera
// and song position at each stage.
TEST_F(InPlayScreens, PausingHidesTheHudFadesTheTrackInAndResumingRestoresItAll) {
    play();
    // The chart has two notes, but the 300 ms sustain adds at least one piece of its own, which
    // makes three. The alpha check after resuming needs such a piece.
    ASSERT_GE(screen->judge().notes->members.size(), 3u);
    // Zoom and song position are read before the pause, as the values that resuming has to bring
    // back.
    const Float zoom = vexel::VxG::get_camera()->zoom;
    const Float pausedAt = Conductor::songPosition;
    tap(SDL_SCANCODE_P);
    auto* pause = openAs<PauseSubState>();
    ASSERT_NE(pause, nullptr);
    EXPECT_TRUE(screen->flow().paused);
    for (Float a : hudAlphas()) EXPECT_EQ(a, 0);

    // One of the three chapter 2 tracks, from a point in its first half, at volume 0.
    const Ref<vexel::VxSound>& music = PauseSubState::get_pauseMusic();
    EXPECT_EQ(pause->folderToCheck, "nether");
    EXPECT_TRUE(pause->songName == "Ember Drift" || pause->songName == "Basalt Halls" ||
                pause->songName == "Hearthglow")
        << pause->songName;
    EXPECT_EQ(pause->nowPlaying->text, "Now playing: " + pause->songName + "\nBy: " + pause->artistName);
    EXPECT_TRUE(music->get_playing());
    // The 100 ms on top of the half allows for the frames already played since the pause opened,
    // in case the start fell right at the middle.
    EXPECT_LE(music->get_time(), music->get_length() / 2 + 100);
    EXPECT_LT(peak(), 0.01f);
    // It rises by 0.01 a second.
    frames(1000);
    // 1000 frames are 10 s, and 10 times 0.01 is 0.1.
    EXPECT_NEAR(music->get_volume(), 0.1, 0.002);
    const float at10 = peak();
    frames(1000);
    EXPECT_NEAR(music->get_volume(), 0.2, 0.002);
    const float at20 = peak();
    EXPECT_GT(at10, 0.02f);
    // Compares what is really heard, not just the volume property: going from 0.1 to 0.2 should
    // double the peak.
    EXPECT_NEAR(at20 / at10, 2.0, 0.3);
    // The game camera has crept toward its zoom + 0.4; the song has not moved.
    EXPECT_NEAR(vexel::VxG::get_camera()->zoom, zoom + 0.4, 0.01);
    EXPECT_EQ(Conductor::songPosition, pausedAt);
    // Every track's end plays another of the chapter's tracks, not only the first one's.
    for (int end = 0; end < 3; ++end) {
        ASSERT_TRUE(music->onComplete) << "after track end " << end;
        // Called through a copy because the handler starts another track and may assign onComplete
        // again. Replacing a function object while it runs would destroy it under its own feet.
        const auto completed = music->onComplete;
        completed();
        EXPECT_TRUE(music->get_playing());
        EXPECT_EQ(pause->nowPlaying->text, "Now playing: " + pause->songName + "\nBy: " + pause->artistName);
    }

    tap(SDL_SCANCODE_ESCAPE);  // BACK resumes
    frames(20);
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(screen->flow().paused);
    EXPECT_NEAR(vexel::VxG::get_camera()->zoom, zoom, 1e-6);
    for (const auto& n : screen->judge().notes->members) {
        if (n) {
            // Sustain pieces rest at 0.6, so a resume that set every note to 1 would be caught
            // here.
            EXPECT_DOUBLE_EQ(n->alpha, n->isSustainNote ? 0.6 : 1.0);
        }
    }
    for (const auto& r : PlayState::strumLineNotes->members) EXPECT_DOUBLE_EQ(r->alpha, 1);
    EXPECT_DOUBLE_EQ(screen->hud().scoreTxt->alpha, 1);
    // The pause track is stopped and dropped; the song goes on from where it was heard.
    EXPECT_FALSE(music->get_playing());
    // Stopping is not enough: the player has to let go of the track, or its decoded samples would
    // stay in memory for the rest of the song.
    EXPECT_EQ(music->get_sound(), nullptr);
    EXPECT_TRUE(vexel::VxG::sound->music->get_playing());
    EXPECT_GE(Conductor::songPosition, pausedAt - 1);
    // The tap and the wait after it take 22 frames, part of them spent closing, so the song may
    // have moved on a little but by less than 200 ms.
    EXPECT_LT(Conductor::songPosition, pausedAt + 200);

    // The next pause loads into the same player.
    tap(SDL_SCANCODE_P);
    ASSERT_NE(openAs<PauseSubState>(), nullptr);
    // The player outlives the pause, so dropping the track must leave it able to take another one.
    EXPECT_EQ(PauseSubState::get_pauseMusic(), music);
    EXPECT_TRUE(music->get_playing());
}

// The pause screen is built once per play: every later pause opens it again as the first
// one found it, and a new play screen builds its own.
TEST_F(InPlayScreens, EveryPauseOpensThePlaysOneScreenAsNew) {
    play();
    tap(SDL_SCANCODE_P);
    auto* first = openAs<PauseSubState>();
    ASSERT_NE(first, nullptr);
    TerravoxButton* resume = button(first, Language::resume);
    ASSERT_NE(resume, nullptr);
    // Positions as the first opening left them, which later openings have to match exactly. The y
    // of the song line is left out because it is still sliding.
    const Float resumeX = resume->x, infoX = first->levelInfo->x;
    frames(120);
    EXPECT_NEAR(first->levelInfo->y, 20, 1e-6);
    tap(SDL_SCANCODE_ESCAPE);
    frames(20);
    ASSERT_EQ(open(), nullptr);
    // The close faded the screen's own members out.
    EXPECT_EQ(resume->alpha, 0);
    EXPECT_EQ(first->nowPlaying->alpha, 0);
    // Above 0.5 rather than equal to 1, since sustain pieces come back at 0.6.
    for (Float a : hudAlphas()) EXPECT_GT(a, 0.5);

    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        tap(SDL_SCANCODE_P);
        auto* pause = openAs<PauseSubState>();
        // The same object, not an equal one: a rebuilt screen would have another address, and
        // first and resume would no longer describe what is open.
        ASSERT_EQ(pause, first);
        // This flag makes the screen ignore further choices, so left set from the last close it
        // would leave the reopened buttons dead.
        EXPECT_FALSE(pause->selectedSomethin);
        EXPECT_TRUE(pause->changeZoom);
        for (Float a : hudAlphas()) EXPECT_EQ(a, 0);
        EXPECT_EQ(resume->alpha, 1);
        EXPECT_EQ(resume->x, resumeX);
        EXPECT_EQ(pause->nowPlaying->alpha, 1);
        EXPECT_EQ(pause->nowPlaying->text, "Now playing: " + pause->songName + "\nBy: " + pause->artistName);
        EXPECT_TRUE(PauseSubState::get_pauseMusic()->get_playing());
        // The song line slides down again from where the first opening started it.
        EXPECT_EQ(pause->levelInfo->x, infoX);
        // Two frames after reopening the line has barely begun to move. If the slide were not
        // started over, it would still be at 20 and fully opaque.
        EXPECT_LT(pause->levelInfo->y, 16);
        EXPECT_LT(pause->levelInfo->alpha, 0.1);
        frames(120);
        EXPECT_NEAR(pause->levelInfo->y, 20, 1e-6);
        EXPECT_NEAR(pause->levelInfo->alpha, 1, 1e-6);
        // The first close was by Escape; these go through the button, so both ways out are shown
        // to leave the screen reusable.
        click(*resume);
        ASSERT_TRUE(framesUntil([&] { return open() == nullptr; }, FRAME_MS, 100));
        EXPECT_FALSE(screen->flow().paused);
        for (Float a : hudAlphas()) EXPECT_GT(a, 0.5);
    }

    // Restarting makes a new play screen, and it a pause screen of its own.
    tap(SDL_SCANCODE_P);
    ASSERT_EQ(openAs<PauseSubState>(), first);
    first->restart();
    // The instance may be null during the switch, so both conditions are needed. The fixture's
    // screen pointer still refers to the old play screen and serves as the comparison.
    ASSERT_TRUE(framesUntil([&] { return PlayState::instance && PlayState::instance != screen.get(); },
                            FRAME_MS, 200));
}

// Runs a fresh game per case, clicks one button, then calls the other choices directly and checks
// that the state landed on stays put.
TEST_F(InPlayScreens, TheButtonsLandWhereTheyShouldAndOnlyTheFirstChoiceCounts) {
    // The list button depends on where the song was chosen: "story" offers STORY, while "freeplay"
    // and an unknown origin both offer FREE PLAY.
    struct Case {
        const char* previous;
        const char* label;
        const char* lands;  // the class it switches to
    } cases[] = {
        {"freeplay", "RESTART", "PlayState"},  {"freeplay", "FREE PLAY", "FreeplayState"},
        {"story", "STORY", "StoryMenuState"},  {"something else", "FREE PLAY", "FreeplayState"},
        {"freeplay", "EXIT", "MainMenuState"}, {"pigomania", "EXIT", "MainMenuState"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.previous) + " / " + c.label);
        // gtest has already run SetUp for the first case; the later ones need a game of their own.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        PlayState::previousState = c.previous;
        // Both flags start true so that clearing them shows. Leaving for a menu resets them, while
        // a restart keeps seenCutscene.
        PlayState::seenCutscene = true;
        PlayState::chartingMode = true;
        play();
        tap(SDL_SCANCODE_P);
        auto* pause = openAs<PauseSubState>();
        ASSERT_NE(pause, nullptr);
        frames(60);
        TerravoxButton* b = button(pause, c.label);
        ASSERT_NE(b, nullptr);
        traces.clear();
        PlayState* before = PlayState::instance;
        // Keeps the pause screen alive past the switch, because the calls below still use it.
        Ref<PauseSubState> held(pause);
        click(*b);
        EXPECT_TRUE(held->selectedSomethin);
        // Whatever is chosen after the first choice does nothing.
        vexel::VxState* landed = vexel::VxG::get_state();
        // Called directly, since the buttons are gone by now. All four are tried, including ones
        // this case may not show as a button.
        held->exitToMenu();
        held->backToList();
        held->restart();
        held->resume();
        frames(2);
        EXPECT_EQ(vexel::VxG::get_state(), landed);
        const String lands = c.lands;
        if (lands == "MainMenuState") {
            EXPECT_NE(dynamic_cast<MainMenuState*>(vexel::VxG::get_state()), nullptr);
            EXPECT_EQ(MainMenuState::playedMusic, "freakyMenu");
            EXPECT_DOUBLE_EQ(Conductor::bpm, 130);
            EXPECT_DOUBLE_EQ(MainMenuState::panoramaX, 0);
            // The menu fades the music on from there.
            EXPECT_NEAR(vexel::VxG::sound->music->get_volume(), 0.7, 0.01);
            EXPECT_FALSE(PlayState::seenCutscene);
            EXPECT_FALSE(PlayState::chartingMode);
        } else if (lands == "PlayState") {
            ASSERT_NE(dynamic_cast<PlayState*>(vexel::VxG::get_state()), nullptr);
            EXPECT_NE(vexel::VxG::get_state(), before);
            EXPECT_TRUE(PlayState::seenCutscene);  // a plain restart keeps it
        } else {
            vexel::VxState* now = vexel::VxG::get_state();
            if (lands == "FreeplayState")
                EXPECT_NE(dynamic_cast<FreeplayState*>(now), nullptr);
            else
                EXPECT_NE(dynamic_cast<StoryMenuState*>(now), nullptr);
            EXPECT_FALSE(PlayState::seenCutscene);
            EXPECT_FALSE(PlayState::chartingMode);
        }
        TearDown();
    }
}

// Checks two layouts in turn: the short one for a song with neither cutscene nor list, then the
// full one.
TEST_F(InPlayScreens, TheLayoutFollowsTheSongAndWhereItWasChosen) {
    PlayState::previousState = "Pigomania";
    play();
    screen->flow().hasCutscene = false;
    tap(SDL_SCANCODE_P);
    auto* pause = openAs<PauseSubState>();
    ASSERT_NE(pause, nullptr);
    frames(120);
    TerravoxButton* resume = button(pause, "RESUME");
    ASSERT_NE(resume, nullptr);
    // Centred on the 1280 wide screen: a button 200 wide would start at 540.
    EXPECT_DOUBLE_EQ(resume->x, (1280 - resume->get_width()) / 2);
    EXPECT_DOUBLE_EQ(button(pause, "RESTART")->y, 300);
    // No cutscene, no list: a large exit under the restart buttons.
    EXPECT_EQ(button(pause, "RESTART CUTSCENE"), nullptr);
    EXPECT_EQ(button(pause, "FREE PLAY"), nullptr);
    TerravoxButton* exit = button(pause, "EXIT");
    ASSERT_NE(exit, nullptr);
    EXPECT_DOUBLE_EQ(exit->x, resume->x);
    EXPECT_DOUBLE_EQ(exit->y, 480);
    EXPECT_DOUBLE_EQ(exit->get_width(), resume->get_width());
    // The title sits 150 above the centre; the two lines end at y 20 and 52 with their
    // right edges 20 from the border.
    vexel::VxText* title = text(pause, "PAUSED");
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->y + title->get_height() / 2, 360 - 150, 0.5);
    vexel::VxText* song = text(pause, "Fixture");
    ASSERT_NE(song, nullptr);
    EXPECT_DOUBLE_EQ(song->y, 20);
    EXPECT_DOUBLE_EQ(song->alpha, 1);
    EXPECT_NEAR(song->x + song->get_width(), 1260, 1e-9);
    size_t atFiftyTwo = 0;
    for (const auto& m : pause->members) {
        // The difficulty line is found by its resting height, not its text, and counted so that a
        // second line at the same place would fail.
        if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->y == 52) {
            EXPECT_EQ(t->alpha, 1);
            ++atFiftyTwo;
        }
    }
    EXPECT_EQ(atFiftyTwo, 1u);  // the difficulty line

    // A song with a cutscene, chosen from the list: the full set of buttons.
    TearDown();
    SetUp();
    play();
    screen->flow().hasCutscene = true;
    tap(SDL_SCANCODE_P);
    pause = openAs<PauseSubState>();
    ASSERT_NE(pause, nullptr);
    resume = button(pause, "RESUME");
    ASSERT_NE(button(pause, "RESTART CUTSCENE"), nullptr);
    EXPECT_DOUBLE_EQ(button(pause, "RESTART CUTSCENE")->y, 360);
    TerravoxButton* list = button(pause, "FREE PLAY");
    exit = button(pause, "EXIT");
    ASSERT_TRUE(list && exit);
    EXPECT_DOUBLE_EQ(list->x, resume->x);
    // The list button starts at the left edge of the large buttons and the exit ends at their
    // right edge, so the two share one row's width.
    EXPECT_DOUBLE_EQ(exit->x + exit->get_width(), resume->x + resume->get_width());
    // Restarting the cutscene plays it again.
    PlayState::seenCutscene = true;
    click(*button(pause, "RESTART CUTSCENE"));
    EXPECT_FALSE(PlayState::seenCutscene);
}

TEST_F(InPlayScreens, AChapterWithoutTracksPlaysNothingAndSaysSo) {
    play("fixture", 5);
    tap(SDL_SCANCODE_P);
    auto* pause = openAs<PauseSubState>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->nowPlaying->text, "Now playing: NO SONG FOR UUU\nBy: MWA HAHA HA");
    EXPECT_FALSE(PauseSubState::get_pauseMusic()->get_playing());
    frames(10);
    EXPECT_LT(peak(), 0.01f);
}

// Follows the decoded tracks through the sound cache as chapters change, since keeping several
// chapters' tracks would cost memory.
TEST_F(InPlayScreens, OnlyOneChaptersPauseTracksStayDecodedAndNoneInTheMenus) {
    const std::vector<uint8_t> track = tone(1, 0.5f);
    // The first element of each entry is the track's file name. SetUp wrote only the nether
    // tracks, so the overworld ones are added here.
    for (const std::vector<String>& entry : PauseSubState::week1Musics)
        writeBytes("assets/music/overworld/" + entry[0] + ".ogg", track);
    load();
    // The ids as each chapter's play screen and the menus' preload name them.
    const auto idsOf = [](Int week) {
        // The ids depend on the current level, so it is set for the lookup. It is unset again
        // afterwards, which is why the steps below set it themselves.
        Paths::setCurrentLevel("week" + std::to_string(week));
        std::vector<String> ids = PauseSubState::musicIds(week);
        Paths::currentLevel.reset();
        return ids;
    };
    const auto cached = [](const std::vector<String>& ids) {
        return std::count_if(ids.begin(), ids.end(),
                             [](const String& id) { return platform::Assets::cache().hasSound(id); });
    };
    const std::vector<String> chapter1 = idsOf(1);
    const std::vector<String> chapter2 = idsOf(2);
    ASSERT_EQ(chapter1.size(), 5u);
    ASSERT_EQ(chapter2.size(), 3u);

    Paths::setCurrentLevel("week1");
    PauseSubState::preloadChapterTracks(1);
    EXPECT_EQ(cached(chapter1), 5);
    EXPECT_EQ(cached(chapter2), 0);
    Paths::setCurrentLevel("week2");
    PauseSubState::preloadChapterTracks(2);
    EXPECT_EQ(cached(chapter1), 0);
    EXPECT_EQ(cached(chapter2), 3);
    // A chapter without tracks leaves the last chapter's alone.
    Paths::setCurrentLevel("week5");
    PauseSubState::preloadChapterTracks(5);
    EXPECT_EQ(cached(chapter2), 3);
    // Left for a menu, neither chapter's stay, in the cache or in the player.
    Paths::setCurrentLevel("week1");
    PauseSubState::preloadChapterTracks(1);
    // The player holds the track as well as the cache, so a drop that cleared just the cache would
    // still keep one track decoded.
    ASSERT_TRUE(PauseSubState::get_pauseMusic()->get_sound());
    Paths::currentLevel.reset();
    // Called with no level set, as in a menu, so it has to find ids that were made under a level.
    // It must not leave a level set behind it either.
    PauseSubState::dropChapterTracks();
    EXPECT_EQ(cached(chapter1), 0);
    EXPECT_EQ(cached(chapter2), 0);
    EXPECT_FALSE(PauseSubState::get_pauseMusic()->get_sound());
    EXPECT_FALSE(Paths::currentLevel.has_value());
}

// [SECTION] Game over

TEST_F(InPlayScreens, DeathMessagesNameThePlayerAndTheOpponent) {
    // Both names are replaced wherever they occur. A player called "%opp" turns "%player!" into
    // "%opp!" and then "Dad!". The opponent "303" replaces the whole message instead of filling it
    // in.
    struct Case {
        const char* message;
        std::optional<String> player, opponent;
        const char* shown;
    } cases[] = {
        {"You fell", String("bf"), String("dad"), "You fell"},
        {"%player and %player met %opp", String("Boy"), String("Dad"), "Boy and Boy met Dad"},
        // The player's name is put in first, so a name holding "%opp" is replaced again.
        {"%player!", String("%opp"), String("Dad"), "Dad!"},
        {"", String("bf"), String("dad"), ""},
        // A character outside the roster has no name.
        {"%player vs %opp", std::nullopt, std::nullopt, " vs "},
        {"%player vs %opp", String("bf"), String("303"),
         "E%R0R 303 - Defective Programming by the Programmer"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeathSubState::deathText(c.message, c.player, c.opponent), c.shown) << c.message;

    // The match is on the exact id, so "Zombolio" with a capital gets the same fallback sound as
    // an unlisted or absent opponent.
    struct Sound {
        std::optional<String> opponent;
        const char* sound;
    } sounds[] = {
        {String("alive-piglins"), "death/fortress-3"},
        {String("brute"), "death/bastion"},
        {String("piglins"), "death/fortress-2"},
        {String("pillager"), "death/raid"},
        {String("warden"), "death/deep-dark"},
        {String("wither-skelly"), "death/fortress-1"},
        {String("skelly"), "death/spawners"},
        {String("zombolio"), "death/spawners"},
        {String("Zombolio"), "qvy_loss_sfx"},
        {String("dad"), "qvy_loss_sfx"},
        {std::nullopt, "qvy_loss_sfx"},
    };
    for (const Sound& s : sounds)
        EXPECT_EQ(DeathSubState::deathSound(s.opponent), s.sound) << s.opponent.value_or("(none)");
}

TEST_F(InPlayScreens, GameOverShowsTheVeilTheTextsAndTheSoundAndTiltsTheCamera) {
    play();
    // The two names serve different ends: curCharacter picks the death sound, here death/spawners,
    // and charName is the name put into the message.
    PlayState::dad->curCharacter = "skelly";
    PlayState::dad->charName = "Skelly";
    PlayState::boyfriend->charName = "Boy";
    // As the play screen does at a death: its song stops and it stops updating.
    vexel::VxG::sound->music->pause();
    screen->flow().vocals->pause();
    screen->persistentUpdate = false;
    PlayState::bfDead->playAnim("dead");
    const Float zoom = vexel::VxG::get_camera()->zoom;
    // Fetched so that the playing sound can be recognised by identity in the list below.
    const platform::Ref<platform::Sound> spawners =
        platform::Assets::getSound("assets/sounds/death/spawners.ogg");
    ASSERT_TRUE(spawners);
    // The -40 is the score shown. With no message given, the screen uses the regular death text.
    screen->openSubState(platform::makeRef<DeathSubState>(0, 0, -40, std::nullopt));
    frames(1);
    auto* death = openAs<DeathSubState>();
    ASSERT_NE(death, nullptr);
    EXPECT_TRUE(vexel::VxG::mouse->visible);
    size_t deathSounds = 0;
    for (const auto& s : vexel::VxG::sound->list->members)
        if (s && s->get_playing() && s->get_sound() == spawners) ++deathSounds;
    // Exactly one, so a sound started twice would fail as surely as a missing one.
    EXPECT_EQ(deathSounds, 1u);

    vexel::VxText* title = text(death, "YOU DIED");
    vexel::VxText* message = text(death, "Boy was slain by Skelly");
    vexel::VxText* score = text(death, "Score: -40");
    ASSERT_TRUE(title && message && score);
    EXPECT_NEAR(title->y + title->get_height() / 2, 360 - 250, 0.5);
    EXPECT_NEAR(message->y + message->get_height() / 2, 360 - 150, 0.5);
    EXPECT_NEAR(score->y + score->get_height() / 2, 360 - 75, 0.5);
    TerravoxButton* retry = button(death, "RETRY");
    TerravoxButton* exit = button(death, "EXIT");
    ASSERT_TRUE(retry && exit);
    EXPECT_DOUBLE_EQ(retry->y, 380);
    EXPECT_DOUBLE_EQ(exit->y, 440);
    EXPECT_DOUBLE_EQ(exit->x, retry->x);
    // The message went to the chat too.
    bool chatted = false;
    for (const auto& m : screen->hud().chatGroup->get_members())
        if (auto* t = dynamic_cast<vexel::VxText*>(m.get()); t && t->text == "Boy was slain by Skelly")
            chatted = true;
    EXPECT_TRUE(chatted);

    // The veil reaches 0.3; the camera holds still for two seconds, then tilts and zooms
    // for ten; the death animation keeps playing although the play screen is frozen.
    const Int firstFrame = PlayState::bfDead->animation->get_curAnim()->curFrame;
    // With the frame after opening this makes 1.91 s, just short of the end of the two seconds'
    // hold, so the angle must still be exactly 0.
    frames(190);
    EXPECT_DOUBLE_EQ(static_cast<vexel::VxSprite*>(death->members[0].get())->alpha, 0.3);
    EXPECT_DOUBLE_EQ(vexel::VxG::get_camera()->angle, 0);
    EXPECT_NE(PlayState::bfDead->animation->get_curAnim()->curFrame, firstFrame);
    // Brings the total to 12.11 s, just past the 2 s of hold and 10 s of tilt, so angle and zoom
    // have reached their ends.
    frames(1020);
    EXPECT_NEAR(vexel::VxG::get_camera()->angle, 10, 1e-9);
    EXPECT_NEAR(vexel::VxG::get_camera()->zoom, zoom + 0.5, 1e-9);
    EXPECT_EQ(open(), death);  // nothing times out

    // Keys do nothing; retry then exit runs only the retry.
    tap(SDL_SCANCODE_RETURN);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(open(), death);
    PlayState* before = PlayState::instance;
    // Keeps the screen alive after the retry replaces the play screen, so that exitToMenu can
    // still be called on it.
    Ref<DeathSubState> held(death);
    click(*retry);
    EXPECT_TRUE(held->selectedSomethin);
    held->exitToMenu();
    frames(2);
    EXPECT_NE(dynamic_cast<PlayState*>(vexel::VxG::get_state()), nullptr);
    EXPECT_NE(vexel::VxG::get_state(), before);
}

TEST_F(InPlayScreens, InBastionTheOnlyButtonRespawnsAndTheSongGoesOn) {
    play("bastion", 2, "Bastion");
    screen->persistentUpdate = false;
    // An empty message is not the same as none: it is shown as it is, where std::nullopt brings up
    // the regular death text.
    screen->openSubState(platform::makeRef<DeathSubState>(0, 0, 0, String("")));
    frames(1);
    auto* death = openAs<DeathSubState>();
    ASSERT_NE(death, nullptr);
    EXPECT_EQ(button(death, "RETRY"), nullptr);
    EXPECT_EQ(button(death, "EXIT"), nullptr);
    TerravoxButton* respawn = button(death, "RESPAWN");
    ASSERT_NE(respawn, nullptr);
    EXPECT_NE(text(death, ""), nullptr);  // an empty message stays empty
    EXPECT_NE(text(death, "Score: 0"), nullptr);
    Ref<DeathSubState> held(death);
    click(*respawn);
    EXPECT_FALSE(screen->vitals().canOpenDeath);
    // Either flag will do, because the click has already run three frames and the ending may be at
    // one stage or the other.
    EXPECT_TRUE(screen->flow().songFinished || screen->flow().endingSong);
    EXPECT_FALSE(held->visible);
    EXPECT_FALSE(respawn->visible);
    frames(2);
    // The Ref keeps the old screen's address in use, so a different pointer, or null, really means
    // that it closed.
    EXPECT_NE(open(), held.get());
}

// [SECTION] Anti-mash

TEST_F(InPlayScreens, TheAntiMashScreenAnswersTheMouseOnly) {
    play();
    screen->persistentUpdate = false;
    screen->openSubState(platform::makeRef<SpammingSubState>());
    frames(1);
    auto* kicked = openAs<SpammingSubState>();
    ASSERT_NE(kicked, nullptr);
    EXPECT_TRUE(kicked->persistentUpdate);
    EXPECT_TRUE(kicked->persistentDraw);
    // The first member is drawn first, so the dirt lies behind the texts and buttons.
    auto* dirt = dynamic_cast<vexel::VxBackdrop*>(kicked->members[0].get());
    ASSERT_NE(dirt, nullptr);
    // At this scale the 16 pixel tile covers 96 pixels.
    EXPECT_DOUBLE_EQ(dirt->scale->x, 6);
    // The mask drops the alpha byte, leaving the tint to compare: 0x40 of 0xFF darkens the tile to
    // about a quarter.
    EXPECT_EQ(dirt->color.toInt() & 0xFFFFFF, 0x404040);
    // A scroll factor of 0 pins the backdrop to the screen, wherever the song has left the camera.
    EXPECT_DOUBLE_EQ(dirt->scrollFactor->x, 0);
    vexel::VxText* title = text(kicked, "Connection lost");
    vexel::VxText* reason = text(kicked, "Kicked for spamming");
    ASSERT_TRUE(title && reason);
    EXPECT_NEAR(title->y + title->get_height() / 2, 360 - 70, 0.5);
    EXPECT_NEAR(reason->y + reason->get_height() / 2, 360 - 20, 0.5);
    TerravoxButton* retry = button(kicked, "RETRY");
    TerravoxButton* exit = button(kicked, "EXIT");
    ASSERT_TRUE(retry && exit);
    EXPECT_DOUBLE_EQ(retry->y, 380);
    EXPECT_DOUBLE_EQ(exit->y, 440);
    EXPECT_DOUBLE_EQ(exit->x, retry->x);
    EXPECT_DOUBLE_EQ(exit->get_width(), retry->get_width());

    // These three keys are bound to pause, accept or back elsewhere in the game, so a stray press
    // while mashing must not dismiss this screen.
    for (SDL_Scancode k : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE, SDL_SCANCODE_P}) tap(k);
    EXPECT_EQ(open(), kicked);
    // Exit then retry: only the exit runs.
    Ref<SpammingSubState> held(kicked);
    click(*exit);
    EXPECT_TRUE(held->selectedSomethin);
    // If the first choice did not block this one, the test would land in a new play screen rather
    // than the main menu.
    held->retry();
    frames(2);
    EXPECT_NE(dynamic_cast<MainMenuState*>(vexel::VxG::get_state()), nullptr);
}
