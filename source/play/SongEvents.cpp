/*
 * Drives what the songs' events have in common: the singers' dances on countdown ticks and beats,
 * their hop, the runner's drift and the lookup of members by name. The shared state is one record
 * of flags, which scene() hands to the song blocks; they write it, and the dance, hop and runner
 * methods here read it to decide whether to act. On a beat the hop comes before the dances, and
 * the blocks run last. A flag changed by a block therefore affects the dances from the next beat
 * on. The runner's check and drift work as a pair, one moving him left and the other ending the
 * run once he is too far out.
 */
#include "source/play/SongEvents.h"

#include "source/play/SongSteps.h"

#include <cmath>
#include <string_view>

#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/characters/PotionParticle.h"
#include "source/data/Conductor.h"
#include "source/data/Language.h"
#include "source/notes/Note.h"
#include "source/play/AnimName.h"
#include "source/play/DialogueBox.h"
#include "source/play/FilterMap.h"
#include "source/play/PlayFacade.h"
#include "source/play/PlayState.h"
#include "vexel/VxCamera.h"
#include "vexel/VxObject.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/graphics/tile/VxGraphicsShader.h"
#include "vexel/group/VxTypedGroup.h"
#include "vexel/group/VxTypedSpriteGroup.h"
#include "vexel/system/VxSound.h"
#include "vexel/text/VxText.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/ui/VxBar.h"
#include "vexel/util/VxPropertyRegistry.h"
#include "vexel/util/VxTimer.h"
#include "vexel/util/VxValueProperties.h"

