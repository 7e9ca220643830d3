#pragma once

#include <SDL2/SDL_events.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/app/Mouse.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Conductor.h"
#include "source/data/Song.h"
#include "source/menus/AssetPreload.h"
#include "source/menus/MainMenuState.h"
#include "source/menus/StoryMenuState.h"
#include "source/menus/TitleState.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "source/updating/UpdateAvailableScreen.h"
#include "source/updating/UpdateCheck.h"
#include "tests/source/menus/MenuFixture.h"
#include "vexel/addons/transition/VxTransitionableState.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"

// The title screen's and the main menu's assets made small, the menu statics at their
// start values, a save folder of the test's own, and input the way the window sends it.
class ScreenFixture : public MenuFixture {
protected:
    // About 8.33 ms; seconds() relies on the same rate of 120.
    static constexpr double FRAME_MS = 1000.0 / 120;
    // Kept apart from the asset folder, so a test that reads the saves back sees no asset files.
    TempDir saves;

    void SetUp() override {
        // Must come first: the asset helpers below need the libraries it creates.
        MenuFixture::SetUp();
        // Set before any save is bound, so that records land in the test's folder.
        platform::SharedObject::setSaveRoot(saves.str());
        resetStatics();
        letterAtlas();
        image("assets/images/PreTitleBG.png", 64, 36, {0xFF203040});
        image("assets/images/titleBG.png", 64, 36, {0xFF405060});
        image("assets/shared/images/aspect bars/aspectBarsBloom.png", 1280, 720, {0x00000000}, 1,
              shared.get());
        image("assets/images/logoBumpin.png", 400, 200, {0xFFFF8000});
        atlas("mobs", {{"mobs idle", 100, 50, 3, 0xFF00FF00}});
        // Three frames stacked in one sheet, each in its own colour, so the frame a button shows
        // can be told from a pixel.
        image("assets/images/qzButton/button_large.png", 200, 20, {0xFF800000, 0xFF008000, 0xFF000080}, 3);
        image("assets/images/qzButton/button_small.png", 98, 20, {0xFF800000, 0xFF008000, 0xFF000080}, 3);
        image("assets/images/qzButton/button_medium.png", 150, 20, {0xFF800000, 0xFF008000, 0xFF000080}, 3);
        // The one colour is repeated for all three frames.
        image("assets/images/qzButton/button_medium_locked.png", 150, 20, {0xFF404040}, 3);
        image("assets/images/qzButton/button_square.png", 20, 20, {0xFF800080, 0xFF008080, 0xFF808000}, 3);
        image("assets/images/qzButton/button_language.png", 20, 20, {0xFF800080, 0xFF008080, 0xFF808000}, 3);
        image("assets/images/quillex engine crew.png", 60, 25, {0xFFFFFFFF});
        image("assets/images/crew.png", 60, 25, {0xFFFFFFFF});
        image("assets/images/terravox.png", 80, 18, {0xFF00FFFF});
        image("assets/images/panoramas/pano1.png", 64, 72, {0xFF102030});
        for (int n = 2; n <= 5; ++n)
            image("assets/images/panoramas/pano" + std::to_string(n) + ".png", 64, 72, {0xFF102030});
        // Long enough for the whole intro (32 beats at 125 a minute are 15.4 s).
        sound("assets/music/freakyMenu.ogg", menuMusicSeconds(), "MUSIC");
        sound("assets/sounds/Titleselect.ogg", 1);
        sound("assets/sounds/confirmMenu.ogg");
        for (int n = 1; n <= 10; ++n) sound("assets/sounds/shit/random" + std::to_string(n) + ".ogg");
        // An override that returns no value leaves the file unregistered, which lets a test cover
        // the missing intro text.
        if (std::optional<std::string> intro = introText()) text("assets/data/introText.txt", *intro);
        text("assets/data/splashTexts.txt", "A splash");
        text("assets/languages/en-us.json",
             R"({"pressToPlay": "PRESS START", "storyMode": "STORY", "freeplay": "FREE PLAY", )"
             R"("options": "OPTIONS", "quit": "QUIT"})");
    }
    void TearDown() override {
        // The update check has to be finished before resetStatics() clears its source and the
        // libraries go away.
        game::UpdateCheck::join();
        resetStatics();
        MenuFixture::TearDown();
    }

