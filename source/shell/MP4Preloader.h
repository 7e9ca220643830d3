#pragma once

#include <vector>

#include "platform/media/VideoPlayer.h"
#include "source/states/MusicBeatState.h"
#include "vexel/addons/display/VxBackdrop.h"
#include "vexel/text/VxText.h"
#include "vexel/util/VxTimer.h"

namespace game {

using platform::Bool;
using platform::String;

// Opens each cutscene video once, muted, before the first song, so the video layer has
// read them; then starts the play screen for the game's hand-over record. Done once a
// process: videoPreloaded stays true afterwards. A video that reports an error or its end,
// is missing, or does not report opening within VIDEO_TIMEOUT seconds counts as done.
class MP4Preloader : public MusicBeatState {
    VX_CLASS_NAME(MP4Preloader, "MP4Preloader");
    VX_PROPERTIES(MP4Preloader)
public:
    static inline Bool videoPreloaded = false;
    // Seconds of game time a video may take to report opening.
    static constexpr Float VIDEO_TIMEOUT = 5;

    explicit MP4Preloader(Ref<vexel::TransitionData> transIn = nullptr,
                          Ref<vexel::TransitionData> transOut = nullptr);
    ~MP4Preloader() override;

    std::vector<String> videosToPreload;
    Ref<vexel::VxText> loadingText;
    // Videos done so far.
    Int videoCount = 0;
    Ref<vexel::VxBackdrop> background;

    void create() override;
    void destroy() override;
    // Opens the video at index videoCount.
    void preload();

private:
    // The opening step of the current player; why is traced when the video did not open.
    void videoDone(const platform::VideoPlayer* player, const String& why);
    void showCount();

    Ref<platform::VideoPlayer> _player;
    Ref<vexel::VxTimer> _startTimer;
    Ref<vexel::VxTimer> _timeout;
};

}  // namespace game
