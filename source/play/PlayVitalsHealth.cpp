// The heart health: the row of ten hearts and its blinks, the one way the hearts change, the
// saturation heal, the shield's durability and blocks, and the death pose.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Ascii.h"
#include "platform/core/Num.h"
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/DeadCharacter.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/notes/Note.h"
#include "source/notes/NoteKind.h"
#include "source/play/HealthRules.h"
#include "source/play/PlayState.h"
#include "source/shell/Paths.h"
#include "vexel/VxG.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/math/VxRandom.h"
#include "vexel/system/frontEnds/SoundFrontEnd.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxTimer.h"

namespace game {

using vexel::VxG;
using vexel::VxSprite;
namespace num = platform::num;

namespace {

// The nine animations of a heart over its 9 by 9 sheet: empty, full and half, then the lit
// frames the blinks alternate with them. The frame lists are shared by every heart.
struct HeartAnimation {
    const char* name;
    // Frame numbers in the sheet. The blinks end on 0, 1 or 2, the resting looks of empty, full
    // and half, so a heart shows the right state after its blink with no further call.
    std::vector<Int> frames;
    // At 8 frames a second a six-frame blink lasts 0.75 s.
    Float fps;
    Bool looped;
};
const std::vector<HeartAnimation>& heartAnimations() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<HeartAnimation> list{
        {"empty normal", {0}, 30, true},
        {"full normal", {1}, 30, true},
        {"half normal", {2}, 30, true},
        {"empty light", {3, 0, 3, 0, 3, 0}, 8, false},
        {"full light", {4, 1, 4, 1, 4, 1}, 8, false},
        {"half light", {5, 2, 5, 2, 5, 2}, 8, false},
        {"half rem", {6, 2, 6, 2, 6, 2}, 8, false},
        {"full lose", {7, 0, 7, 0, 7, 0}, 8, false},
        {"half lose", {8, 0, 8, 0, 8, 0}, 8, false},
    };
    return list;
}

// Called after each loadGraphic, in generateTerravoxHealthBar and changeQZHeart, so that the names
// blinkOf returns can be played on the newly loaded sheet.
void addHeartAnimations(VxSprite& heart) {
    for (const HeartAnimation& a : heartAnimations()) heart.animation->add(a.name, a.frames, a.fps, a.looped);
}

using platform::ascii::lower;

// The animation of heart n after a change, by the first rule that holds.
const char* blinkOf(Int n, Int health, Int view) {
    // Health counts half hearts, two to a heart, so h is what is left for heart n: 0 or less is
    // empty, 1 half, 2 or more full. With health 7 and view 10, heart 2 has 3 and gets "full
    // light", heart 3 has 1 and gets "half rem".
    const Int h = health - 2 * n;
    // The same count for the hearts as they were before the loss. In that example heart 4 is empty
    // now but had 2, so it gets "full lose". A view of 0 means no loss is on display, and no
    // "lose" blink is chosen.
    const Int v = view - 2 * n;
    if (h == 1 && view > health) return "half rem";
    if (h == 1) return "half light";
    if (h >= 2) return "full light";
    if (v == 1) return "half lose";
    if (v >= 2) return "full lose";
    return "empty light";
}

}  // namespace

// [SECTION] The heart row

String PlayVitals::heartSheet(const String& style) const {
    // Both the first sheet and every later change of style come through here, so an effect cannot
    // switch a hard song back to the ordinary hearts.
    const Bool hard = ctx_.storyDifficulty == 2 || ctx_.storyDifficulty == 3 || ctx_.flow.traits().hardHearts;
    return Paths::getPath("images/hudTerravox/hearts/" + String(hard ? "hardcore/" : "") + style + ".png",
                          "IMAGE", "shared");
}

