// The onward stage: its walks, the jukebox scene, the second walk and the finale, keyed to
// the stage on the beat hook and to the song on the step hook.
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/PlayVitals.h"
#include "source/play/SongBlocks.h"
#include "source/play/SongEvents.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

// Gives nextChatLine the one-parameter shape of a row's action; rows that want another value for
// its second parameter call it directly.
void chat(EventScene& s) { nextChatLine(s); }

// Takes null, so callers can pass the result of a scenery lookup straight in and a missing sprite
// is skipped.
void alpha(vexel::VxSprite* o, Float a) {
    if (o) o->set_alpha(a);
}

// Brings back a sprite that was killed but not destroyed. With atOrigin it is first put at 0,0;
// otherwise it keeps the position it had.
void revive(EventScene& s, const Ref<vexel::VxSprite>& slot, const char* name, bool atOrigin) {
    if (vexel::VxSprite* o = s.need(slot, name)) {
        if (atOrigin) o->reset(0, 0);
        o->revive();
    }
}

// The strum line marker and every receptor by `dy` over n beats.
void cinematicStrums(EventScene& s, Float dy, Float beats) {
    // Marker and receptors get the same distance, time and ease, so they stay lined up while
    // moving. A call with the opposite `dy` takes the move back: beat 70 slides by the cinematic
    // offset and beat 136 by its negative.
    strumLineSlide(s, dy, s.beats(beats), VxEase::cubeOut);
    strumSlide(s, dy, s.beats(beats), VxEase::cubeOut);
}

const SwapIcon GF_WALK{"gf walk", false, "gf-terravox"};
const SwapIcon GF_WINTER{"gf winter", false, "gf-terravox"};

