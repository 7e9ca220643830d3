// The countdown before the song: the receptors, the hearts and the timers first, then one
// tick a beat with its dances, picture and sound.
#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Num.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/Conductor.h"
#include "source/data/SaveValue.h"
#include "source/modchart/ModchartHooks.h"
#include "source/notes/StrumNote.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxGame.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;
namespace num = platform::num;

namespace {

// One tick of the countdown: the dances of the tick (the song events'), the picture and the sound.
void countdownTick(PlayContext& ctx, const std::function<void(Int)>& dances, Int n) {
    // The script hook runs before the dances, and both run on all five ticks, including those that
    // have no picture or sound.
    ModchartHooks::countdownTick(ctx, n);
    if (dances) dances(n);

    static const char* const keys[] = {"default", "school", "portal",    "cave",  "bastion",
                                       "raid",    "nether", "deep-dark", "onward"};
    // The stage changes only the sound names: on "cave" the first tick plays "intro3-pixel", while
    // the pictures are the same on every stage.
    const Bool pixel = std::find(std::begin(keys), std::end(keys), ctx.curStage) != std::end(keys);
    const String suffix = pixel ? "-pixel" : "";
    // Both tables are indexed by the tick, so n must stay within 0 to 4, and a null entry means
    // nothing is shown or played. Tick 0 has a sound but no picture, and tick 4 has neither.
    static const char* const images[] = {nullptr, "ready", "set", "go", nullptr};
    static const char* const sounds[] = {"intro3", "intro1", "intro2", "introGo", nullptr};
    if (images[n]) {
        auto picture = platform::makeRef<VxSprite>();
        picture->loadGraphic(Paths::image(images[n]));
        picture->scrollFactor->set(0, 0);
        picture->setGraphicSize(num::toInt(picture->width * 0.8));
        picture->set_cameras(platform::makeRef<vexel::VxCameraList>(
            std::initializer_list<Ref<vexel::VxCamera>>{ctx.stage.camOther()}));
        picture->screenCenter();
        ctx.screen.add(picture);
        picture->y += 100;
        vexel::VxTweenOptions options;
        options.ease = vexel::VxEase::cubeInOut;
        // The callback holds a reference to the picture, which keeps it alive until the fade is
        // over and it can be destroyed.
        options.onComplete = [picture](vexel::VxTween*) { picture->destroy(); };
        // The target y is the picture's present y, after the shift by 100, so it stays in place
        // and only fades, over one beat.
        vexel::VxTween::tween(picture, {{"y", picture->y}, {"alpha", 0}}, Conductor::crochet / 1000,
                              &options);
    }
    if (sounds[n]) VxG::sound->play(Paths::sound(String(sounds[n]) + suffix), 0.6);
}

}  // namespace

void SongFlow::startCountdown() {
    inCutscene = false;
    if (countdownStarts) countdownStarts();
    ModchartHooks::countdownStarted(ctx_);

    talking = false;
    startedCountdown = true;
    Conductor::seek(0);
    startTimer = platform::makeRef<vexel::VxTimer>();
    if (skipCountDown) {
        startTimer->start(0.001, [this](vexel::VxTimer*) { startSong(); });
    } else {
        // With 500 ms beats the clock starts at -2500 and the ticks fall near -2000, -1500, -1000,
        // -500 and 0, so the last one meets the start of the song in updateSongClock.
        Conductor::seek(-5 * Conductor::crochet);
        // The count is shared by all copies of the callback and outlives this call.
        auto counter = std::make_shared<Int>(0);
        startTimer->start(
            Conductor::crochet / 1000,
            [this, counter](vexel::VxTimer*) { countdownTick(ctx_, countdownDances_, (*counter)++); }, 5);
    }
    // Comes last because openPauseMenu refuses until startedCountdown is set, and pauseOpened can
    // only freeze a startTimer that already exists.
    if (VxG::game && VxG::game->get_lostFocus() && !SaveValue::flag("SpectatorMode") && !ctx_.botPlay)
        openPauseMenu();
}

}  // namespace game