void PlayVitals::generateTerravoxHealthBar() {
    const String sheet = heartSheet("normal");
    // buildHeartRow must have run, for the resting height and the group. The row starts at the
    // left edge of the experience display.
    const Float left = display_->experienceLeft();
    for (Int n = 0; n < 10; ++n) {
        // One height is appended per heart, so a heart's ID is also its index in this list;
        // shakeHearts depends on that.
        terravoxHealthBarY.push_back(terravoxHealthBarYinit);
        auto heart = platform::makeRef<VxSprite>(0, terravoxHealthBarY[static_cast<size_t>(n)]);
        heart->loadGraphic(sheet, true, 9, 9);
        // A 9 pixel frame becomes 27 wide. updateHitbox brings the width up to date before it is
        // used as the step between hearts, so heart 9 stands 243 right of the first.
        heart->setGraphicSize(num::toInt(heart->width * 3));
        heart->updateHitbox();
        heart->antialiasing = false;
        heart->x = left + n * heart->width;
        addHeartAnimations(*heart);
        heart->updateHitbox();
        heart->scrollFactor->set(0, 0);
        heart->animation->play(String("full normal"));
        heart->ID = n;
        if (terravoxHealthBar) terravoxHealthBar->add(heart);
    }
}

// Swaps the sheet under every heart without cutting off a blink that is under way.
void PlayVitals::changeQZHeart(const String& style) {
    if (!terravoxHealthBar) return;
    const String sheet = heartSheet(style);
    for (const Ref<VxSprite>& heart : terravoxHealthBar->members) {
        if (!heart) continue;
        const vexel::VxAnimation* anim = heart->animation->get_curAnim();
        // Name and frame are copied before loadGraphic, because the old animation object is not to
        // be used once the graphic has been replaced.
        const std::optional<String> name = anim ? anim->name : std::nullopt;
        const Int frame = anim ? anim->curFrame : 0;
        heart->loadGraphic(sheet, true, 9, 9);
        // The width here is that of the unscaled frame just loaded. With a pixel zoom of 6 this
        // gives 9 * 6 * 0.5 = 27, the size the hearts were built with.
        heart->setGraphicSize(num::toInt(heart->width * ctx_.daPixelZoom * 0.5));
        heart->antialiasing = false;
        addHeartAnimations(*heart);
        heart->updateHitbox();
        heart->scrollFactor->set(0, 0);
        heart->animation->play(name);
        // Playing starts the animation at its beginning, so the saved frame is put back
        // afterwards.
        if (vexel::VxAnimation* now = heart->animation->get_curAnim()) now->set_curFrame(frame);
    }
}

// [SECTION] Changing the hearts

void PlayVitals::updateHealth(const platform::Dynamic& amountValue, const String& cause) {
    // A script's value that is no number becomes 0. The hearts keep their count, but the call
    // still goes through and makes them blink.
    updateHealth(platform::dynamicIsNumber(amountValue) ? platform::dynamicToFloat(amountValue) : 0, cause);
}

void PlayVitals::updateHealth(Float amount, const String& cause) {
    // A count that is not a finite number (a script's NaN) counts as none, like null.
    if (!std::isfinite(amount)) amount = 0;
    // Songs on the classic bar leave here, so callers may report every change without asking which
    // health is in use.
    if (!useTerravoxHealth) return;
    // On difficulty 3 a loss is doubled after its fraction is dropped: -1 becomes -2, and -1.5
    // also becomes -2. Poison and hits keep their amount.
    if (ctx_.storyDifficulty == 3 && amount < 0 && cause != "poison" && cause != "hit")
        amount = std::trunc(amount) * 2;
    // A gain past full is dropped whole.
    if (terravoxHealth + amount > 20) return;
    // Remembers the hearts from before the first loss of a series. Going from 10 to 9 and then to
    // 7 keeps 10 here, so the blinks show the whole loss. It must be taken before the subtraction
    // below.
    if (amount < 0 && missHealthView == 0) missHealthView = terravoxHealth;
    terravoxHealth = num::toInt32(terravoxHealth + amount);

    if (terravoxHealth > 0) {
        if (cause == "hit" || cause == "miss" || cause == "poison" || cause == "wither")
            ctx_.stage.damageCamAngle = 5;
        // Heals start at the third frame of the blink and so flash twice instead of three times.
        const Int from = cause == "regen" || cause == "saturation" ? 2 : 0;
        if (terravoxHealthBar) {
            for (const Ref<VxSprite>& heart : terravoxHealthBar->members)
                if (heart)
                    heart->animation->play(String(blinkOf(heart->ID, terravoxHealth, missHealthView)), true,
                                           false, from);
        }
        // The hold starts for losses that leave the player alive; the branch returns here, and
        // what follows handles death.
        if (amount < 0) startLossTimer();
        return;
    }
    // Lower case lets a cause match however it was written. A cause not listed leaves the earlier
    // reason standing.
    const String reason = lower(cause);
    if (reason == "hit")
        deathReason = Language::deathSlain;
    else if (reason == "wither")
        deathReason = Language::deathWither;
    else if (reason == "shoot")
        deathReason = Language::deathShot;
    else if (reason == "snowball")
        deathReason = Language::deathSnowball;
    else if (reason == "warden smack")
        deathReason = Language::deathCrushed;
}

