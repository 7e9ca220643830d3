/*
 * Starts the game directly in a song named on the command line. The arguments are read at once
 * into a song and a difficulty, but the chart is loaded later, from a start-up state that first
 * prepares the controls, save, language and scores. The choice reaches the play screen through
 * PlayState's statics, so they are filled before that screen is made.
 */
#include "source/play/PlayRoute.h"

#include "platform/core/Ascii.h"
#include "platform/core/Error.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/KeyboardScheme.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/Highscore.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/online/DiscordClient.h"
#include "source/play/PlayState.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/util/VxSave.h"

namespace game {

namespace {

// Does what the title screen does before anything is shown, then leaves for the next screen.
class RouteState : public vexel::VxState {
public:
    explicit RouteState(vexel::VxStateFactory next) : next_(std::move(next)) {}
    void create() override {
        PlayerSettings::init();
        DiscordClient::initialize();
        // Bound ahead of the steps below, which fill in the save's defaults and read from it.
        vexel::VxG::save->bind("zorble", "tessmorrow");
        QuillexEngineData::initSave();
        Language::regenerateLang();
        Highscore::load();
        KeyBinds::keyCheck();
        if (PlayerSettings* player = PlayerSettings::get_player1(); player && player->controls)
            player->controls->setKeyboardScheme(
                SaveValue::flag("dfjk") ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);
        vexel::VxState::create();
        // The factory runs only here, so the chart is loaded and the play statics are set after
        // the start-up steps are done.
        vexel::VxG::switchState(next_());
    }

private:
    vexel::VxStateFactory next_;
};

}  // namespace

PlayRoute::Start PlayRoute::parse(const std::vector<platform::String>& args) {
    Start start;
    for (size_t i = 0; i < args.size(); ++i) {
        const platform::String& a = args[i];
        if (a != "--play" && a != "--difficulty") continue;
        if (i + 1 >= args.size()) {
            VX_TRACE("PlayRoute", "parse", a + " needs a value");
            break;
        }
        // Steps past the value too, so the next turn does not take it for an option.
        const platform::String& value = args[++i];
        if (a == "--play") {
            const platform::String song = platform::ascii::lower(value);
            if (song.empty())
                VX_TRACE("PlayRoute", "parse", "--play needs a song name");
            else
                start.song = song;
        } else {
            const std::optional<platform::Int> d = platform::num::parseInt(value);
            // Writing the number back and comparing rejects its other spellings: "2" passes, "02"
            // does not.
            if (d && *d >= 0 && *d <= 3 && platform::num::toString(*d) == value)
                start.difficulty = *d;
            else
                VX_TRACE("PlayRoute", "parse", "--difficulty takes 0 to 3, not \"" + value + "\"");
        }
    }
    return start;
}

platform::Ref<vexel::VxState> PlayRoute::playScreen(const Start& start) {
    // Cleared first, so a failed load cannot leave an earlier song's chart in place.
    PlayState::SONG = nullptr;
    try {
        PlayState::SONG = Song::loadFromJson(Highscore::formatSong(start.song, start.difficulty), start.song);
    } catch (const platform::Error& e) {
        VX_TRACE("PlayRoute", "playScreen", e.what());
    }
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = start.difficulty;
    PlayState::storyWeek = 0;
    PlayState::previousState = "freeplay";
    return platform::makeRef<PlayState>();
}

vexel::VxStateFactory PlayRoute::firstState(const std::vector<platform::String>& args) {
    const Start start = parse(args);
    // The parsed start is captured by value, so the factory does not need args to stay alive.
    return startUpThen([start] { return playScreen(start); });
}

vexel::VxStateFactory PlayRoute::startUpThen(vexel::VxStateFactory next) {
    return [next] { return platform::Ref<vexel::VxState>(platform::makeRef<RouteState>(next)); };
}

}  // namespace game