// One row per beat with something to do, in ascending order as the static_assert below demands.
// Later rows rely on what earlier ones left behind: sprites killed, revived or destroyed, and
// flags that onwardBeat reads on every beat.
constexpr EventRow ROWS[] = {
    {8,
     [](EventScene& s) {
         // Set before the call, so nextChatLine runs with a count of 46 whatever the count was
         // before this beat.
         s.c.hud.dialogueCount = 46;
         nextChatLine(s);
     }},
    {12,
     [](EventScene& s) {
         nextChatLine(s);
         // The four-beat fade started on beat 12 ends on beat 16, where the next row turns
         // camZooming on.
         tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(4), VxEase::quadOut);
     }},
    {16, [](EventScene& s) { s.c.stage.camZooming = true; }},
    {64,
     [](EventScene& s) {
         // blackStuff stays opaque from here to beat 72, which spans the change of background and
         // player on beat 65.
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         darkTitleBar(true);
     }},
    {65,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         // onwardBeat makes bg dance while this flag is set, so it has to be cleared along with
         // the bg destroyed below; otherwise the next beat would still ask for a dance.
         s.c.vitals.bgDances = false;
         revive(s, st.scenery().walkBG, "walkBG", false);
         s.destroy(st.scenery().bg, "bg");
         st.dadCamZoom = 1.1;
         st.bfCamZoom = 1.1;
         if (s.c.dad) s.c.dad->set_visible(true);
         playerSwap(s, 1, "bf-terravox");
         s.ev.hahaBoing = true;
         s.ev.canWalkBack = true;
         // The bars slide in over fixed times of 1.5 and 1.3 seconds, not over beats, so the
         // song's tempo doesn't change their speed.
         tweenTo(s.need(st.scenery().blackTop, "blackTop"), "x", 0, 1.5, VxEase::expoInOut);
         tweenTo(s.need(st.scenery().blackLow, "blackLow"), "x", -300, 1.3, VxEase::expoInOut);
         alpha(st.scenery().blackTop.get(), 1);
         alpha(st.scenery().blackLow.get(), 1);
     }},
    {70, [](EventScene& s) { cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 2); }},
    {72,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
         darkTitleBar(false);
     }},
    {76, chat},
    {136,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 1);
         darkTitleBar(true);
         // The HUD fade and the strums' way back both last one beat, so they are done when beat
         // 137 swaps the scene.
         tweenTo(st.camHUD(), "alpha", 0, s.beats(1), VxEase::quadOut);
         cinematicStrums(s, -s.c.judge.strumLineCinematicOffset, 1);
         alpha(s.need(st.scenery().blackTop, "blackTop"), 0);
         alpha(s.need(st.scenery().blackLow, "blackLow"), 0);
     }},
    {137,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.ev.hahaBoing = false;
         // Killed and not destroyed, because beat 324 revives the same sprite for the second walk;
         // beat 398 finally destroys it.
         if (vexel::VxSprite* walk = s.need(st.scenery().walkBG, "walkBG")) walk->kill();
         s.ev.oldBfPos = 0;
         s.ev.canWalkBack = false;
         // The jukebox leaves the screen here and is added again by the callback given to
         // opponentSwap, so its place among the screen's members follows from the swap and not
         // from when it was first added.
         if (s.need(st.scenery().jukebox, "jukebox")) s.c.screen.remove(st.scenery().jukebox.get(), true);
         if (vexel::VxSprite* slot = s.c.vitals.slot2.get()) slot->set_visible(true);
         opponentSwap(s, 1, GF_WINTER, nullptr, [](EventScene& in) {
             if (in.c.stage.scenery().jukebox) in.c.screen.add(in.c.stage.scenery().jukebox);
         });
         playerSwap(s, 2, "bf-terravox");
         revive(s, st.scenery().jukebox, "jukebox", true);
         // onwardBeat tests this flag after the rows have run, so the jukebox already dances on
         // this beat.
         s.ev.jukeboxDances = true;
     }},
    {150, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(4), VxEase::quadOut); }},
    {156,
     [](EventScene& s) {
         darkTitleBar(false);
         // Alpha goes to 1 before the tween starts, so the fade runs from full white to nothing
         // within one beat. blackStuff is dropped at the same moment, and the scene appears out of
         // the flash.
         alpha(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), 1);
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
         tweenTo(s.c.stage.scenery().whiteStuff, "alpha", 0, s.beats(1), VxEase::quadOut);
     }},
    {247,
     [](EventScene& s) {
         // Four beats from 247 end at 251, so the picture is fully dark before beat 252 dims the
         // opponent and the jukebox.
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 1, s.beats(4),
                 VxEase::quadOut);
         darkTitleBar(true);
     }},
    {252,
     [](EventScene& s) {
         // The dimmed look, alpha 0.7 here and grey 0xBB (187 of 255) on the jukebox, lasts until
         // beat 288 brings both back to full over one beat.
         alpha(s.c.dad.get(), 0.7);
         if (vexel::VxSprite* box = s.need(s.c.stage.scenery().jukebox, "jukebox"))
             box->set_color(vexel::VxColor(0xFFBBBBBBu));
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 4);
     }},
    {256,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().blackTop, "blackTop"), 1);
         alpha(s.need(s.c.stage.scenery().blackLow, "blackLow"), 1);
         alpha(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), 1);
         tweenTo(s.c.stage.scenery().whiteStuff, "alpha", 0, s.beats(1), VxEase::quadOut);
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
     }},
    {288,
     [](EventScene& s) {
         tweenTo(s.c.dad, "alpha", 1, s.beats(1), VxEase::quadOut);
         if (vexel::VxSprite* box = s.need(s.c.stage.scenery().jukebox, "jukebox")) {
             vexel::VxTweenOptions o;
             o.ease = VxEase::quadOut;
             // The tween starts from the colour the box has now, so it joins on without a jump
             // even if the tint set on beat 252 is changed.
             vexel::VxTween::color(s.c.stage.scenery().jukebox, s.beats(1), box->color,
                                   vexel::VxColor(0xFFFFFFFFu), &o);
         }
     }},
    {320,
     [](EventScene& s) {
         // A hard cut, unlike the fade of beat 247. blackStuff and the hidden HUD hold until beat
         // 328, and the cast and scenery are exchanged on beat 324 in between.
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_alpha(0);
     }},
    {324,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         if (vexel::VxSprite* slot = s.c.vitals.slot2.get()) slot->set_visible(false);
         s.c.vitals.set_durability(1);
         s.ev.hahaBoing = true;
         s.ev.canWalkBack = true;
         // Cleared in the same row that destroys the jukebox: onwardBeat reads the jukebox slot
         // after the rows of this very beat.
         s.ev.jukeboxDances = false;
         s.destroy(st.scenery().jukebox, "jukebox");
         // Works only because beat 137 left walkBG killed and not destroyed. Unlike on beat 65,
         // the sprite is moved to 0,0 first.
         revive(s, st.scenery().walkBG, "walkBG", true);
         revive(s, st.scenery().daStupidPillagers, "daStupidPillagers", true);
         opponentSwap(s, 0, GF_WALK);
         playerSwap(s, 1, "bf-terravox");
     }},
    {328,
     [](EventScene& s) {
         darkTitleBar(false);
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_alpha(1);
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
     }},
    {392,
     [](EventScene& s) {
         // Freezes the walk on its current frame while the sprite stays on screen; the walk tilts
         // also stop after beat 391. The sprite, its controller and its current animation can each
         // be absent, hence the three checks.
         if (vexel::VxSprite* walk = s.need(s.c.stage.scenery().walkBG, "walkBG"))
             if (walk->animation && walk->animation->get_curAnim()) walk->animation->get_curAnim()->pause();
         s.ev.hahaBoing = false;
         nextChatLine(s);
     }},
    {398,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         s.destroy(s.c.stage.scenery().daStupidPillagers, "daStupidPillagers");
         s.destroy(s.c.stage.scenery().walkBG, "walkBG");
         darkTitleBar(true);
     }},
    {399,
     [](EventScene& s) {
         // Each sprite is tested by itself, so a missing one doesn't keep the other hidden.
         for (vexel::VxSprite* o : {s.need(s.c.stage.scenery().bgRunning, "bgRunning"),
                                    s.need(s.c.stage.scenery().baldoAndGF, "baldoAndGF")})
             if (o) o->set_visible(true);
         s.ev.bfcanDance = true;
         s.ev.dadcanDance = true;
         // No icon is given to this swap; beat 400 loads the "pillager" icon itself.
         opponentSwap(s, 2, std::nullopt);
         playerSwap(s, 3, "bf-terravox");
         alpha(s.c.boyfriend.get(), 1);
         alpha(s.c.dad.get(), 1);
     }},
    {400,
     [](EventScene& s) {
         darkTitleBar(false);
         if (s.c.hud.iconP2) s.c.hud.iconP2->reloadIcon("pillager", false, "pillager");
         // Colour and bar prefix are read from the opponent that beat 399 swapped in, so this row
         // must stay after that swap.
         if (s.c.hud.healthBarDad && s.c.dad)
             s.c.hud.healthBarDad->set_color(vexel::VxColor(static_cast<uint32_t>(s.c.dad->iconColor)));
         if (s.c.dad) bossBarSkin(s, s.c.dad->barPrefix);
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
         alpha(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), 1);
         tweenTo(s.c.stage.scenery().whiteStuff, "alpha", 0, 1.25, VxEase::expoInOut);
         addZoom(VxG::get_camera().get(), 1);
     }},
    {402,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 0);
         // A second tilt on top of the one onwardBeat has just made for beats 400 to 531. This one
         // has a fixed sign and is stronger and quicker: HUD angle 3 against 2, staticX 8 against
         // 4, scroll 0.2 seconds against 0.4.
         BeatTilt t;
         t.sign = 1;
         t.gameZoom = 0.06;
         t.hudZoom = 0.04;
         t.hudAngle = 3;
         t.gameAngle = 3;
         t.staticX = 8;
         t.staticSeconds = 0.2;
         t.hudAngleSeconds = 0.3;
         t.scrollSeconds = 0.2;
         beatTilt(s, t);
     }},
    {404, [](EventScene& s) { nextChatLine(s, 0.75); }},
    {412, [](EventScene& s) { nextChatLine(s, 0.75); }},
    {532,
     [](EventScene& s) {
         // The repeated tilts end with beat 531, so the picture goes black on the first beat
         // without one.
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         darkTitleBar(true);
     }},
    {533, chat},
    {535, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 0, 2.0, VxEase::expoInOut); }},
};
static_assert(sortedRows(ROWS));

