#pragma once

#include "platform/assets/AssetLibrary.h"
#include "platform/core/RefCounted.h"
#include "source/shell/MultiCallback.h"
#include "source/states/MusicBeatState.h"
#include "vexel/VxSprite.h"
#include "vexel/VxState.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Bool;
using platform::String;

// The level switch every song start goes through (getNextState), and a loading screen
// that shows a bumping logo while it makes sure the song's tracks and the chapter's
// libraries are loaded, then switches to its target. Song starts use the switch alone; the
// screen is kept for callers that want it.
class LoadingState : public MusicBeatState {
    VX_CLASS_NAME(LoadingState, "LoadingState");
    VX_PROPERTIES(LoadingState)
public:
    // The shortest time the screen stays up after its fade-in, in seconds.
    static constexpr Float MIN_TIME = 1.0;

    // The songs library, or why it could not be had. Libraries load at once here, so the
    // answer is ready when initSongsManifest returns.
    struct LibraryResult {
        Ref<platform::AssetLibrary> library;
        String error;
    };

    // Sets the asset level to "week" + the hand-over's chapter, stops the music when
    // asked, and returns the target to switch to.
    static Ref<vexel::VxState> getNextState(Ref<vexel::VxState> target, Bool stopMusic = false);
    // VxG::switchState(getNextState(target, stopMusic)).
    static void loadAndSwitchState(Ref<vexel::VxState> target, Bool stopMusic = false);
    // The song's tracks, as Paths::inst and Paths::voices name them.
    static String getSongPath();
    static String getVocalPath();
    // The "songs" library: the registered one, else loaded from its manifest path, else
    // from the manifest file "songs".
    static LibraryResult initSongsManifest();

    explicit LoadingState(Ref<vexel::VxState> target, Bool stopMusic = false);
    ~LoadingState() override;

    Ref<vexel::VxState> target;
    Bool stopMusic = false;
    // One step per pending load; calls onLoad when all have fired. Null until the songs
    // library is ready and again after destroy.
    Ref<MultiCallback> callbacks;
    Ref<vexel::VxSprite> logo;

    void create() override;
    void update(Float elapsed) override;
    void destroy() override;

    void onLoad();
    // Each registers one pending step unless the library or sound is there already. A
    // library that is neither loaded nor has a manifest path raises "Missing library: "
    // + name.
    void checkLibrary(const String& name);
    void checkLoadSong(const String& identifier);

private:
    // Cancelled with the screen, so it never calls into a screen that is gone.
    Ref<vexel::VxTimer> _introTimer;
};

}  // namespace game
