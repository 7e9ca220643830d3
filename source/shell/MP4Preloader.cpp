/*
 * Works through videosToPreload one at a time and then switches to the play screen. preload makes
 * a muted player; its callbacks, the timeout and a missing file all end in videoDone, which
 * disposes of the player, advances videoCount and calls preload again. _player also marks the
 * video in progress, and a report from another player is ignored. GameRoutes::makePlayScreen must
 * be set before the last video is done, as calling an empty std::function throws.
 */
#include "source/shell/MP4Preloader.h"

#include "platform/assets/Assets.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Language.h"
#include "source/shell/GameRoutes.h"
#include "source/shell/LoadingState.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxG.h"
#include "vexel/text/VxTextBorderStyle.h"
#include "vexel/util/VxPropertyRegistry.h"

namespace game {

using platform::makeRef;
using vexel::VxG;

MP4Preloader::MP4Preloader(Ref<vexel::TransitionData> transIn, Ref<vexel::TransitionData> transOut)
    : MusicBeatState(std::move(transIn), std::move(transOut)),
      videosToPreload{"PELLOOX_intro", "post_raid",      "lego_pre_deepdark", "pre_deepdark",
                      "the_fall",      "post_fortress1", "PELLOOX_outro"} {}

MP4Preloader::~MP4Preloader() = default;

void MP4Preloader::create() {
    background = makeRef<vexel::VxBackdrop>(Paths::image("bg_images/dirt"), 0, 0, true, true, 0, 0);
    background->scale->set(6, 6);
    background->set_color(vexel::VxColor(0xFF404040u));
    add(background);

    loadingText = makeRef<vexel::VxText>(0, 0, VxG::width, String("Preloading Videos..."), 32);
    loadingText->scrollFactor->set(0, 0);
    shadowText(*loadingText, 32, 3.2);
    loadingText->updateHitbox();
    loadingText->screenCenter();
    loadingText->set_y(loadingText->y - 20);
    // Replaces the first text with the counted one, "(0/7)" for the seven names set in the
    // constructor.
    showCount();
    add(loadingText);

    MusicBeatState::create();

    // The first video opens one second later, well after create has returned.
    _startTimer = makeRef<vexel::VxTimer>();
    _startTimer->start(1, [this](vexel::VxTimer*) { preload(); });
}

void MP4Preloader::showCount() {
    loadingText->set_text("Preloading Videos... (" + platform::num::toString(videoCount) + "/" +
                          platform::num::toString(Int(videosToPreload.size())) + ")");
}

void MP4Preloader::preload() {
    VX_TRACE("MP4Preloader", "preload", "starting vid cache");
    // Guards the index below, since preload can also be called by name after the last video.
    if (videoCount >= Int(videosToPreload.size())) return;
    const String key = videosToPreload[size_t(videoCount)];
    _player = platform::VideoPlayer::create();
    if (!_player) {
        // _player is null here, so nullptr passes the identity check in videoDone and the video is
        // counted.
        videoDone(nullptr, "no video player");
        return;
    }
    _player->set_volume(0);
    // Serves only as an identity for videoDone to compare. It is never dereferenced, so a late
    // callback may carry the pointer of a disposed player.
    const platform::VideoPlayer* player = _player.get();
    // The handlers are set before play, so a report made during that call is not lost.
    _player->onOpening = [this, player] { videoDone(player, String()); };
    _player->onError = [this, player] { videoDone(player, "it could not be played"); };
    _player->onEndReached = [this, player] { videoDone(player, "it ended before it opened"); };
    _timeout = makeRef<vexel::VxTimer>();
    _timeout->start(VIDEO_TIMEOUT,
                    [this, player](vexel::VxTimer*) { videoDone(player, "it did not open in time"); });
    // The asset store gives the file; an id never reaches the video layer.
    const std::optional<String> file = platform::Assets::getPath(Paths::video(key));
    // videoDone takes down the player and the timeout made above, so leaving early keeps nothing
    // running.
    if (!file) {
        videoDone(player, "it is not in the asset pack");
        return;
    }
    _player->play(*file, false);
    VX_TRACE("MP4Preloader", "preload", "finished vid cache");
}

void MP4Preloader::videoDone(const platform::VideoPlayer* player, const String& why) {
    // The first report wins. A player can report opening and later its end, and counting both
    // would skip a video.
    if (player != _player.get()) return;
    if (!why.empty())
        VX_TRACE("MP4Preloader", "preload",
                 "The video " + videosToPreload[size_t(videoCount)] + " counts as cached: " + why);
    // Timer and player leave their members before preload fills them for the next video. A
    // callback raised during dispose finds _player empty and is ignored.
    if (Ref<vexel::VxTimer> t = std::move(_timeout)) t->cancel();
    if (Ref<platform::VideoPlayer> p = std::move(_player)) {
        p->set_volume(0);
        p->dispose();
    }
    ++videoCount;
    showCount();
    // Videos that fail at once nest preload and videoDone one level deeper each; the length of the
    // list bounds the depth.
    if (videoCount < Int(videosToPreload.size())) {
        preload();
        return;
    }
    // getNextState stops the music, because of the true, and sets the asset level before the
    // switch.
    VxG::switchState(LoadingState::getNextState(GameRoutes::get().makePlayScreen(), true));
    // Records that the pass was made, even if some videos did not open.
    videoPreloaded = true;
}

// Stops both timers first, as their callbacks work on this screen and its player.
void MP4Preloader::destroy() {
    if (Ref<vexel::VxTimer> t = std::move(_startTimer)) t->cancel();
    if (Ref<vexel::VxTimer> t = std::move(_timeout)) t->cancel();
    if (Ref<platform::VideoPlayer> p = std::move(_player)) p->dispose();
    MusicBeatState::destroy();
}

const vexel::VxPropertyRegistry& MP4Preloader::staticProperties() {
    static const vexel::VxPropertyRegistry r = [] {
        using C = MP4Preloader;
        vexel::VxPropertyRegistry reg(vxClassName, &MusicBeatState::staticProperties(),
                                      &vexel::vxToParent<C, MusicBeatState>);
        // videoPreloaded has a setter here, so a caller by name can clear it again.
        vexel::VxPropertyRegistry::Builder<C>(reg)
            .staticProp(
                "videoPreloaded", [] { return videoPreloaded; }, [](Bool v) { videoPreloaded = v; })
            .list("videosToPreload", &C::videosToPreload)
            .object<vexel::VxText>("loadingText", [](C& c) { return c.loadingText.get(); })
            .field("videoCount", &C::videoCount)
            .method("preload", &C::preload);
        return reg;
    }();
    return r;
}

}  // namespace game