void PlayVitals::startLossTimer() {
    // Each loss holds the display two seconds. When every timer of the pool runs, the one
    // due first is taken again: the display still ends two seconds after the last loss.
    vexel::VxTimer* chosen = nullptr;
    for (Ref<vexel::VxTimer>& t : lossTimers_) {
        if (!t) t = platform::makeRef<vexel::VxTimer>();
        if (t->finished || !t->get_inManager()) {
            chosen = t.get();
            break;
        }
        // Keeps the running timer with the least time left, in case the loop finds no free one.
        if (!chosen || t->get_timeLeft() < chosen->get_timeLeft()) chosen = t.get();
    }
    // Must be worked out before start, which makes the timer busy. A timer taken over while
    // running is already in the count and will fire once, so counting it again would leave the
    // number above zero and the old hearts on display.
    const Bool reused = !(chosen->finished || !chosen->get_inManager());
    if (!reused) ++missHealthTimersNum;
    chosen->start(2, [this](vexel::VxTimer*) {
        // The last timer to fire sets the view to 0, the value updateHealth and blinkOf read as no
        // loss on display.
        if (--missHealthTimersNum <= 0) {
            missHealthTimersNum = 0;
            missHealthView = 0;
        }
    });
}

void PlayVitals::updateSaturation() {
    ++saturation;
    static constexpr Int thresholds[] = {25, 100, 200};
    // Keeps the index within the three thresholds. Difficulties outside 0 to 2 get no heal from
    // saturation.
    if (ctx_.storyDifficulty < 0 || ctx_.storyDifficulty > 2) return;
    if (saturation < thresholds[ctx_.storyDifficulty]) return;
    // After 25, 100 or 200 calls, by difficulty, one half heart is given. The counter restarts
    // even when the hearts are full and updateHealth drops the gain.
    updateHealth(1, "saturation");
    saturation = 0;
}

// [SECTION] The shield

Float PlayVitals::set_durability(Float value) {
    // Tested first because every comparison with a NaN is false: it would slip past the break
    // below and be stored as the durability.
    if (std::isnan(value)) {
        VX_TRACE("PlayState", "set_durability", "not a number: the shield keeps its durability");
        return value;
    }
    // Clearing canUseObject2 makes the shield break once. The slot and its bar leave the screen,
    // but the objects stay, as blockArrow and Regen still read slot2.
    if (value <= 0 && canUseObject2) {
        if (VxG::sound) VxG::sound->play(Paths::sound("break", "shared"), 1);
        canUseObject2 = false;
        if (slot2) ctx_.screen.remove(slot2);
        if (grpDurabilityBar) ctx_.screen.remove(grpDurabilityBar);
        durability = 0;
    }
    // A broken shield ignores later values, so the gains from noteHit cannot bring it back;
    // durability stays 0.
    if (!canUseObject2) return value;
    durability = std::min<Float>(value, 1);
    if (barInnerSprite && barOuterSprite) {
        // A full shield shows no bar.
        barOuterSprite->set_visible(durability != 1);
        barInnerSprite->set_visible(durability != 1);
        // The sprite is one pixel wide, so its scale is its width in pixels: a durability of 0.25
        // over an inner bar of 40 gives 10.
        barOuterSprite->scale->x = barInnerSprite->width * durability;
        barOuterSprite->updateHitbox();
        // A band holds its low end, its high end and a colour, both ends included. The loop does
        // not stop at a match, so where two bands share an edge the later one wins; a value in no
        // band keeps the colour it had.
        for (const std::array<Float, 3>& band : durabilityColor)
            if (band[0] <= durability && durability <= band[1])
                barOuterSprite->set_color(vexel::VxColor(static_cast<uint32_t>(band[2])));
    }
    return durability;
}

Bool PlayVitals::block(Note* note) { return block(note, Conductor::songPosition); }

