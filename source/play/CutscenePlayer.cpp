/*
 * Builds a video cutscene by wiring a CutsceneHandler, a video sprite and the callbacks of the
 * play screen together. One shared record, Running, ties them: the runner's finish callback owns
 * it, while the other closures that use the record hold weak pointers and do nothing once it is
 * gone. playCutsceneOf makes the notice, runner and video before it wires them, then schedules the
 * chat lines and loads the file last. The clock stands still until the starter stored in
 * syncCutsene sets video and clock to 0 together, which keeps the chat times in step with the
 * picture. However the runner ends, finish cleans up and moves on to the countdown or the song's
 * end.
 */
#include "source/play/CutscenePlayer.h"

#include <string_view>

#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/data/Language.h"
#include "source/play/CutsceneHandler.h"
#include "source/play/StageScenery.h"
#include "source/shell/Paths.h"
#include "source/shell/ShadowText.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace game {

namespace {

using vexel::VxG;

// [SECTION] The table

// Frames of 24 per second of the "intro" video at which its chat lines come.
constexpr Int INTRO_FRAMES[] = {627,  654,  763,  1017, 1042, 1124, 1131, 1146, 1151, 1169, 1209, 1278,
                                1404, 1427, 1461, 1491, 1527, 1573, 1614, 1633, 1667, 1692, 1823, 1845,
                                1905, 2001, 2068, 2103, 2203, 2238, 2261, 2305, 2358, 2381, 2423, 2439,
                                2452, 2487, 2547, 2583, 2612, 2629, 2676, 2745, 2815, 2838};
// Also frames at 24 per second: 24 is 1 s and 936 is 39 s, so the fades below, at about 41.17 s,
// come after the last line.
constexpr Int OUTRO_FRAMES[] = {24, 164, 343, 593, 734, 773, 936};
constexpr Float OUTRO_FADES_AT = 988.0 / 24;
constexpr Float DEEPDARK_TIMES[] = {8.58, 10.52, 12.44, 14.08, 16.12, 18.8, 19.6, 28.12, 30.68, 31.8};
// Added to the last three deepdark times (index 7 and up) in the rare variant, so 28.12 becomes
// 27.64.
constexpr Float RARE_SHIFT = -0.48;
constexpr Float RARE_LINE_AT = 22.72;
constexpr Int RARE_LINE = 26;

// Centred on the screen by the size the hitbox had before the 1.5 scale.
void centre(vexel::VxText& t) {
    t.x = (VxG::width - t.width) * 0.5;
    t.y = (VxG::height - t.height) * 0.5;
}

Ref<vexel::VxText> notice(const String& text, const Ref<vexel::VxCamera>& camMenu) {
    auto t = platform::makeRef<vexel::VxText>(0, 0, VxG::width, text, 20);
    shadowText(*t, 20, 2, "center");
    t->antialiasing = false;
    if (camMenu) t->set_cameras(vexel::VxCameraList::of(camMenu));
    t->scrollFactor->set(0, 0);
    t->updateHitbox();
    return t;
}

// The state the closures of one cutscene share.
struct Running {
    // A copy, so its functions and camera handles stay usable after playCutsceneOf returns; the
    // raw pointers in it still point into the play screen.
    CutscenePlayer::Context ctx;
    // The runner owns this record (through its finish callback): valid while the record
    // lives, null once the cutscene has finished.
    CutsceneHandler* runner = nullptr;
    Ref<vexel::VxVideoSprite> video;
    Ref<vexel::VxText> pauseNotice;
    Bool endsSong = false;
};

// Takes the next line of the song's chat and prints it.
void chatEvent(const Running& r) {
    const CutscenePlayer::Context& c = r.ctx;
    String line;
    if (c.dialogueChat && c.dialogueCount) {
        // The count goes up even when the index is out of range, in which case an empty line is
        // sent. Later events so keep their own places in the chat.
        const Int at = *c.dialogueCount;
        if (at >= 0 && size_t(at) < c.dialogueChat->size()) line = (*c.dialogueChat)[size_t(at)];
        ++*c.dialogueCount;
    }
    if (c.addChatMessage) c.addChatMessage(line);
}

// Runs as the runner's finish callback, so once per cutscene. The video and notice go first and
// the song flow moves on near the end, when the chat fades are complete and the camera tweens
// cancelled.
void finish(const std::shared_ptr<Running>& r) {
    const CutscenePlayer::Context& c = r->ctx;
    if (r->video) {
        r->video->stop();
        if (c.remove) c.remove(r->video.get());
    }
    if (r->pauseNotice) {
        if (c.remove) c.remove(r->pauseNotice.get());
        r->pauseNotice->destroy();
    }
    if (const Ref<vexel::VxCamera> camera = VxG::get_camera()) vexel::VxTween::cancelTweensOf(camera);
    // Set for closing cutscenes as well as opening ones.
    if (c.seenCutscene) *c.seenCutscene = true;
    if (c.completeChatFades) c.completeChatFades();
    if (r->endsSong) {
        if (c.endSong) c.endSong();
    } else {
        if (c.camHUD) c.camHUD->visible = true;
        if (c.startCountdown) c.startCountdown();
    }
    // The record can outlive this call, since the finish closure still holds it. Clearing the
    // pointer makes a late video opening or clock start return early.
    r->runner = nullptr;
}

// [SECTION] The steps of a cutscene's start

void addPauseNotice(Running& r) {
    r.pauseNotice = notice(Language::cutsceneResume, r.ctx.camMenu);
    // The hitbox is not updated after this, so centre still works with the unscaled size.
    r.pauseNotice->scale->set(1.5, 1.5);
    r.pauseNotice->set_alpha(0);
    centre(*r.pauseNotice);
    if (r.ctx.add) r.ctx.add(r.pauseNotice);
}

// The skip notice: shown when the video opens, faded out after a second.
void showSkipNotice(const Running& live) {
    // A fresh notice is made on every call, so repeated key presses can leave several fading at
    // once, each with its own tween and closure.
    Ref<vexel::VxText> skip = notice(Language::cutsceneInfo, live.ctx.camMenu);
    centre(*skip);
    skip->y += 270;
    skip->scale->set(1.5, 1.5);
    skip->set_alpha(1);
    if (live.ctx.add) live.ctx.add(skip);
    vexel::VxTweenOptions fade;
    fade.ease = vexel::VxEase::cubeInOut;
    fade.startDelay = 1;
    // The notice may outlive the cutscene: the closure keeps what it needs itself.
    fade.onComplete = [remove = live.ctx.remove, skip](vexel::VxTween*) {
        if (remove) remove(skip.get());
        skip->destroy();
    };
    // With the delay of 1 s and this length of 2 s, the notice is removed about 3 s after it
    // appears.
    vexel::VxTween::tween(skip, {{"alpha", 0}}, 2, &fade);
}

Ref<CutsceneHandler> makeRunner(const std::shared_ptr<Running>& r) {
    Ref<CutsceneHandler> handle = CutsceneHandler::create();
    // A bare pointer, because the runner will own the record; a counted handle here would form a
    // cycle and neither would be freed.
    r->runner = handle.get();
    // The clock waits for the starter made in wirePlayback, though resume sets it going too.
    handle->timerActive = false;
    handle->endTime = CutscenePlayer::FALLBACK_END;
    std::weak_ptr<Running> weak = r;
    // Called by the runner for a key other than ENTER and SPACE, and by the opening handler in
    // wirePlayback.
    handle->skipMessage = [weak] {
        if (auto live = weak.lock()) showSkipNotice(*live);
    };
    return handle;
}

// The video, full screen on the overlay camera, muted until it opens.
void addVideo(Running& r) {
    r.video = platform::makeRef<vexel::VxVideoSprite>(0, 0);
    vexel::VxVideoSprite& video = *r.video;
    if (r.ctx.camOther) video.set_cameras(vexel::VxCameraList::of(r.ctx.camOther));
    video.makeGraphic(VxG::width, VxG::height, StageScenery::VIDEO_FILL);
    video.updateHitbox();
    video.x = 1 - VxG::width * 0.5;
    video.y = 1 - VxG::height * 0.5;
    // The volume and intendedVolume are changed as a pair, here and again when the video opens.
    video.set_volume(0);
    video.intendedVolume = 0;
    if (r.ctx.add) r.ctx.add(r.video);
}

// Pause and resume, each opening of the video, and the clock starter.
void wirePlayback(const std::shared_ptr<Running>& r, CutsceneHandler& runner) {
    // The video belongs to the record, so a strong pointer in its opening handler would keep both
    // alive for good.
    std::weak_ptr<Running> weak = r;
    runner.onPause = [weak] {
        if (auto live = weak.lock()) {
            live->pauseNotice->set_alpha(1);
            live->video->pause();
        }
    };
    runner.onResume = [weak] {
        if (auto live = weak.lock()) {
            live->pauseNotice->set_alpha(0);
            live->video->resume();
        }
    };
    r->video->onOpening.add([weak] {
        auto live = weak.lock();
        if (!live || !live->runner) return;
        const Float length = live->video->get_length();
        // Presence takes the length in milliseconds, while the runner's clock counts seconds.
        if (live->ctx.publishPresence) live->ctx.publishPresence(length);
        live->video->set_volume(1);
        live->video->intendedVolume = 1.0;
        if (live->runner->skipMessage) live->runner->skipMessage();
        VX_TRACE("CutscenePlayer", "playCutsceneOf",
                 "video length " + platform::num::toString(length) + " ms");
        // Replaces the fallback end with the real length plus half a second: 60000 ms gives 60.5
        // s.
        live->runner->endTime = (length + 500) / 1000;
    });
    if (r->ctx.syncCutsene)
        *r->ctx.syncCutsene = [weak] {
            auto live = weak.lock();
            if (!live || !live->runner) return;
            live->video->set_time(0);
            // The clock would otherwise keep its initial 0.05 s, or whatever it had reached, and
            // run ahead of the rewound video.
            live->runner->cutsceneTime = 0;
            live->runner->timerActive = true;
        };
}

// The table entry of the cutscene: its set-up, chat lines and fades. Returns whether the rare
// variant was drawn.
Bool scheduleEntry(const std::shared_ptr<Running>& r, CutsceneHandler& runner, const String& name) {
    const CutscenePlayer::Context& ctx = r->ctx;
    std::weak_ptr<Running> weak = r;
    Bool rare = false;
    if (name == "bastion-outro") {
        if (ctx.dialogueCount) *ctx.dialogueCount = 16;
    } else if (name == "deepdark") {
        // The draw is made here once and returned, because the chat times and the video file must
        // agree on the variant.
        rare = VxG::random && VxG::random->float_(0, 100) < CutscenePlayer::RARE_CHANCE;
    } else if (name == "intro") {
        if (ctx.blackStuff) ctx.blackStuff->set_alpha(1);
        if (ctx.camHUD) ctx.camHUD->set_alpha(0);
    }
    // Skipping with ENTER also runs these events, in time order, so the count ends where it would
    // after a full viewing.
    for (Float t : CutscenePlayer::chatTimes(name, rare))
        runner.timer(t, [weak] {
            if (auto live = weak.lock()) chatEvent(*live);
        });
    if (name == "bastion-outro")
        runner.timer(OUTRO_FADES_AT, [weak] {
            if (auto live = weak.lock(); live && live->ctx.completeChatFades) live->ctx.completeChatFades();
        });
    if (rare) {
        runner.timer(RARE_LINE_AT, [weak] {
            auto live = weak.lock();
            if (!live) return;
            const CutscenePlayer::Context& lc = live->ctx;
            // A fixed line, outside the running count; empty when the song has no such line.
            String line;
            if (lc.dialogueChat && size_t(RARE_LINE) < lc.dialogueChat->size())
                line = (*lc.dialogueChat)[size_t(RARE_LINE)];
            if (lc.addChatMessage) lc.addChatMessage(line);
        });
        VX_TRACE("CutscenePlayer", "playCutsceneOf", "LEGOOOOOOOOOOOOOO!!!!!!!!!!");
    }
    return rare;
}

void loadVideo(Running& r, const String& file) {
    if (file.empty()) return;
    const String id = Paths::getPath("videos/" + file + ".mp4", "BINARY", std::nullopt);
    // Without a lookup function, or with a file the pack lacks, nothing is loaded. The cutscene
    // still works and ends at the fallback time once its clock runs.
    const std::optional<String> path = r.ctx.videoFile ? r.ctx.videoFile(id) : std::nullopt;
    if (path)
        r.video->load(*path);
    else
        VX_TRACE("CutscenePlayer", "playCutsceneOf", "the video \"" + file + "\" is not in the asset pack");
}

}  // namespace

