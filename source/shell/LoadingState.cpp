/*
 * Sets the asset level and optionally stops the music ahead of a state switch, and offers a screen
 * that does the loading first. The screen's create loads the songs library, the tracks and the
 * other libraries in place, and each track or library load adds a step to callbacks and fires it
 * when finished. The intro timer holds one more step, so the switch to target waits for it. Failed
 * loads are traced and do not keep the target from opening. Song and chapter come from
 * PlayHandOver::game, which has to be filled beforehand.
 */
#include "source/shell/LoadingState.h"

#include <filesystem>
#include <string>

#include "platform/app/Mouse.h"
#include "platform/assets/AssetManifest.h"
#include "platform/assets/Assets.h"
#include "platform/core/Error.h"
#include "platform/core/Trace.h"
#include "source/data/PlayHandOver.h"
#include "source/data/Song.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/graphics/frames/VxAtlasFrames.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

namespace {

// Gives an empty name when no song is handed over, so the path helpers need no null check of their
// own.
String songName() { return PlayHandOver::game.song ? PlayHandOver::game.song->get_song() : String(); }

String quoted(const String& name) { return "\"" + name + "\""; }

}  // namespace

// [SECTION] The level switch

Ref<vexel::VxState> LoadingState::getNextState(Ref<vexel::VxState> target, Bool stopMusic) {
    // Chapter 3 gives "week3" and chapter 0 gives "week0"; the screen's create, by contrast, loads
    // "tutorial" for chapter 0.
    Paths::setCurrentLevel("week" + std::to_string(PlayHandOver::game.storyWeek));
    if (stopMusic && VxG::sound && VxG::sound->music) VxG::sound->music->stop();
    return target;
}

void LoadingState::loadAndSwitchState(Ref<vexel::VxState> target, Bool stopMusic) {
    VxG::switchState(getNextState(std::move(target), stopMusic));
}

String LoadingState::getSongPath() { return Paths::inst(songName()); }

String LoadingState::getVocalPath() { return Paths::voices(songName()); }

// Tries the registered library, then its registered path, then the manifest file, and returns
// either a library or an error text. Each source is tried only when the one before it does not
// exist.
LoadingState::LibraryResult LoadingState::initSongsManifest() {
    const String name = "songs";
    if (Ref<platform::AssetLibrary> lib = platform::Assets::getLibrary(name)) return {lib, {}};
    if (platform::Assets::hasLibraryPath(name)) {
        if (Ref<platform::AssetLibrary> lib = platform::Assets::loadLibrary(name)) return {lib, {}};
        // A registered path that fails to load is final: the manifest file below is not tried.
        return {nullptr, "Cannot open library " + quoted(name)};
    }
    // No path registered: the manifest is the file "songs" (or "songs.bundle/library.json").
    String path = name;
    String root;
    if (path.size() > 7 && path.compare(path.size() - 7, 7, ".bundle") == 0) {
        root = path;
        path += "/library.json";
    } else {
        root = std::filesystem::path(path).parent_path().string();
    }
    // With an error_code the check reports a file system failure as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return {nullptr, "There is no asset library with an ID of " + quoted(name)};
    String error;
    std::optional<platform::AssetManifest> manifest = platform::AssetManifest::fromFile(path, error);
    if (!manifest) return {nullptr, "Cannot parse asset manifest for library " + quoted(name)};
    // The manifest takes the name it is registered under, whatever its file says.
    manifest->name = name;
    Ref<platform::AssetLibrary> lib = platform::AssetLibrary::fromManifest(*manifest, root, error);
    if (!lib) return {nullptr, "Cannot open library " + quoted(name)};
    // Registering dispatches the store's change event.
    platform::Assets::registerLibrary(name, lib);
    // The library is registered by now, so a later call returns at the first test.
    return {lib, {}};
}

// [SECTION] The loading screen

LoadingState::LoadingState(Ref<vexel::VxState> target_, Bool stopMusic_)
    : MusicBeatState(), target(std::move(target_)), stopMusic(stopMusic_) {}

LoadingState::~LoadingState() = default;