// The two walks as seen: each range starts on the beat that lifts blackStuff (72 and 328) and ends
// one beat before the row that closes the scene (136) or freezes the walk (392).
constexpr EventRange WALK_TILTS[] = {{72, 135}, {328, 391}};
static_assert(sortedRanges(WALK_TILTS));

// Numbers here are steps, not beats, and are matched against s.step by onwardStep.
constexpr EventRow STEPS[] = {
    {1,
     [](EventScene&) {
         // The camera starts at zoom 8; the row at step 32 eases it out to 1 over six seconds
         // while blackStuff fades.
         if (VxG::get_camera()) VxG::get_camera()->set_zoom(8);
     }},
    {32,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 0, 1.5, VxEase::quadOut, 0.1);
         tweenTo(VxG::get_camera(), "zoom", 1, 6, VxEase::expoOut);
     }},
    {44, [](EventScene& s) { s.c.stage.camZooming = true; }},
    {1556,
     [](EventScene& s) {
         blocks::play(s.need(s.c.stage.scenery().daStupidPillagers, "daStupidPillagers"),
                      "datBitchJustSnowballedMe", true);
     }},
    {1561,
     [](EventScene& s) {
         // The flag is cleared before the animation starts, so that a dance doesn't replace it;
         // the row of beat 399 sets both dance flags again.
         s.ev.dadcanDance = false;
         blocks::play(s.c.dad.get(), "bitchIjustDidSomething", true);
     }},
    {1568,
     [](EventScene& s) {
         s.ev.bfcanDance = false;
         blocks::play(s.c.boyfriend.get(), "bitchTheFuckDidYouJustDo", true);
     }},
    {1600, [](EventScene& s) { s.c.vitals.canTakeDamage = true; }},
};
static_assert(sortedRows(STEPS));

}  // namespace