namespace game {

SongEvents::SongEvents(PlayContext& context) : ctx_(context) {}

// Defaulted here rather than in the header, which only declares FilterMap; in this file the type
// is complete.
SongEvents::~SongEvents() = default;

// [SECTION] Members by name (the play screen's registry forwards each of them here)

const vexel::VxPropertyRegistry& SongEvents::properties() {
    // Built on the first call and then shared by all instances, so the entries hold accessors that
    // take the object, not values of one object.
    static const vexel::VxPropertyRegistry r = [] {
        vexel::VxPropertyRegistry reg("SongEvents");
        // The flags are fields of their record, which the events hold.
        static const vexel::VxPropertyRegistry flags = [] {
            vexel::VxPropertyRegistry f("SongEventFlags");
            // The strings are the names scripts use and some differ from the fields, such as
            // "angleShit" for tiltDirection and "otherShitExists" for jukeboxDances. A field can
            // be renamed freely, but changing its string breaks the scripts that use it.
            vexel::VxPropertyRegistry::Builder<SongEventFlags>(f)
                .field("angleShit", &SongEventFlags::tiltDirection)
                .field("angleVar", &SongEventFlags::angleVar)
                .field("gfSpeed", &SongEventFlags::gfSpeed)
                .field("bfcanDance", &SongEventFlags::bfcanDance)
                .field("gfcanDance", &SongEventFlags::gfcanDance)
                .field("dadcanDance", &SongEventFlags::dadcanDance)
                .field("piglinCanDance", &SongEventFlags::piglinCanDance)
                .field("doAltAnimGF", &SongEventFlags::doAltAnimGF)
                .field("doAltSkellyShit", &SongEventFlags::skellyAltAnims)
                .field("oldBfPos", &SongEventFlags::oldBfPos)
                .field("canWalkBack", &SongEventFlags::canWalkBack)
                .field("pigsDoTheDanceyDance", &SongEventFlags::pigsDoTheDanceyDance)
                .field("pigosALT", &SongEventFlags::pigosALT)
                .field("hahaBoing", &SongEventFlags::hahaBoing)
                .field("canDoSnowball", &SongEventFlags::canDoSnowball)
                .field("alreadyDidLastSnowball", &SongEventFlags::alreadyDidLastSnowball)
                .field("needToDoLastSnowball", &SongEventFlags::needToDoLastSnowball)
                .field("otherShitExists", &SongEventFlags::jukeboxDances);
            return f;
        }();
        // Makes each flag reachable as if it were a member of SongEvents: the lambda turns the
        // object's address into that of its flags_. The cast is unchecked, so the pointer passed
        // in has to be a SongEvents.
        facade::forward(reg, flags, [](void* s) -> void* { return &static_cast<SongEvents*>(s)->flags_; });
        // Object members take a getter and a setter that assigns through the facade with the
        // member's name. The exception is duoDadNotes, which has a getter only and is handed out
        // as its untyped group base, so it can't be replaced by name.
        vexel::VxPropertyRegistry::Builder<SongEvents>(reg)
            .object<vexel::VxSprite>(
                "SplashNote", [](SongEvents& s) { return s.SplashNote.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.SplashNote, o, "SplashNote"); })
            .object<vexel::VxTypedGroupBase>(
                "duoDadNotes",
                [](SongEvents& s) { return static_cast<vexel::VxTypedGroupBase*>(s.duoDadNotes.get()); })
            .field("usesDuoDadChart", &SongEvents::usesDuoDadChart)
            .list("noteToHit", &SongEvents::noteToHit)
            .list("hits", &SongEvents::hits)
            .list("filters", &SongEvents::filters)
            .object<FilterMap>(
                "filterMap", [](SongEvents& s) { return s.filterMap.get(); },
                [](SongEvents& s, FilterMap* o) { facade::assign(s.filterMap, o, "filterMap"); })
            .object<vexel::VxGraphicsShader>(
                "chromHUD", [](SongEvents& s) { return s.chromHUD.get(); },
                [](SongEvents& s, vexel::VxGraphicsShader* o) { facade::assign(s.chromHUD, o, "chromHUD"); })
            .object<vexel::VxTween>(
                "scoreTxTMovement", [](SongEvents& s) { return s.scoreTxTMovement.get(); },
                [](SongEvents& s, vexel::VxTween* o) {
                    facade::assign(s.scoreTxTMovement, o, "scoreTxTMovement");
                })
            .object<vexel::VxTween>(
                "bfTween", [](SongEvents& s) { return s.bfTween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.bfTween, o, "bfTween"); })
            .object<vexel::VxTween>(
                "dadTween", [](SongEvents& s) { return s.dadTween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.dadTween, o, "dadTween"); })
            .object<vexel::VxTween>(
                "tween", [](SongEvents& s) { return s.tween.get(); },
                [](SongEvents& s, vexel::VxTween* o) { facade::assign(s.tween, o, "tween"); })
            .object<vexel::VxText>(
                "uehText", [](SongEvents& s) { return s.uehText.get(); },
                [](SongEvents& s, vexel::VxText* o) { facade::assign(s.uehText, o, "uehText"); })
            .object<vexel::VxText>(
                "currentTimingShown", [](SongEvents& s) { return s.currentTimingShown.get(); },
                [](SongEvents& s, vexel::VxText* o) {
                    facade::assign(s.currentTimingShown, o, "currentTimingShown");
                })
            .object<vexel::VxSprite>(
                "bgskeletons", [](SongEvents& s) { return s.bgskeletons.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.bgskeletons, o, "bgskeletons"); })
            .object<vexel::VxSprite>(
                "totem", [](SongEvents& s) { return s.totem.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.totem, o, "totem"); })
            .object<vexel::VxSprite>(
                "achievementBlock", [](SongEvents& s) { return s.achievementBlock.get(); },
                [](SongEvents& s, vexel::VxSprite* o) {
                    facade::assign(s.achievementBlock, o, "achievementBlock");
                })
            .object<vexel::VxSprite>(
                "fortress", [](SongEvents& s) { return s.fortress.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.fortress, o, "fortress"); })
            .object<vexel::VxSprite>(
                "funneEffect", [](SongEvents& s) { return s.funneEffect.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.funneEffect, o, "funneEffect"); })
            .object<vexel::VxSprite>(
                "red", [](SongEvents& s) { return s.red.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.red, o, "red"); })
            .object<vexel::VxSprite>(
                "walkBgMobs", [](SongEvents& s) { return s.walkBgMobs.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.walkBgMobs, o, "walkBgMobs"); })
            .object<vexel::VxSprite>(
                "walkFgMobs", [](SongEvents& s) { return s.walkFgMobs.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.walkFgMobs, o, "walkFgMobs"); })
            .object<vexel::VxSprite>(
                "logo", [](SongEvents& s) { return s.logo.get(); },
                [](SongEvents& s, vexel::VxSprite* o) { facade::assign(s.logo, o, "logo"); })
            .field("canNoteCamMove", &SongEvents::canNoteCamMove)
            .field("bfcanAlt", &SongEvents::bfcanAlt)
            .field("useCamChange", &SongEvents::useCamChange)
            .field("piglinCamChange", &SongEvents::piglinCamChange)
            .field("dadCanTween", &SongEvents::dadCanTween)
            .field("bfCanTween", &SongEvents::bfCanTween)
            .field("detectAttack", &SongEvents::detectAttack)
            .field("canDoAngleShit", &SongEvents::canTiltOnBeat)
            .field("triggeredAlready", &SongEvents::triggeredAlready)
            .field("allowedToHeadbang", &SongEvents::allowedToHeadbang)
            .field("lookOnBF", &SongEvents::lookOnBF)
            .field("cancelBF", &SongEvents::cancelBF)
            .field("cancelDad", &SongEvents::cancelDad)
            .field("scrollBgMobs", &SongEvents::scrollBgMobs)
            .field("scrollFgMobs", &SongEvents::scrollFgMobs)
            .field("scroll", &SongEvents::scroll)
            .field("pressedHit", &SongEvents::pressedHit)
            .field("upHold", &SongEvents::upHold)
            .field("downHold", &SongEvents::downHold)
            .field("rightHold", &SongEvents::rightHold)
            .field("leftHold", &SongEvents::leftHold)
            .field("healthBarColorActive", &SongEvents::healthBarColorActive)
            .field("bfCamPosY", &SongEvents::bfCamPosY)
            .field("debugNum", &SongEvents::debugNum)
            .field("timeShown", &SongEvents::timeShown)
            .field("etternaModeScore", &SongEvents::etternaModeScore)
            .field("floatvalue", &SongEvents::floatvalue)
            .field("runvalue", &SongEvents::runvalue)
            .field("oldChatY", &SongEvents::oldChatY)
            .field("evenOlderChatY", &SongEvents::evenOlderChatY)
            .field("healthLost", &SongEvents::healthLost)
            .field("healthGain", &SongEvents::healthGain);
        return reg;
    }();
    return r;
}

