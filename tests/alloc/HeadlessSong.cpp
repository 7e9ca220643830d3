/*
 * Brings the whole game up headless inside the test process, plays one chart frame by frame and
 * takes everything down again. The constructor changes process-wide state (trace sink, working
 * folder, clock, save folder, statics) before it makes the application and the game, and the
 * destructor clears or restores it, so two instances must not overlap. From then on a frame is:
 * feed the keys, advance the clock, run the application's frame, let the runner observe. frame()
 * counts the allocations of the first three steps; the other stepping methods go through
 * uncounted().
 */
#include "HeadlessSong.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "TestPaths.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/SongsWithoutTracks.h"
#include "platform/assets/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Dynamic.h"
#include "platform/core/Trace.h"
#include "platform/display/Stage.h"
#include "platform/storage/SharedObject.h"
#include "source/controls/Controls.h"
#include "source/controls/KeyBinds.h"
#include "source/controls/KeyboardScheme.h"
#include "source/controls/PlayerSettings.h"
#include "source/data/SaveValue.h"
#include "source/data/Song.h"
#include "source/notes/Note.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayState.h"
#include "source/play/SongFlow.h"
#include "source/shell/ApplicationMain.h"
#include "source/shell/ManifestResources.h"
#include "source/shell/QuillexEngineData.h"
#include "vexel/VxG.h"
#include "vexel/system/frontEnds/SignalFrontEnd.h"
#include "vexel/util/VxSave.h"

using namespace game;

HeadlessSong::HeadlessSong(const Ref<Song>& chart, bool vfx, InputOf input)
    : previousFolder_(std::filesystem::current_path().string()) {
    previousSink_ = platform::setTraceSink([](const platform::TraceLine&) {});
    // The old folder was read in the initializer list, before this line changes it.
    std::filesystem::current_path(PELLOX_GAME_DIR);
    platform::Clock::useManual(0);
    setenv("PELLOX_SAVE_DIR", saves_.str().c_str(), 1);
    platform::SharedObject::setSaveRoot(saves_.str());
    vexel::VxG::initStatics();
    PlayState::initStatics();
    platform::Application::Config c;
    c.headless = true;
    c.frameRate = 120;
    c.window.width = 1280;
    c.window.height = 720;
    app_ = std::make_unique<platform::Application>(c);
    renderer_.install(*app_);
    ManifestResources::init(nullptr);
    playbench::songsWithoutTracks(PELLOX_GAME_DIR, saves_.path() / "manifest/songs.json");
    for (const String& library : ManifestResources::preloadLibraryNames)
        platform::Assets::loadLibrary(library);
    ManifestResources::registerFonts();
    ApplicationMain::registerAssets();

    PlayState::SONG = chart;
    game_ = platform::makeRef<vexel::VxGame>(
        1280, 720,
        [vfx] {
            // The title screen's start-up work that the play screen relies on: the save and
            // the player's controls bound to their keys (held notes poll them).
            PlayerSettings::init();
            vexel::VxG::save->bind("zorble", "tessmorrow");
            QuillexEngineData::initSave();
            // Written after initSave, so the value the caller asked for is the one that stands.
            SaveValue::set("vfx", vfx);
            KeyBinds::keyCheck();
            if (PlayerSettings* player = PlayerSettings::get_player1(); player && player->controls)
                player->controls->setKeyboardScheme(
                    SaveValue::flag("dfjk") ? KeyboardScheme::Solo() : KeyboardScheme::Duo(true), true);
            // The game's reset draws a new seed; this one comes after it.
            vexel::VxG::signals->postGameReset.addOnce([] { vexel::VxG::random->set_initialSeed(1); });
            return Ref<vexel::VxState>(platform::makeRef<PlayState>());
        },
        1.0, 120, 120, true);
    app_->stage().addChild(game_);
    HeadlessRunner::Options o;
    o.song = chart->get_song();
    // With an input maker the runner starts without autoplay, and its keys follow at the end of
    // the constructor, when the notes are known.
    o.autoplay = !input;
    o.frameMs = FRAME_MS;
    runner_ = std::make_unique<HeadlessRunner>(*app_, o);
    // The runner takes the screen's notes once it has seen the screen after a frame (the game
    // may have made the screen already).
    while (!PlayState::instance && runner_->step()) {
    }
    // The loop above may have run no frame at all, so this one makes sure that the runner has
    // observed the screen before its input is set.
    uncounted();
    if (input && PlayState::instance) {
        std::vector<PlayInput::ChartNote> notes;
        // Sustain pieces are left out: a held note is passed once, by its head, together with its
        // length.
        for (const Ref<Note>& n : PlayState::instance->judge().unspawnNotes)
            if (n && n->mustPress && !n->isSustainNote)
                notes.push_back({n->strumTime, n->noteData, n->sustainLength});
        runner_->setInput(input(notes));
    }
}

HeadlessSong::~HeadlessSong() {
    // The runner was made on *app_, so it goes first; the renderer and the stage's children also
    // need the application alive and are detached before app_ is reset.
    runner_.reset();
    if (game_) app_->stage().removeChild(game_.get());
    game_ = nullptr;
    platform::StageRenderer::uninstall(*app_);
    while (app_->stage().get_numChildren() > 0) app_->stage().removeChildAt(0);
    app_.reset();
    PlayState::initStatics();
    vexel::VxG::destroyStatics();
    platform::Assets::reset();
    platform::Clock::useReal();
    unsetenv("PELLOX_SAVE_DIR");
    std::filesystem::current_path(previousFolder_);
    platform::setTraceSink(std::move(previousSink_));
}

long HeadlessSong::frame() {
    // The game's frame and the keys given to it; what the runner records after it is the
    // harness's, not counted.
    const long before = threadAllocationCount();
    {
        // The trace ends with this block, before the counter is read again and the runner
        // observes.
        AllocationTrace trace;
        runner_->feedKeys();
        platform::Clock::advance(FRAME_MS);
        app_->frame();
    }
    const long made = threadAllocationCount() - before;
    runner_->observe();
    return made;
}

void HeadlessSong::warm(int frames) {
    // Stops early when the runner is over, so fewer frames than asked may run. At 1000/120 ms a
    // frame, warm(600) moves the clock by 5 seconds.
    for (int i = 0; i < frames && !runner_->over(); ++i) uncounted();
}

void HeadlessSong::toCountdown() {
    // A missing screen counts as not started. The loop also ends when the runner is over, so
    // returning does not prove that the countdown began.
    while (!(PlayState::instance && PlayState::instance->flow().startedCountdown) && !runner_->over())
        uncounted();
}

void HeadlessSong::uncounted() {
    // Keep these steps in the order of frame(), or the warm-up would run a different path from the
    // one counted later.
    runner_->feedKeys();
    platform::Clock::advance(FRAME_MS);
    app_->frame();
    runner_->observe();
}

Ref<Song> HeadlessSong::packChart(const std::string& song) {
    // "portal" reads assets/data/portal/portal.json. The path starts at PELLOX_GAME_DIR, so a
    // chart can be read before a HeadlessSong has changed the working folder.
    return Song::fromText(
        TempDir::read(std::filesystem::path(PELLOX_GAME_DIR) / "assets/data" / song / (song + ".json")));
}
