#pragma once

#include <filesystem>
#include <string>

#include "source/controls/PlayerSettings.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/WidgetButton.h"
#include "source/shell/QuillexEngineData.h"
#include "support/SaveFields.h"
#include "tests/source/menus/ScreenFixture.h"
#include "vexel/util/VxSave.h"

// The bound save's fields by name, typed (support/SaveFields.h).
namespace saved = testing_support::save;

// The options pages' assets made small, a bound save in the test's own folder and the
// language strings of the pages.
class OptionsFixture : public ScreenFixture {
protected:
    // A state to start the engine on before the save is bound.
    class Blank : public vexel::VxState {};

    void SetUp() override {
        ScreenFixture::SetUp();
        sound("assets/sounds/click_stereo.ogg", 1);
        image("assets/images/bg_images/dirt.png", 16, 16, {0xFFFFFFFF});
        text(
            "assets/languages/en-us.json",
            R"({"options": "OPTIONS", "audioOffset": "Offset", "spectatorModeSett": "Spectator: ", )"
            R"("on": "ON", "off": "OFF", "gameplay": "Gameplay", "controls": "Controls", )"
            R"("graphics": "Graphics", "cerdits": "Credits", "language": "Language", )"
            R"("accessibility": "Access", "done": "Done", "gameplaySett": "GAMEPLAY", )"
            R"("middleScroll": "Middle: ", "ghostTapping": "Ghost: ", "downScroll": "Down: ", )"
            R"("resetButton": "Reset: ", "accuracyMode": "Accuracy: ", "accurate": "ACCURATE", )"
            R"("complex": "COMPLEX", "dialoguesInGame": "Dialogues: ", "keyBinds": "KEYS", )"
            R"("notes": "Notes", "misc": "Misc", "left": "Left", "down": "Down", "up": "Up", )"
            R"("right": "Right", "regenPotionKey": "Potion", "actionKey": "Action", )"
            R"("screenShot": "Shot", "fullscreen": "Full", "defaultKey": "Reset", "colourblindFilter": "Filter: ", )"
            R"("none": "None", "protanopia": "Pa", "protanomaly": "Pm", "deuteranopia": "Da", )"
            R"("tritanopia": "Ta", "tritanomaly": "Tm", "achromatopsia": "Aa", "achromatomaly": "Am", )"
            R"("framerate": "FPS ", "shaders": "Shaders: ", "distractions": "Distract: ", )"
            R"("songPos": "SongPos: ", "noteSplashes": "Splash", "npsDisplay": "NPS: ", )"
            R"("forceUnicode": "Unicode: ", "languageName": "English", "usesUnicode": false})");
    }

    // Starts the engine, binds the game's save, then opens the screen `make` gives.
    template <class S>
    S* openOn(std::function<platform::Ref<vexel::VxState>()> make) {
        if (!started_) {
            startOn<Blank>();
            vexel::VxG::save->bind("zorble", "tessmorrow");
            game::QuillexEngineData::initSave();
            game::Language::regenerateLang();
            game::PlayerSettings::init();
            started_ = true;
        }
        vexel::VxG::switchState(make());
        frames(2);
        return state<S>();
    }

    // Steps frames until `ready` holds, at most maxFrames.
    template <class Ready>
    bool until(Ready ready, int maxFrames = 240) {
        for (int i = 0; i < maxFrames; ++i) {
            if (ready()) return true;
            frames(1);
        }
        return ready();
    }

    void clickOn(vexel::VxSprite& b) { click(int(b.x + b.get_width() / 2), int(b.y + b.get_height() / 2)); }

    // The buttons of the current state, in the order they were added.
    static std::vector<game::WidgetButton*> buttons() {
        std::vector<game::WidgetButton*> out;
        for (const auto& m : vexel::VxG::get_state()->members)
            if (auto* b = dynamic_cast<game::WidgetButton*>(m.get())) out.push_back(b);
        return out;
    }
    static std::string labelOf(game::WidgetButton* b) { return b->get_label() ? b->get_label()->text : ""; }

    // Everything the save folder holds on disk.
    std::string savedText() const {
        std::string all;
        for (const auto& e : std::filesystem::recursive_directory_iterator(saves.path()))
            if (e.is_regular_file() && e.path().string().find("zorble") != std::string::npos)
                all += TempDir::read(e.path());
        return all;
    }

private:
    bool started_ = false;
};