// Runs all loads before it returns, so the screen does not update until they are over.
void LoadingState::create() {
    platform::Mouse::setCursor(platform::MouseCursor::WAIT_ARROW);

    logo = makeRef<vexel::VxSprite>(-150, -100);
    logo->set_frames(Paths::getSparrowAtlas("logoBumpin"));
    logo->antialiasing = true;
    logo->animation->addByPrefix("bump", "logo bumpin", 24);
    logo->animation->play(String("bump"));
    logo->updateHitbox();
    add(logo);
    // The base screen's create is not run: this screen has no layout.

    const LibraryResult songs = initSongsManifest();
    if (!songs.library) {
        // Nothing to wait for but the intro: the target still opens, with whatever its
        // assets give.
        VX_TRACE("LoadingState", "create", songs.error);
    }
    callbacks = makeRef<MultiCallback>([this] { onLoad(); });
    // Added before the loads, because they fire their steps at once. While this step is open, the
    // set cannot complete in the middle of create.
    const MultiCallback::Callback introComplete = callbacks->add("introComplete");
    if (songs.library) {
        try {
            // The first missing library throws out of this block and skips the checks after it:
            // without "shared", the chapter's library is not tried.
            checkLoadSong(getSongPath());
            if (PlayHandOver::game.song && PlayHandOver::game.song->get_needsVoices())
                checkLoadSong(getVocalPath());
            checkLibrary("shared");
            if (PlayHandOver::game.storyWeek > 0)
                checkLibrary("week" + std::to_string(PlayHandOver::game.storyWeek));
            else
                checkLibrary("tutorial");
        } catch (const platform::Error& e) {
            // A missing library throws before its step is added, so no step stays open and the
            // timer still leads to onLoad.
            VX_TRACE("LoadingState", "create", e.what());
        }
    }
    if (Ref<vexel::VxCamera> cam = VxG::get_camera()) cam->fade(cam->bgColor, 0.5, true);
    _introTimer = makeRef<vexel::VxTimer>();
    // Half a second for the fade plus MIN_TIME: 0.5 + 1.0 = 1.5 seconds. The lambda holds the step
    // by value, as the local introComplete ends with create.
    _introTimer->start(0.5 + MIN_TIME, [introComplete](vexel::VxTimer*) { introComplete(); });
}

void LoadingState::update(Float elapsed) { MusicBeatState::update(elapsed); }

// Loads in place, so the step it adds has fired by the time it returns. A load that fails is
// traced and fires its step too, or onLoad would never run.
void LoadingState::checkLibrary(const String& name) {
    VX_TRACE("LoadingState", "checkLibrary", platform::Assets::hasLibrary(name) ? "true" : "false");
    if (platform::Assets::getLibrary(name)) return;
    // Must stay ahead of callbacks->add: a throw after it would leave a step that never fires.
    if (!platform::Assets::hasLibraryPath(name)) throw platform::Error("Missing library: " + name);
    const MultiCallback::Callback done = callbacks->add("library:" + name);
    if (!platform::Assets::loadLibrary(name))
        VX_TRACE("LoadingState", "checkLibrary", "The library " + name + " did not load");
    done();
}

// A sound already in the cache adds no step. Otherwise getSound is called for its loading alone,
// and its result is dropped.
void LoadingState::checkLoadSong(const String& identifier) {
    if (platform::Assets::cache().hasSound(identifier)) return;
    const MultiCallback::Callback done = callbacks->add("song:" + identifier);
    // A track that cannot be had leaves the song silent; the screen still goes on.
    platform::Assets::getSound(identifier);
    done();
}

// Normally reached from the intro timer, whose step is the last to fire. Unlike getNextState, it
// leaves the asset level as it is.
void LoadingState::onLoad() {
    if (stopMusic && VxG::sound && VxG::sound->music) VxG::sound->music->stop();
    VxG::switchState(target);
}

// Restores the cursor that create changed and stops the timer before the base class tears the
// screen down. checkLibrary and checkLoadSong add their steps to callbacks, so they must not be
// called after this.
void LoadingState::destroy() {
    platform::Mouse::setCursor(platform::MouseCursor::DEFAULT);
    if (Ref<vexel::VxTimer> t = std::move(_introTimer)) t->cancel();
    MusicBeatState::destroy();
    callbacks = nullptr;
}

// [SECTION] Members by name

const vexel::VxPropertyRegistry& LoadingState::staticProperties() {
    // Built once, on the first call; the language makes this initialisation thread-safe.
    static const vexel::VxPropertyRegistry r = [] {
        using C = LoadingState;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .object<vexel::VxState>(
                "target", [](C& c) { return c.target.get(); },
                [](C& c, vexel::VxState* s) { c.target = Ref<vexel::VxState>(s); })
            .field("stopMusic", &C::stopMusic)
            .object<vexel::VxSprite>("logo", [](C& c) { return c.logo.get(); })
            .method("onLoad", &C::onLoad)
            .method("checkLibrary", &C::checkLibrary)
            .method("checkLoadSong", &C::checkLoadSong)
            .staticMethod("getNextState",
                          [](vexel::VxState* t, std::optional<Bool> stop) {
                              // The flag may be omitted and then reads false, like the C++
                              // default. The raw pointer is wrapped in a Ref for the call.
                              return getNextState(Ref<vexel::VxState>(t), stop.value_or(false));
                          })
            .staticMethod("loadAndSwitchState",
                          [](vexel::VxState* t, std::optional<Bool> stop) {
                              loadAndSwitchState(Ref<vexel::VxState>(t), stop.value_or(false));
                          })
            .staticMethod("getSongPath", [] { return getSongPath(); })
            .staticMethod("getVocalPath", [] { return getVocalPath(); })
            .staticMethod("initSongsManifest", [] {
                const LibraryResult result = initSongsManifest();
                // Callers by name get no LibraryResult: success is true, and failure becomes an
                // exception with the same text.
                if (!result.library) throw platform::Error(result.error);
                return true;
            });
        return reg;
    }();
    return r;
}

}  // namespace game