// The names here must match those in chatTimes and scheduleEntry, which compare the same strings
// separately.
String CutscenePlayer::videoOf(const String& name, Bool rare) {
    if (name == "bastion") return "post_fortress1";
    if (name == "bastion-outro") return "PELLOOX_outro";
    if (name == "deepdark") return rare ? "lego_pre_deepdark" : "pre_deepdark";
    if (name == "intro") return "PELLOOX_intro";
    if (name == "raid-outro") return "post_raid";
    return String();
}

// Frame numbers are divided by 24.0 rather than 24, since integer division would drop the
// fraction: frame 627 is 26.125 s. A name without lines gives an empty list.
std::vector<Float> CutscenePlayer::chatTimes(const String& name, Bool rare) {
    std::vector<Float> times;
    if (name == "bastion-outro") {
        for (Int f : OUTRO_FRAMES) times.push_back(f / 24.0);
    } else if (name == "deepdark") {
        for (size_t i = 0; i < std::size(DEEPDARK_TIMES); ++i)
            times.push_back(DEEPDARK_TIMES[i] + (i >= 7 && rare ? RARE_SHIFT : 0));
    } else if (name == "intro") {
        for (Int f : INTRO_FRAMES) times.push_back(f / 24.0);
    } else if (name == "raid-outro") {
        times.push_back(70.0 / 24);
    }
    return times;
}

