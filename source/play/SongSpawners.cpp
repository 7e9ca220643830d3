// The spawners song: the player's teleport, the camera re-aimed between the sides, the
// cinematic stretch that ends in the explosion and the skeleton's guitar.
#include "platform/core/Trace.h"
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/data/Language.h"
#include "source/play/PlayHud.h"
#include "source/play/PlayJudge.h"
#include "source/play/PlayStage.h"
#include "source/play/PlayState.h"
#include "source/play/SongBlocks.h"
#include "source/play/SongEvents.h"
#include "source/play/SongFlow.h"
#include "vexel/VxCamera.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/animation/VxAnimation.h"
#include "vexel/animation/VxAnimationController.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

// Gives nextChatLine the signature a table row needs. Its volume parameter has a default, but a
// plain function pointer can't make use of defaults, so nextChatLine itself doesn't fit in a row.
void chat(EventScene& s) { nextChatLine(s); }

// Borrowed pointer that may be null. addZoom tests for that itself, while a direct call such as
// the shake at beat 224 has to test first.
vexel::VxCamera* game() { return VxG::get_camera().get(); }

// Takes the null that need returns for an absent sprite, so a row can wrap the lookup directly.
void alpha(vexel::VxSprite* o, Float a) {
    if (o) o->set_alpha(a);
}

// The receptors: down by the cinematic offset, or all to the strum line marker's height
// less the offset.
void slideDown(EventScene& s) { strumSlide(s, s.c.judge.strumLineCinematicOffset, 1.0, VxEase::quadOut); }
// Unlike slideDown this aims at a fixed height, so running it twice doesn't add up. With the
// marker at 50 and an offset of 100, beat 160 moves the marker to 150; beats 222 and 228 then both
// send the receptors to 150 - 100 = 50, provided nothing else moves the marker in between.
void slideToLine(EventScene& s) {
    if (vexel::VxSprite* line = s.need(s.c.judge.strumLine, "strumLine"))
        strumSlideTo(s, line->y - s.c.judge.strumLineCinematicOffset, 1.0, VxEase::quadOut);
}

// Undoes barsIn: the bars fade within a second while they slide apart to opposite sides. Only the
// first two tweens look the bars up through need, so a missing bar is traced once; the x tweens
// pass the slot itself, and tweenTo ignores an empty one.
void barsOut(EventScene& s) {
    PlayStage& st = s.c.stage;
    tweenTo(s.need(st.scenery().blackLow, "blackLow"), "alpha", 0, 1.0, VxEase::quadOut);
    tweenTo(s.need(st.scenery().blackTop, "blackTop"), "alpha", 0, 1.0, VxEase::quadOut);
    tweenTo(st.scenery().blackTop, "x", -2400, 1.5, VxEase::quartOut);
    tweenTo(st.scenery().blackLow, "x", 2400, 1.3, VxEase::quartOut);
}