// [SECTION] The song events' build and their steps

EventScene SongEvents::scene(const char* block, Int beat, Int step) {
    // Hands over flags_ itself, so what a block writes to s.ev is what snowBall and the dance
    // methods read later. The scene refers to this part and its context and must not outlive them.
    return EventScene{ctx_, *this, flags_, block, beat, step};
}

// Only switches dances off: a true opponentDances leaves the flag as it was. PORTAL clears all
// three flags whatever opponentDances says.
void SongEvents::stageBuilt(StageKind stage, Bool opponentDances) {
    if (!opponentDances) flags_.dadcanDance = false;
    if (stage == StageKind::PORTAL) flags_.gfcanDance = flags_.dadcanDance = flags_.bfcanDance = false;
}

// Works from the tick number alone and keeps no count of its own, so the caller must pass
// consecutive ticks for the left and right poses to alternate.
void SongEvents::countdownDances(Int tick) {
    const Float at = tick;
    // The two divisors multiply: with gfSpeed 2 and a dance every beat she moves on ticks 0, 2 and
    // 4. A product of zero makes fmod return NaN, which never equals 0, so she stays still, where
    // an integer remainder would be undefined.
    if (ctx_.gf && std::fmod(at, flags_.gfSpeed * ctx_.gf->danceEveryNumBeat) == 0) ctx_.gf->dance();
    if (ctx_.boyfriend && std::fmod(at, ctx_.boyfriend->danceEveryNumBeat) == 0) ctx_.boyfriend->dance();
    // This spare singer has no divisor and dances on every tick, unlike the opponent's spare
    // below.
    if (ctx_.stage.hasDuoBF() && ctx_.stage.duoBF()) ctx_.stage.duoBF()->dance();
    // The pillager dances one tick off the others: with a dance every 2 beats that is ticks 1 and
    // 3, not 0 and 2.
    if (ctx_.dad && flags_.dadcanDance &&
        std::fmod(at, ctx_.dad->danceEveryNumBeat) == (ctx_.dad->curCharacter == "pillager" ? 1 : 0))
        ctx_.dad->dance();
    if (ctx_.stage.hasDuoDad() && ctx_.stage.duoDad() &&
        std::fmod(at, ctx_.stage.duoDad()->danceEveryNumBeat) == 0)
        ctx_.stage.duoDad()->dance();
    if (ctx_.stage.kind() == StageKind::CAVE && ctx_.stage.scenery().trevvin &&
        ctx_.stage.scenery().bgtrevvin) {
        // While trevvin is igniting or exploding, neither sprite gets a new dance, so the
        // animation isn't cut short. Having no current animation counts as free to dance.
        vexel::VxAnimation* anim = ctx_.stage.scenery().trevvin->animation->get_curAnim();
        if (!anim || (anim->name != "ignite" && anim->name != "explode")) {
            // Even ticks lean left and odd ticks right. Both sprites get the same name, and the
            // forced play restarts it, which keeps them in step.
            const char* dance = tick % 2 == 0 ? "danceLeft" : "danceRight";
            ctx_.stage.scenery().bgtrevvin->animation->play(String(dance), true);
            ctx_.stage.scenery().trevvin->animation->play(String(dance), true);
        }
    }
    // A beat divisor of 0 or below has no beats to count.
    if (ctx_.stage.kind() == StageKind::NETHER && ctx_.stage.scenery().netherBG && flags_.gfSpeed > 0 &&
        tick % flags_.gfSpeed == 0)
        ctx_.stage.scenery().netherBG->animation->play(
            String(tick % (2 * flags_.gfSpeed) != 0 ? "left" : "right"));
}

// [SECTION] The events' part of the frame and of the beat hook