Bool PlayVitals::block(Note* note, Float at) {
    // Tested before the cost is taken, so the block that breaks the shield still counts as a
    // block. At 0.025 each, a full shield lasts about 40 blocks if nothing mends it.
    if (canUseObject2) {
        set_durability(durability - 0.025);
        if (ctx_.dad) {
            ctx_.dad->specialAnim = 1;
            ctx_.dad->playAnim("shoot", true);
        }
        if (VxG::sound) VxG::sound->play(Paths::soundRandom("blocking/block", 1, 5), 0.7);
        return true;
    }
    // Without a shield the shot is passed on to the miss handling, together with its time.
    misses_->unblocked(note, at);
    return false;
}

// [SECTION] The frame

void PlayVitals::resetDeathReason() { deathReason = Language::deathRegular; }

void PlayVitals::walkedOff() {
    // The row holds at most 20, so this empties it from any count. The reason is set separately
    // because updateHealth has no case for this cause and returns early on the classic bar.
    updateHealth(-20, "off-screen");
    deathReason = Language::deathLeft;
}

void PlayVitals::shakeHearts() {
    if (!terravoxHealthBar) return;
    for (const Ref<VxSprite>& heart : terravoxHealthBar->members) {
        if (!heart) continue;
        const size_t id = static_cast<size_t>(heart->ID);
        // The stored height is restored before any shaking, so the random offsets do not add up
        // from call to call. This is also how the regeneration wave reaches the sprites.
        if (heart->ID >= 0 && id < terravoxHealthBarY.size()) heart->y = terravoxHealthBarY[id];
        // From two full hearts downwards each heart jitters by up to 3 pixels on its own.
        if (terravoxHealth <= 4 && VxG::random) heart->y += VxG::random->int_(-3, 3);
    }
}

void PlayVitals::hideUnusedHearts() {
    if (!useTerravoxHealth && terravoxHealthBar) terravoxHealthBar->set_visible(false);
}

void PlayVitals::showHearts(Bool shown) {
    // On the classic bar the row stays hidden even when asked to show.
    if (terravoxHealthBar) terravoxHealthBar->set_visible(shown && useTerravoxHealth);
}

void PlayVitals::capHealth() {
    // With hearts in use the classic health is pinned at 2, so losses written to it by the methods
    // below do not build up.
    if (health > 2 || useTerravoxHealth) health = 2;
}

// [SECTION] The judge's results

Bool PlayVitals::blockArrow(Note* note, Float at) {
    // The selector moves to the shield just for an arrow that was stopped; otherwise it stays and
    // the caller learns of it through false.
    if (!block(note, at)) return false;
    if (slotSelect && slot2) slotSelect->x = slot2->x - 12;
    return true;
}

void PlayVitals::selectFirstSlot() {
    if (slotSelect && slot1) slotSelect->x = slot1->x - 12;
}

void PlayVitals::noteHit(Int type, Bool sustain) {
    // Notes that are neither arrows nor sustains mend the shield by 0.035, somewhat more than one
    // block costs. Going through set_durability applies the cap of 1 and redraws the bar.
    if (!NoteKind::isArrow(type) && !sustain) set_durability(durability + 0.035);
    health += HealthRules::typeGain(type);
}

void PlayVitals::ratingHealth(Rating rating, Int type, Bool entityRatings) {
    // A harmful note rated above "shit" starts its effect instead of the rating's health.
    if (NoteKind::isHarmful(type) &&
        (rating == Rating::SICK || rating == Rating::GOOD || rating == Rating::BAD))
        type == NoteKind::POISON ? PoisonDrain() : WitherDrain();
    else
        health += HealthRules::ratingChange(rating, health, entityRatings, canTakeDamage);
}

void PlayVitals::opponentDrain(Int difficulty, const String& opponent) {
    // The rule returns the new total, not a change, so it is assigned where the other rules are
    // added.
    health = HealthRules::afterOpponentNote(health, difficulty, opponent);
}

// The two amounts have opposite signs: classic is a positive loss to subtract, halfHearts is added
// and so must be negative to hurt. The damage flag guards just the first.
void PlayVitals::hurt(Float classic, Float halfHearts, const char* cause) {
    if (canTakeDamage) health -= classic;
    updateHealth(halfHearts, cause);
}

void PlayVitals::blameDeath(const String& reason) {
    // Names the reason just when the classic health has run out, so a blow the player survives
    // leaves it alone.
    if (health <= 0) deathReason = reason;
}