// Rows keyed by beat. The handlers are plain function pointers, so the lambdas can't capture and
// must reach everything through the scene. A row runs only when its exact beat is passed in; a
// beat that is jumped over is not made up for later.
constexpr EventRow ROWS[] = {
    {1,
     [](EventScene& s) {
         if (s.c.boyfriend) s.c.boyfriend->set_visible(false);
         alpha(s.need(s.c.stage.scenery().bgtrevvin, "bgtrevvin"), 0);
         alpha(s.need(s.c.stage.scenery().trevvin, "trevvin"), 0);
         if (s.c.camGame) s.c.camGame->set_alpha(1);
     }},
    {2,
     [](EventScene& s) {
         if (s.c.boyfriend) s.c.boyfriend->set_visible(true);
         // Stays false until the row of beat 4 sets it back, so the two rows have to be changed
         // together.
         s.ev.bfcanDance = false;
         blocks::play(s.c.boyfriend.get(), "teleport", true);
     }},
    {3,
     [](EventScene& s) {
         // Brings back the two sprites that beat 1 made transparent.
         tweenTo(s.need(s.c.stage.scenery().trevvin, "trevvin"), "alpha", 1, 1.0, VxEase::quartOut);
         tweenTo(s.need(s.c.stage.scenery().bgtrevvin, "bgtrevvin"), "alpha", 1, 1.0, VxEase::quartOut);
     }},
    {4, [](EventScene& s) { s.ev.bfcanDance = true; }},
    {11, [](EventScene& s) { s.c.screen.set_defaultCamZoom(0.3); }},
    {16,
     [](EventScene& s) {
         cameraFollow(s, 0.06);
         tweenTo(s.c.stage.camHUD(), "alpha", 1, 1.0, VxEase::quartOut);
     }},
    {86, [](EventScene& s) { cameraFollow(s, 0.15); }},
    {94, [](EventScene& s) { s.c.stage.bfCamZoom = 0.9; }},
    {95, [](EventScene& s) { s.c.stage.bfCamZoom = 1.2; }},
    {128, [](EventScene& s) { s.c.stage.dadCamZoom = 0.4; }},
    {140,
     [](EventScene& s) {
         s.c.stage.dadCamZoom = 0.7;
         s.c.stage.dadCamPosY = 230;
     }},
    {150,
     [](EventScene& s) {
         s.c.stage.dadCamZoom = 0.3;
         s.c.stage.dadCamPosY = 300;
     }},
    {158, [](EventScene& s) { s.c.stage.bfCamZoom = 1.0; }},
    {159, [](EventScene& s) { s.c.stage.bfCamZoom = 1.2; }},
    {160,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.c.judge.setReceptorBounce(true);
         s.events.turnOffHUD();
         barsIn(s, 1.0, VxEase::quadOut, VxEase::quartOut);
         strumLineSlide(s, s.c.judge.strumLineCinematicOffset, 1.0, VxEase::quadOut);
         slideDown(s);
         // Holds until beat 222 turns it off again, as do the lowered receptors and the bars
         // brought in above.
         s.c.stage.setCanTween(true);
         st.dadCamZoom = 0.8;
         st.dadCamPosY = 230;
         st.bfCamZoom = 0.9;
         cameraFollow(s, 0.2);
         flash(s, 1.0, VxEase::quadOut);
     }},
    {222,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         cameraFollow(s, 0.08);
         st.dadCamZoom = 1.0;
         st.bfCamZoom = 0.6;
         s.c.stage.setCanTween(false);
         st.defaultCamAngle = 0;
         barsOut(s);
         slideToLine(s);
         s.events.turnOnHUD();
         // From here busy() reports the creature as occupied, which keeps spawnersBeat from
         // replacing the animation with a dance.
         blocks::play(s.need(st.scenery().trevvin, "trevvin"), "ignite");
         st.dadCamZoom = 0.3;
     }},
    {224,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.c.judge.setReceptorBounce(false);
         // The HUD vanishes at once and stays hidden until beat 232 fades it back over two beats.
         if (st.camHUD()) st.camHUD()->set_alpha(0);
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 1);
         flash(s, s.beats(2), VxEase::quadOut);
         blocks::play(s.need(st.scenery().trevvin, "trevvin"), "explode", true);
         st.dadCamZoom = 0.3;
         st.bfCamZoom = 0.3;
         // opponentSwap has already pointed dad at the new character when this lambda runs, so the
         // 50 is added to the newcomer's x before it joins the screen. If there is no entry 1, the
         // lambda isn't run and the old opponent stays where it was.
         opponentSwap(s, 1, SwapIcon{"skelly", false, "skelly"}, [](EventScene& in) { in.c.dad->x += 50; });
         if (st.camHUD()) st.camHUD()->shake(0.085, 0.4);
         if (game()) game()->shake(0.083, 0.3);
         if (s.c.hud.healthBarDad && s.c.dad)
             s.c.hud.healthBarDad->set_color(vexel::VxColor(static_cast<uint32_t>(s.c.dad->iconColor)));
         cameraFollow(s, 0.04);
         // Has to follow the swap, because barPrefix is read from whoever is the opponent by now.
         if (s.c.dad) bossBarSkin(s, s.c.dad->barPrefix);
     }},
    {228,
     [](EventScene& s) {
         s.c.stage.dadCamZoom = 0.7;
         s.c.stage.dadCamPosY = 230;
         s.c.stage.bfCamZoom = 0.3;
         // Reads the marker's height while it is still lowered from beat 160; the next call then
         // takes the marker itself back up by the same offset. That leaves both at their starting
         // heights for the second cinematic stretch at beat 296.
         slideToLine(s);
         strumLineSlide(s, -s.c.judge.strumLineCinematicOffset, 1.0, VxEase::quadOut);
     }},
    {232,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         vexel::VxSprite* trevvin = s.need(st.scenery().trevvin, "trevvin");
         alpha(trevvin, 1);
         // Together with its neighbours this reverses step row 913, which made the creature, its
         // background twin and the player transparent. At four steps to a beat, 913 / 4 = 228.25,
         // so that row falls shortly before this one.
         alpha(s.c.boyfriend.get(), 1);
         alpha(s.need(st.scenery().bgtrevvin, "bgtrevvin"), 1);
         if (trevvin && trevvin->animation) trevvin->animation->play(String("explode"), true, false, 24);
         // Black goes out in the same instant as white comes to full, so the scene changes behind
         // the white, which then fades over two beats.
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 0);
         alpha(s.need(st.scenery().whiteStuff, "whiteStuff"), 1);
         addZoom(game(), 0.3);
         tweenTo(st.camHUD(), "alpha", 1, s.beats(2), VxEase::quadOut);
         tweenTo(st.scenery().whiteStuff, "alpha", 0, s.beats(2), VxEase::quadOut);
     }},
    {256, [](EventScene& s) { cameraFollow(s, 0.09); }},
    {296,
     [](EventScene& s) {
         cameraFollow(s, 0.2);
         // The bars left at beat 222 and return here. No row takes them out again before beat 388,
         // where a second barsIn aims at the same fixed values and so leaves their end positions
         // unchanged.
         barsIn(s, 1.0, VxEase::quadOut, VxEase::quartOut);
         // A relative slide, so its end height is right only because beat 228 took the marker back
         // up first.
         strumLineSlide(s, s.c.judge.strumLineCinematicOffset, 1.0, VxEase::quadOut);
         slideDown(s);
         s.events.turnOffHUD();
         s.c.stage.dadCamZoom = 0.8;
         s.c.stage.dadCamPosY = 230;
         s.c.stage.bfCamZoom = 1.0;
     }},
    {310, [](EventScene& s) { cameraFollow(s, 0.08); }},
    {318,
     [](EventScene& s) {
         s.c.stage.bfCamZoom = 1.3;
         s.c.stage.dadCamZoom = 0.3;
         s.c.stage.dadCamPosY = 30;
     }},
    {328,
     [](EventScene& s) {
         flash(s, s.beats(2), VxEase::quadOut);
         s.c.stage.bfCamZoom = 0.3;
     }},
    {384, [](EventScene& s) { s.ev.skellyAltAnims = true; }},
    {388,
     [](EventScene& s) {
         s.events.turnOffHUD();
         barsIn(s, 1.0, VxEase::quadOut, VxEase::quartOut);
         // Acts on whoever is the opponent at this beat, which is the character brought in at beat
         // 224 if that swap succeeded.
         if (Character* dad = s.c.dad.get()) {
             dad->playAnim("nowayguitar");
             dad->specialAnim = 1;
             dad->charName = Language::skeletonWithGuittarName;
             dad->altSingAnim = "-GUITAR";
             dad->altDanceAnim = "-GUITAR";
         }
         // The callback fires a second later, when the scene passed to this handler may be gone,
         // so it captures the stage instead of the scene. The stage must outlive the tween.
         // Setting dadCamZoom at the end makes it agree with the zoom of 1 the tween has just
         // reached.
         PlayStage* st = &s.c.stage;
         tweenTo(VxG::get_camera(), "zoom", 1, 1.0, VxEase::expoInOut, 0,
                 [st](vexel::VxTween*) { st->dadCamZoom = 1.0; });
     }},
    {462, [](EventScene& s) { blocks::play(s.need(s.c.stage.scenery().trevvin, "trevvin"), "ignite"); }},
    {464,
     [](EventScene& s) {
         blocks::play(s.need(s.c.stage.scenery().trevvin, "trevvin"), "explode");
         // No later row of either table lowers this again, so the black stays after the flash has
         // faded.
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         flash(s, s.beats(2), VxEase::quadOut);
     }},
    {469, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 0, s.beats(0.5), VxEase::quadOut); }},
};
// runRows searches by halving, so a row out of order could be silently missed; this stops the
// build instead. Equal numbers are allowed.
static_assert(sortedRows(ROWS));