    // This hook and the next are called from SetUp(), not from the constructor, so overrides in
    // derived fixtures take effect.
    virtual std::optional<std::string> introText() { return std::string("first--second"); }
    virtual double menuMusicSeconds() { return 20; }

    // Runs both before and after each test, since these statics outlive the engine. A new static
    // that screens carry from one to the next belongs here too.
    static void resetStatics() {
        using namespace game;
        TitleState::initialized = false;
        // Also drops default transitions a test has set; a leftover one would delay state switches
        // in later tests.
        vexel::VxTransitionableState::resetStatics();
        MainMenuState::panoramaX = 0;
        MainMenuState::panoramaImage.clear();
        MainMenuState::playedMusic = "freakyMenu";
        StoryMenuState::weekUnlocked = {true, false, false};
        UpdateAvailableScreen::leftState = false;
        UpdateCheck::setSource(nullptr);
        DiscordClient::resetForTests();
        PlayerSettings::reset();
        Paths::currentLevel.reset();
        PlayState::SONG = nullptr;
        // A start that went through the video cache leaves its preload carried for a switch
        // that never comes, with the fills it prepared.
        AssetPreload::dropCarried();
        Conductor::setPosition(0);
        Conductor::changeBPM(100);
        platform::Mouse::setCursor(platform::MouseCursor::DEFAULT);
    }

    template <class S>
    S* startOn(std::function<platform::Ref<vexel::VxState>()> make = nullptr) {
        // This default is compiled for each S, even when a maker is passed, so S must be
        // constructible without arguments.
        if (!make) make = [] { return platform::makeRef<S>(); };
        engine.start(std::move(make));
        // The first frame brings the new state up. The returned pointer is null if a different
        // state is active by then.
        engine.frame(FRAME_MS);
        return state<S>();
    }
    template <class S>
    static S* state() {
        // Gives null for a state of another type, so it also serves as a check of which screen is
        // showing.
        return dynamic_cast<S*>(vexel::VxG::get_state());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.frame(FRAME_MS);
    }
    // Rounded to the nearest frame: 1.05 s is 126 frames, and 0.01 s is 1.
    void seconds(double s) { frames(int(std::lround(s * 120))); }

    void sdl(const SDL_Event& e) { engine.app.handleSdlEvent(e); }
    // A key goes down for one frame, then up.
    void tap(SDL_Scancode scancode) {
        // Down and up fall into separate frames, so code that polls once a frame sees both the
        // press and the release. A tap takes two frames.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = scancode;
        sdl(e);
        frames(1);
        e.type = SDL_KEYUP;
        sdl(e);
        frames(1);
    }
    // Only delivers the event; the position reaches the screen's logic with the next frame.
    void moveMouse(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        sdl(e);
    }
    void mouseButton(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        // The button event carries the stage's current mouse position, so moveMouse() has to come
        // first.
        e.button.x = int(engine.app.stage().mouseX);
        e.button.y = int(engine.app.stage().mouseY);
        sdl(e);
    }
    // The frame after the move lets a button notice the pointer before the press arrives, and
    // another separates press from release. A click takes three frames.
    void click(int x, int y) {
        moveMouse(x, y);
        frames(1);
        mouseButton(true);
        frames(1);
        mouseButton(false);
        frames(1);
    }

    // Sounds of the asset playing now.
    static size_t playing(const std::string& id) {
        // Sounds are matched by their asset data, so several playing copies of one file count
        // separately. An unknown asset counts as 0, just like one that is silent.
        const platform::Ref<platform::Sound> data = platform::Assets::getSound(id);
        const auto& list = vexel::VxG::sound->list;
        size_t n = 0;
        if (!list || !data) return 0;
        for (const platform::Ref<vexel::VxSound>& s : list->members)
            if (s && s->exists && s->get_playing() && s->get_sound() == data) ++n;
        return n;
    }
};