Ref<CutsceneHandler> CutscenePlayer::playCutsceneOf(const Context& ctx, const String& name, Bool endsSong) {
    // An opening cutscene already seen goes straight to the countdown.
    if (!endsSong) {
        if (ctx.hasCutscene) *ctx.hasCutscene = true;
        if (ctx.seenCutscene && *ctx.seenCutscene) {
            if (ctx.startCountdown) ctx.startCountdown();
            return nullptr;
        }
    }
    // Until the finish callback is set below, this local is the one strong pointer to the record.
    auto r = std::make_shared<Running>();
    r->ctx = ctx;
    r->endsSong = endsSong;
    addPauseNotice(*r);
    if (ctx.camHUD) ctx.camHUD->visible = false;
    if (ctx.inCutscene) *ctx.inCutscene = true;

    Ref<CutsceneHandler> handle = makeRunner(r);
    CutsceneHandler& runner = *handle;
    addVideo(*r);
    // Needs both the runner and the video to exist, and comes before loadVideo so that the opening
    // handler is in place when the file opens.
    wirePlayback(r, runner);
    const Bool rare = scheduleEntry(r, runner, name);
    loadVideo(*r, videoOf(name, rare));

    // The runner holds the record through this closure until it goes.
    runner.finishCallback = [r] { finish(r); };
    // A closing cutscene's clock starts at once.
    if (endsSong && ctx.syncCutsene && *ctx.syncCutsene) (*ctx.syncCutsene)();
    return handle;
}

}  // namespace game