// Rows keyed by step, for moments that fall between beats. Each chat row takes the next line of
// the song's chat, so adding or removing one shifts which line appears at all the later rows.
constexpr EventRow STEPS[] = {
    {8,
     [](EventScene& s) {
         s.c.flow.songStartLikeJukebox();
         nextChatLine(s);
     }},
    {27, chat},
    {40, chat},
    {80, chat},
    {110, chat},
    {120, [](EventScene&) { addZoom(game(), 0.2); }},
    {124, chat},
    {246,
     [](EventScene& s) {
         // The guard covers only the screen's default zoom; the player's zoom below is set either
         // way.
         if (s.c.stage.canChangeDefaultZoom) s.c.screen.set_defaultCamZoom(1.2);
         s.c.stage.bfCamZoom = 1.2;
     }},
    {256, [](EventScene& s) { s.c.stage.bfCamZoom = 0.3; }},
    {389, chat},
    {400, chat},
    {425, chat},
    {440, chat},
    {455, chat},
    {471, chat},
    {501, chat},
    {530, chat},
    {888, chat},
    {904, chat},
    {913,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().bgtrevvin, "bgtrevvin"), 0);
         alpha(s.c.boyfriend.get(), 0);
         alpha(s.need(s.c.stage.scenery().trevvin, "trevvin"), 0);
     }},
    {914,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 1, 1.0, VxEase::quadOut);
     }},
    {950, chat},
    {968, chat},
    {1575, chat},
    {1660, chat},
    {1688, chat},
};
static_assert(sortedRows(STEPS));

