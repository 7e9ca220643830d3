// The game-over test, the reset key and the mashing kick, and the screens they open.
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/menus/MenuScreens.h"
#include "source/play/PlayReport.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSubState.h"
#include "vexel/input/VxInputState.h"
#include "vexel/input/keyboard/VxKey.h"
#include "vexel/input/keyboard/VxKeyboard.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxSound.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"

namespace game {

using vexel::VxG;
using vexel::VxKey;

namespace {

// Decides whether the player has lost and opens the screen that follows. checkDeathResetAndKick
// runs three tests in order: health, the reset key and the mashing count. The first two go through
// runDeathSequence, which silences the song, hides the HUD and ends in openGameOver; the third
// freezes play itself and ends in openKickScreen. Both openers use a screen factory held by
// PlayState when one is set and otherwise switch to the free-play menu. Health, permissions and
// the death reason are shared through ctx_.vitals.
Bool justPressed(Int code) {
    return VxG::keys && VxG::keys->checkStatus(code, vexel::VxInputState::JUST_PRESSED);
}

}  // namespace

void SongFlow::checkDeathResetAndKick() {
    // Either meter can end the song: health at 0 or less, or terravoxHealth below 1, so 0.5 there
    // already counts as death. canOpenDeath can hold both back.
    if ((ctx_.vitals.health <= 0 || ctx_.vitals.terravoxHealth < 1) && ctx_.vitals.canOpenDeath) {
        if (PlayReport* r = PlayReport::active()) r->death("health");
        runDeathSequence(false);
    }
    if (SaveValue::flag("resetButton") && justPressed(VxKey::R) && ctx_.vitals.canDieFromResetButton) {
        // A permitted reset still needs canTakeDamage; without it the key just shows a line of
        // text that fades over two seconds, and play goes on.
        if (ctx_.vitals.canTakeDamage) {
            VX_TRACE("PlayState", "update", "/kill @s");
            if (PlayReport* r = PlayReport::active()) r->death("reset");
            runDeathSequence(true);
        } else {
            VX_TRACE("PlayState", "update", "no /kill here");
            auto refusal = platform::makeRef<vexel::VxText>(0, 0, VxG::width, Language::cantDie, 20);
            refusal->setFormat(Language::fontPath(), 20, vexel::VxColor(0xFFFFFFFFu), String("center"),
                               vexel::VxTextBorderStyle::SHADOW, vexel::VxColor(0xFF3F3F3Fu));
            refusal->set_borderSize(2);
            refusal->set_borderQuality(0);
            refusal->antialiasing = false;
            refusal->set_cameras(platform::makeRef<vexel::VxCameraList>(
                std::initializer_list<Ref<vexel::VxCamera>>{ctx_.stage.camHUD()}));
            refusal->scrollFactor->set(0, 0);
            refusal->updateHitbox();
            // The size comes from the hitbox updated before the 1.5 scale is set, so the centring
            // works on the unscaled text, which is then moved 170 below the middle.
            refusal->x = (VxG::width - refusal->width) / 2;
            refusal->y = (VxG::height - refusal->height) / 2;
            refusal->y += 170;
            refusal->scale->set(1.5, 1.5);
            ctx_.screen.add(refusal);
            vexel::VxTweenOptions options;
            options.ease = vexel::VxEase::cubeInOut;
            // The lambda's own reference keeps the text alive until the fade has ended.
            options.onComplete = [refusal](vexel::VxTween*) { refusal->destroy(); };
            vexel::VxTween::tween(refusal, {{"alpha", 0}}, 2, &options);
        }
    }
    if (ctx_.judge.mashViolations() >= 13 && ctx_.vitals.canTakeDamage) {
        if (ctx_.stage.canChangeDefaultZoom) ctx_.screen.set_defaultCamZoom(0.6);
        if (ctx_.boyfriend) ctx_.boyfriend->stunned = true;
        ctx_.screen.persistentUpdate = false;
        // A kick turns persistentDraw off, where runDeathSequence turns it on.
        ctx_.screen.persistentDraw = false;
        paused = true;
        ctx_.vitals.activeTimers(false);
        VX_TRACE("PlayState", "update", "KICK");
        if (vocals) vocals->stop();
        if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();
        if (PlayReport* r = PlayReport::active()) r->death("kick");
        openKickScreen();
        PlayState::changePresence(
            "Kicked for spamming",
            PlayState::getSongPlaying(curSongLower_) + " | " + detailsText + " | " + storyDifficultyText,
            iconRPC);
    }
}

// The flag tells the two callers apart. True, for the reset key, also stops the timers and, when
// there is a boyfriend, sets the reset's death reason; false leaves deathReason as it stands. The
// reason has to be in place before openGameOver, which hands it to the death screen.
void SongFlow::runDeathSequence(Bool reset) {
    if (ctx_.boyfriend) {
        ctx_.boyfriend->stunned = true;
        if (reset) ctx_.vitals.deathReason = Language::deathReset;
        ctx_.boyfriend->playAnim("singDOWNmiss", true, false, 3);
    }
    if (ctx_.stage.camHUD()) ctx_.stage.camHUD()->set_visible(false);
    ctx_.screen.persistentUpdate = false;
    ctx_.screen.persistentDraw = true;
    paused = true;
    if (reset) ctx_.vitals.activeTimers(false);
    if (vocals) vocals->stop();
    if (VxG::sound && VxG::sound->music) VxG::sound->music->stop();
    ctx_.vitals.getDeathAnimation();
    if (PlayStage::kindOf(ctx_.curStage) == StageKind::RAID && ctx_.stage.scenery().raidfg)
        ctx_.stage.scenery().raidfg->set_visible(false);
    openGameOver();
    PlayState::changePresence(
        "Game Over",
        PlayState::getSongPlaying(curSongLower_) + " | " + detailsText + " | " + storyDifficultyText,
        iconRPC);
}

// Leaves x and y untouched when there is no boyfriend, so the caller must set them first;
// openGameOver starts from 0, 0. The point is read before put() gives it up.
void SongFlow::playerOnScreen(Float& x, Float& y) const {
    if (!ctx_.boyfriend) return;
    Ref<vexel::VxPoint> at = ctx_.boyfriend->getScreenPosition();
    x = at->x;
    y = at->y;
    at->put();
}

void SongFlow::openGameOver() {
    Float x = 0, y = 0;
    playerOnScreen(x, y);
    if (PlayState::deathScreen) {
        ctx_.screen.openSubState(
            PlayState::deathScreen(x, y, ctx_.judge.score().songScoreDef, ctx_.vitals.deathReason));
        return;
    }
    VX_TRACE("PlayState", "openGameOver",
             "no game-over screen yet; back to the menu, the score is not saved");
    VxG::switchState(MenuScreens::freeplay());
}

void SongFlow::openKickScreen() {
    if (PlayState::spammingScreen) {
        ctx_.screen.openSubState(PlayState::spammingScreen());
        return;
    }
    VX_TRACE("PlayState", "openKickScreen", "no kick screen yet; back to the menu, the score is not saved");
    VxG::switchState(MenuScreens::freeplay());
}

}  // namespace game