// The order matters: the bg dance and the repeated tilts come first, then the rows, then the
// jukebox dance. A row that changes bgDances is thus felt from the next beat on, one that changes
// jukeboxDances on the same beat.
void blocks::onwardBeat(EventScene& s) {
    const Int b = s.beat;
    if (s.c.vitals.bgDances) danceLeftRight(s, s.c.stage.scenery().bg.get());
    if (inRanges(WALK_TILTS, b)) {
        BeatTilt t;
        t.gameZoom = 0.06;
        t.gameAngle = 3;
        t.scrollSeconds = 0.6;
        beatTilt(s, t);
    }
    if (b >= 400 && b <= 531) {
        BeatTilt t;
        t.gameZoom = 0.06;
        t.hudZoom = 0.04;
        t.hudAngle = 2;
        t.gameAngle = 3;
        t.staticX = 4;
        t.staticSeconds = 0.2;
        t.hudAngleSeconds = 0.3;
        t.scrollSeconds = 0.4;
        beatTilt(s, t);
    }
    runRows(ROWS, b, s);
    if (s.ev.jukeboxDances) danceLeftRight(s, s.c.stage.scenery().jukebox.get());
}

void blocks::onwardStep(EventScene& s) { runRows(STEPS, s.step, s); }

}  // namespace game