// Beats, though the step handler tests them. Both ends count, so each range lasts 32 beats (295 -
// 264 + 1). They must stay sorted and apart, since inRanges checks a single candidate.
constexpr EventRange BOUNCES[] = {{264, 295}, {328, 359}};

// Goes by the name of the current animation, not by whether it is still moving: a finished
// "explode" counts as busy until something else is played. A missing creature, controller or
// animation counts as free.
bool busy(const vexel::VxSprite* creature) {
    const vexel::VxAnimation* a =
        creature && creature->animation ? creature->animation->get_curAnim() : nullptr;
    return a && a->name && (*a->name == "ignite" || *a->name == "explode");
}

}  // namespace

void blocks::spawnersBeat(EventScene& s) {
    // Rows come first so that an animation they start is seen by the dance below. On beat 224 the
    // row plays "explode", busy() then holds, and the dance is skipped.
    runRows(ROWS, s.beat, s);
    vexel::VxSprite* trevvin = s.c.stage.scenery().trevvin.get();
    vexel::VxSprite* back = s.c.stage.scenery().bgtrevvin.get();
    if (trevvin) {
        // Odd beats leave a busy creature alone even when its animation has ended, so dancing
        // resumes on an even beat, with danceLeft. An "explode" that ends during beat 224 is still
        // kept on 225 and gives way on 226.
        if (s.beat % 2 != 0) {
            if (!busy(trevvin)) {
                play(trevvin, "danceRight", true);
                play(back, "danceRight", true);
            }
        } else {
            const vexel::VxAnimation* a = trevvin->animation ? trevvin->animation->get_curAnim() : nullptr;
            if (!busy(trevvin) || (a && a->finished)) {
                play(back, "danceLeft", true);
                play(trevvin, "danceLeft", true);
            }
        }
    }
    // Pushes the zoom on three beats out of four: 264 is skipped, while 265, 266 and 267 each add
    // to whatever zoom is there.
    if (s.beat >= 262 && s.beat <= 391 && s.beat % 4 != 0) {
        addZoom(game(), 0.025);
        addZoom(s.c.stage.camHUD().get(), 0.03);
    }
}

void blocks::spawnersStep(EventScene& s) {
    // The HUD point rises on the first step of each group of four and returns on the third. With
    // four steps to a beat, the last rise on beat 295 still gets its return within that beat, so
    // the point comes to rest at 0.
    if (inRanges(BOUNCES, s.beat)) {
        if (s.step % 4 == 0) tweenTo(s.c.stage.camHudStatic(), "y", -16, 0.2, VxEase::circOut);
        if (s.step % 4 == 2) tweenTo(s.c.stage.camHudStatic(), "y", 0, 0.2, VxEase::sineIn);
    }
    // Eight steps of 0.1 add 0.8, and the row of step 120 adds another 0.2, a total push of 1.0 if
    // nothing else changes the zoom meanwhile.
    if (s.step >= 112 && s.step <= 119) {
        addZoom(game(), 0.1);
        VX_TRACE("SongEvents", "spawners",
                 "defaultCamZoom " + std::to_string(s.c.screen.get_defaultCamZoom()));
    }
    runRows(STEPS, s.step, s);
}

}  // namespace game