namespace {

// A string shorter than the prefix compares unequal and gives false, and position 0 is valid even
// in an empty string, so no length check is needed.
Bool startsWith(const String& s, std::string_view prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// The limit is strict: at exactly -1000 the run goes on. Nothing here records that the runner has
// left, so walkedOff is called again on each call while he stays beyond the limit and canWalkBack
// is set.
void SongEvents::checkRunnerLeft(const SongTraits& traits) {
    if (traits.walking && flags_.canWalkBack && ctx_.boyfriend && ctx_.boyfriend->x < -1000)
        ctx_.vitals.walkedOff();
}

void SongEvents::pushRunnerBack(const SongTraits& traits) {
    Character* boyfriend = ctx_.boyfriend.get();
    if (!traits.walking || !flags_.hahaBoing || !flags_.canWalkBack || !boyfriend) return;
    // No health is no push: the run ends this frame anyway.
    const PlayVitals& vitals = ctx_.vitals;
    // Both health scales feed one formula, each with its own numerator below: 40 for the terravox
    // scale and 10 for the ordinary one.
    const Float divisor = vitals.useTerravoxHealth ? vitals.terravoxHealth : vitals.health;
    if (divisor > 0) {
        // The less health, the further left the target lies. On the ordinary scale, health 1 puts
        // it 180 left of oldBfPos and health 0.5 puts it 360 left. Starting from 0, health below
        // 0.18 puts the target past the -1000 limit of checkRunnerLeft.
        const Float target = flags_.oldBfPos - 1.2 * ((vitals.useTerravoxHealth ? 40 : 10) / divisor) * 15;
        // Closes 5% of the remaining gap per call: from 100 with a target of 0 he moves to 95,
        // then 90.25. Regained health moves the target right again, and he follows it.
        boyfriend->x = target + (boyfriend->x - target) * 0.95;
    }
}

void SongEvents::bounceOnBeat() {
    if (!flags_.hahaBoing) return;
    // Running tweens are finished first so that the y read below is the resting height. Starting
    // from a half-done hop would shift the singer a little on each beat. This completes the
    // singers' other tweens too, not just the hop.
    for (Character* singer : {static_cast<Character*>(ctx_.boyfriend.get()), ctx_.dad.get()})
        if (singer) vexel::VxTween::completeTweensOf(singer);
    for (Character* singer : {static_cast<Character*>(ctx_.boyfriend.get()), ctx_.dad.get()}) {
        if (!singer) continue;
        vexel::VxTweenOptions options;
        options.ease = vexel::VxEase::quadOut;
        // Played backward, the tween starts at the given value and ends at the current one: the
        // singer drops 20 pixels at once and rises back to where he stood.
        options.type = vexel::VxTween::BACKWARD;
        // Half a beat in seconds: a crochet of 500 ms gives 0.25 s, so the hop is normally over
        // before the next beat starts another.
        vexel::VxTween::tween(singer, {{"y", singer->y + 20}}, Conductor::crochet / 2000, &options);
    }
}

// A singer who is singing or holding a special animation is passed over and gets the next chance
// on a later beat that fits his divisor. Nothing is queued.
void SongEvents::danceOnBeat(Int beat) {
    const Float at = beat;
    Character* gf = ctx_.gf.get();
    Character* boyfriend = ctx_.boyfriend.get();
    Character* dad = ctx_.dad.get();
    if (gf && std::fmod(at, gf->danceEveryNumBeat * flags_.gfSpeed) == 0) gf->dance();
    // The order of the tests matters: the animation's name is asked for only once the controller
    // and a current animation are known to exist.
    if (flags_.bfcanDance && boyfriend && boyfriend->animation && boyfriend->animation->get_curAnim() &&
        !startsWith(animName(boyfriend), "sing") && boyfriend->specialAnim == 0 &&
        std::fmod(at, boyfriend->danceEveryNumBeat) == 0) {
        // Tied to the dance itself, so the slot selection stays as it is on beats where the
        // boyfriend sings or holds a special animation.
        ctx_.vitals.selectFirstSlot();
        boyfriend->dance();
    }
    if (flags_.dadcanDance && dad && dad->animation && dad->animation->get_curAnim() &&
        !startsWith(animName(dad), "sing") && dad->specialAnim == 0) {
        // Same offset as in the countdown, so the pillager keeps his rhythm when the song starts.
        const Float phase = dad->curCharacter == "pillager" ? 1 : 0;
        if (std::fmod(at, dad->danceEveryNumBeat) == phase) dad->dance();
    }
    // Last, so that an animation a block starts isn't overwritten by a dance of the same beat. The
    // deep dark charge on beat 164, for example, replaces any dance just begun, and its
    // specialAnim holds the pose from the next beat.
    beatBlocks();
}

}  // namespace game