// [SECTION] The death pose

void PlayVitals::getDeathAnimation() {
    if (!ctx_.boyfriend) return;
    // The pose takes the player's place by default; the cave below may move it again.
    if (ctx_.bfDead) ctx_.bfDead->setPosition(ctx_.boyfriend->x, ctx_.boyfriend->y);
    const Ref<vexel::VxPoint> m = ctx_.boyfriend->getMidpoint();
    // The coordinates are copied before put gives the point back to its pool, after which it may
    // be reused.
    const Float mx = m->x, my = m->y;
    m->put();
    const Float dx = ctx_.stage.bfnoteMovementXoffset, dy = ctx_.stage.bfnoteMovementYoffset;
    auto follow = [this](Float x, Float y) {
        if (ctx_.stage.camFollow()) ctx_.stage.camFollow()->setPosition(x, y);
    };
    // The stage may have changed since the song began (the fortress events).
    const StageKind stage = PlayStage::kindOf(ctx_.curStage);
    if (stage == StageKind::BASTION || stage == StageKind::PORTAL || stage == StageKind::RAID) {
        // The camera aims left of and above the player's middle, shifted by the current note
        // offset. The bastion shares this aim but keeps its zoom.
        follow(mx - 250 + dx, my - 135 + dy);
        if (stage != StageKind::BASTION) ctx_.screen.set_defaultCamZoom(1.6);
    } else if (stage == StageKind::CAVE) {
        if (ctx_.stage.canTween()) ctx_.stage.defaultCamAngle = 4;
        // The zoom is set before follow, whose height depends on it: above 0.5 the camera aims 300
        // over the middle, otherwise 540.
        ctx_.screen.set_defaultCamZoom(ctx_.stage.bfCamZoom);
        follow(mx - 560 + dx, my - (ctx_.screen.get_defaultCamZoom() > 0.5 ? 300 : 540) + dy);
        if (ctx_.bfDead && ctx_.stage.scenery().trevvin)
            ctx_.bfDead->setPosition(ctx_.stage.scenery().trevvin->x, ctx_.stage.scenery().trevvin->y);
        // The suffix set here is used by playAnim below: against "skelly" the pose plays
        // "dead-ALT", against anyone else in the cave plain "dead".
        ctx_.boyfriend->altDanceAnim = ctx_.dad && ctx_.dad->curCharacter == "skelly" ? "-ALT" : "";
    } else if (stage == StageKind::DEEP_DARK) {
        follow(mx - 250 + dx, my - 115 + dy);
        ctx_.screen.set_defaultCamZoom(2.2);
    } else if (stage == StageKind::NETHER) {
        // Without camZooming the view ignores the note offset and leaves the zoom alone.
        if (ctx_.stage.camZooming) {
            follow(mx - 250 + dx, my - 220 + dy);
            ctx_.screen.set_defaultCamZoom(ctx_.stage.bfCamZoom);
        } else {
            follow(mx - 250, my - 220);
        }
    } else if (stage == StageKind::NETHER2) {
        follow(mx - ctx_.stage.bfCamPosX + dx, my - 640 + dy);
        ctx_.screen.set_defaultCamZoom(ctx_.stage.bfCamZoom);
    } else if (stage == StageKind::PIGO) {
        // The close view covers beats 120 to 183 and 224 to 283, ends included. A death on beat
        // 150 aims 100 left at zoom 1.7; one on beat 200 aims 250 left at 1.3.
        const Bool close = (ctx_.screen.curBeat >= 120 && ctx_.screen.curBeat <= 183) ||
                           (ctx_.screen.curBeat >= 224 && ctx_.screen.curBeat <= 283);
        follow(close ? mx - 100 : mx - 250, my - 115);
        ctx_.screen.set_defaultCamZoom(close ? 1.7 : 1.3);
    }
    // Comes after the stage branches, since the cave may have changed both the pose's position and
    // the suffix.
    if (ctx_.bfDead) {
        ctx_.bfDead->set_visible(true);
        ctx_.bfDead->playAnim("dead" + ctx_.boyfriend->altDanceAnim);
    }
    // The player is hidden even when there is no separate pose to show.
    ctx_.boyfriend->set_visible(false);
}

}  // namespace game
