// The fortress song: the zoom-out opening, the falling video, the change to the second
// nether scene, the HUD sway and tilt, the side change and the black ending.
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
#include "source/characters/HealthIcon.h"
#include "source/data/Language.h"
#include "source/data/SaveValue.h"
#include "source/notes/StrumNote.h"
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
#include "vexel/group/VxTypedGroup.h"
#include "vexel/math/VxPoint.h"
#include "vexel/system/VxVideoSprite.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/VxTween.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"
#include "vexel/ui/VxBar.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

// Scripts one song as two tables of actions, one keyed by beat and one by step. fortressBeat and
// fortressStep are the entry points: each adds its own rhythmic camera bumps and passes its table
// with the current count to runRows. The actions work on the shared EventScene: song flags, stage,
// HUD, vitals and characters. Many rows undo or complete an earlier one, so they have to be
// changed together, such as the side change at 376 and the rows at 378 and 380 that finish it. The
// step table mainly advances the chat.
void chat(EventScene& s) { nextChatLine(s); }

// Does nothing for a null sprite, as does alpha below, so rows can pass scenery that may be
// absent.
void show(vexel::VxSprite* o, bool on) {
    if (o) o->set_visible(on);
}

void alpha(vexel::VxSprite* o, Float a) {
    if (o) o->set_alpha(a);
}

// Null when there is no camera, hence the tests before set_zoom in the rows.
vexel::VxCamera* game() { return VxG::get_camera().get(); }

// Both slides get the same distance, time and ease so that they stay together. The rows pass
// strumLineCinematicOffset at 200 and 442 and its negative at 272 and 508; a change to one of a
// pair needs the same change in the other.
void cinematicStrums(EventScene& s, Float dy, Float seconds) {
    strumLineSlide(s, dy, seconds, VxEase::quadOut);
    strumSlide(s, dy, seconds, VxEase::quadOut);
}

// First half of the side change, run at beat 376. It stops the dancing, fades the icons out and
// moves the health bar and the player's receptors over. The tweens last at most four beats, so
// they are due to end by row 380, which allows dancing and the reset key again.
void sideChange(EventScene& s) {
    SongEventFlags& e = s.ev;
    PlayHud& h = s.c.hud;
    s.c.vitals.canDieFromResetButton = false;
    e.dadcanDance = false;
    e.bfcanDance = false;
    // fortressBeat tests this flag after the rows have run, and 376 is an even beat. Left on, it
    // would replace the backdrop's event animation with the idle one in the same beat.
    e.pigsDoTheDanceyDance = false;
    blocks::play(s.c.boyfriend.get(), "mid song event", true);
    blocks::play(s.c.dad.get(), "mid song event", true);
    blocks::play(s.need(s.c.stage.scenery().fortressbg, "fortressbg"), "mid song event", true);
    Character* dad = s.c.dad.get();
    Boyfriend* bf = s.c.boyfriend.get();
    if (dad) {
        dad->curCharacter = "alive-piglins";
        dad->charName = Language::piglinName;
        // Shows on the position bar at row 378, which passes this prefix to bossBarSkin.
        dad->barPrefix = "yellow";
    }
    const Float icons = s.beats(1.5);
    vexel::VxTweenOptions eased;
    eased.ease = VxEase::quadOut;
    // The icons fade within 1.5 beats, so they are gone when row 378 changes their pictures two
    // beats after this. They are moved through ogPos, which that row then swaps.
    if (h.iconP1 && h.iconP1->ogPos)
        vexel::VxTween::tween(h.iconP1, {{"ogPos.x", h.iconP1->ogPos->x + 50}, {"alpha", 0}}, icons, &eased);
    if (h.iconP2 && h.iconP2->ogPos)
        vexel::VxTween::tween(h.iconP2, {{"ogPos.x", h.iconP2->ogPos->x - 50}, {"alpha", 0}}, icons, &eased);
    if (!s.c.vitals.useTerravoxHealth && dad && bf && h.healthBar) {
        // The colours settle one second before the value tween: at 0.5 s a beat that is 1 s
        // against 2 s. The length stays positive only while four beats last longer than a second.
        const Float colours = s.beats(4) - 1;
        if (h.healthBarDad)
            vexel::VxTween::color(h.healthBarDad, colours,
                                  vexel::VxColor(static_cast<uint32_t>(dad->iconColor)),
                                  vexel::VxColor(static_cast<uint32_t>(bf->iconColor)), &eased);
        // Must stay between the two colour tweens: the one above starts from the opponent's old
        // colour, the one below ends on the new one.
        dad->iconColor = static_cast<Int>(0xFFE8A074u);
        vexel::VxTween::color(h.healthBar, colours, vexel::VxColor(static_cast<uint32_t>(bf->iconColor)),
                              vexel::VxColor(static_cast<uint32_t>(dad->iconColor)), &eased);
        vexel::VxTweenOptions o;
        o.ease = VxEase::quadOut;
        o.type = vexel::VxTween::ONESHOT;
        // The callback runs four beats later, so it keeps the context instead of s and looks up
        // the bar and the characters afresh.
        PlayContext* c = &s.c;
        o.onComplete = [c](vexel::VxTween*) {
            vexel::VxBar* bar = c->hud.healthBar.get();
            if (!bar) return;
            // Flip, value and colours change together so that the picture does not jump. On a
            // range of 2, health 1.5 has been tweened to 0.5, with the colours already exchanged;
            // a flipped bar at 1.5 with the colours put back divides at the same place. Health is
            // read again here because it may have changed during the tween.
            bar->flipX = true;
            bar->set_value(c->vitals.health);
            if (c->boyfriend) bar->set_color(vexel::VxColor(static_cast<uint32_t>(c->boyfriend->iconColor)));
            if (c->hud.healthBarDad && c->dad)
                c->hud.healthBarDad->set_color(vexel::VxColor(static_cast<uint32_t>(c->dad->iconColor)));
        };
        vexel::VxTween::tween(h.healthBar, {{"value", 2 - s.c.vitals.health}}, s.beats(4), &o);
    }
    if (SaveValue::flag("songPosition")) tweenTo(s.c.songPosBar, "alpha", 0, s.beats(1.5), VxEase::quadOut);
    // Middle scroll leaves the receptors where they are.
    if (!SaveValue::flag("MiddleScroll") && s.c.playerStrums && s.c.opponentStrums) {
        for (Int i = 0; i < 4; ++i) {
            StrumNote* player = s.c.playerStrums->members.size() > size_t(i)
                                    ? s.c.playerStrums->members[size_t(i)].get()
                                    : nullptr;
            StrumNote* opponent = s.c.opponentStrums->members.size() > size_t(i)
                                      ? s.c.opponentStrums->members[size_t(i)].get()
                                      : nullptr;
            // A side with fewer than four receptors is tolerated; the missing pairs are skipped.
            if (!player || !opponent) continue;
            vexel::VxTweenOptions o;
            o.ease = VxEase::quadOut;
            Ref<StrumNote> held(player);
            // A full turn of -360 looks the same as 0, so the reset is invisible and leaves a
            // plain angle for later tweens. The held reference keeps the receptor alive until
            // then.
            o.onComplete = [held](vexel::VxTween*) { held->angle = 0; };
            vexel::VxTween::tween(held, {{"x", opponent->x}, {"angle", -360}}, s.beats(4), &o);
        }
    }
}

// Keyed by beat. The functions capture nothing, which lets the table be a compile-time constant;
// whatever a row needs has to come through the EventScene.
constexpr EventRow ROWS[] = {
    {1,
     [](EventScene& s) {
         // Closes the reset key for the opening; row 16 allows it again.
         s.c.vitals.canDieFromResetButton = false;
         s.c.stage.dadCamPosY = 200;
         s.c.stage.dadCamPosX = 375;
         if (game()) game()->set_zoom(10);
     }},
    {4,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 0, 1.5, VxEase::quadOut, 0.1);
         tweenTo(VxG::get_camera(), "zoom", 1.45, 6.0, VxEase::expoOut);
         // The same 1.45 that the zoom tween above ends on; row 32 lowers it to 1.15.
         s.c.stage.bfCamZoom = 1.45;
     }},
    {11, [](EventScene& s) { s.c.stage.camZooming = true; }},
    {14, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, 1.0, VxEase::quadOut, 0.1); }},
    {16,
     [](EventScene& s) {
         s.c.vitals.canDieFromResetButton = true;
         s.c.flow.songStartLikeJukebox();
         s.c.stage.dadCamPosY = 210;
         s.c.stage.dadCamPosX = 500;
     }},
    {32, [](EventScene& s) { s.c.stage.bfCamZoom = 1.15; }},
    {140,
     [](EventScene& s) {
         // Keeps dancing from replacing the "ghast" animation; row 160 allows it again.
         s.ev.bfcanDance = false;
         blocks::play(s.c.boyfriend.get(), "ghast", true);
         tweenTo(s.c.stage.camHUD(), "alpha", 0, s.beats(2), VxEase::quadOut);
     }},
    {144, [](EventScene& s) { s.c.stage.camZooming = false; }},
    {160,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         tweenTo(s.need(st.scenery().blackStuff, "blackStuff"), "alpha", 1, 0.01, VxEase::quadOut, 0.1);
         s.c.vitals.canDieFromResetButton = false;
         // The cast gives null when the sprite is absent or is no video, and then nothing is added
         // or played. Otherwise the video is rewound before it resumes, so it starts from the
         // beginning.
         if (auto* video = dynamic_cast<vexel::VxVideoSprite*>(s.need(st.videoFall(), "videoFall"))) {
             s.c.screen.add(st.videoFall());
             video->set_time(0);
             video->resume();
         }
         // Sets full black at once, without waiting for the tween above.
         alpha(st.scenery().blackStuff.get(), 1);
         s.ev.bfcanDance = true;
     }},
    {175, [](EventScene&) { darkTitleBar(true); }},
    {198,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOffHUD();
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 0);
         show(s.need(st.scenery().fortressbg, "fortressbg"), true);
         show(s.need(st.scenery().netherBG, "netherBG"), false);
         s.destroy(st.scenery().netherBG, "netherBG");
         // The stage hands over its reference first, so the video is destroyed through the local
         // one.
         Ref<vexel::VxSprite> fall = st.takeVideoFall();
         s.destroy(fall, "videoFall");
         s.ev.pigsDoTheDanceyDance = true;
         st.bfCamZoom = 0.6;
         s.c.curStage = "nether2";
         opponentSwap(
             s, 1, SwapIcon{"zombPig", false, "zombPig"},
             [](EventScene& in) { show(in.c.hud.iconP2.get(), false); }, nullptr,
             static_cast<Int>(0xFF000000u));
         playerSwap(s, 1, "bf-fortress");
         // The hiding comes after both swaps, so that it applies to the new characters. The
         // backdrop was made visible above but gets alpha 0 too; it first appears at row 240, at
         // 0.2, and is full at row 272.
         alpha(s.c.boyfriend.get(), 0);
         alpha(s.c.dad.get(), 0);
         alpha(st.scenery().fortressbg.get(), 0);
         if (s.c.dad) bossBarSkin(s, s.c.dad->barPrefix);
         // Row 380 exchanges these two positions, 850 and 1500, once the characters have changed
         // sides.
         st.bfCamPosX = 850;
         st.dadCamPosX = 1500;
     }},
    {200,
     [](EventScene& s) {
         barsIn(s, 1.0, VxEase::quadOut, VxEase::quartOut);
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 1.0);
     }},
    {203,
     [](EventScene& s) {
         s.c.stage.camZooming = false;
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_zoom(1);
         // Jumps straight to the 0.6 set at row 198, with no tween.
         if (game()) game()->set_zoom(s.c.stage.bfCamZoom);
     }},
    {204, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(4), VxEase::quadOut); }},
    {208,
     [](EventScene& s) {
         s.c.vitals.canDieFromResetButton = true;
         tweenTo(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), "alpha", 0, s.beats(4),
                 VxEase::quadOut);
         // Half strength for now: row 235 fades him out and row 256 brings him back in full.
         tweenTo(s.c.boyfriend, "alpha", 0.5, s.beats(4), VxEase::quadOut);
     }},
    {235,
     [](EventScene& s) {
         tweenTo(s.c.boyfriend, "alpha", 0, s.beats(4), VxEase::quadOut);
         tweenTo(s.c.stage.camHUD(), "alpha", 0, s.beats(4), VxEase::quadOut);
     }},
    {240,
     [](EventScene& s) {
         PlayHud& h = s.c.hud;
         if (h.healthBarDad && s.c.dad) {
             h.healthBarDad->set_color(vexel::VxColor(static_cast<uint32_t>(s.c.dad->iconColor)));
             h.healthBarDad->set_alpha(1);
         }
         // Undoes the hiding done in the opponent swap of row 198.
         show(h.iconP2.get(), true);
         tweenTo(h.iconP2, "alpha", 1, s.beats(4), VxEase::quadOut);
         tweenTo(s.c.dad, "alpha", 1, s.beats(4), VxEase::quadOut);
         tweenTo(s.need(s.c.stage.scenery().fortressbg, "fortressbg"), "alpha", 0.2, s.beats(4),
                 VxEase::quadOut);
     }},
    {252, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(4), VxEase::quadOut); }},
    {256,
     [](EventScene& s) {
         tweenTo(s.c.hud.iconP1, "alpha", 1, s.beats(4), VxEase::quadOut);
         tweenTo(s.c.boyfriend, "alpha", 1, s.beats(4), VxEase::quadOut);
     }},
    {266,
     [](EventScene& s) {
         // Five beats from 266 end at 271, so the screen is fully white when row 272 takes the
         // black away and shows the backdrop.
         tweenTo(s.need(s.c.stage.scenery().whiteStuff, "whiteStuff"), "alpha", 1, s.beats(5),
                 VxEase::quadOut);
     }},
    {272,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOnHUD();
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 0);
         alpha(s.need(st.scenery().fortressbg, "fortressbg"), 1);
         addZoom(game(), 0.055);
         addZoom(st.camHUD().get(), 0.06);
         tweenTo(s.need(st.scenery().whiteStuff, "whiteStuff"), "alpha", 0, s.beats(0.5), VxEase::quadOut);
         darkTitleBar(false);
         cinematicStrums(s, -s.c.judge.strumLineCinematicOffset, s.beats(2));
     }},
    {304,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 1);
         if (st.camHUD()) st.camHUD()->set_alpha(0);
         // Hides the two bars while the black is up, so they are gone when row 312 lifts it.
         alpha(s.need(st.scenery().blackLow, "blackLow"), 0);
         alpha(s.need(st.scenery().blackTop, "blackTop"), 0);
         darkTitleBar(true);
     }},
    {312,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         alpha(s.need(st.scenery().blackStuff, "blackStuff"), 0);
         if (st.camHUD()) st.camHUD()->set_alpha(1);
         alpha(s.need(st.scenery().fortressbg, "fortressbg"), 0.5);
         addZoom(game(), 0.055);
         addZoom(st.camHUD().get(), 0.03);
         darkTitleBar(false);
         flash(s, s.beats(1), VxEase::quadOut);
     }},
    {374,
     [](EventScene& s) {
         // Two beats from 374 end at 376, so the backdrop is at full strength when sideChange
         // plays its event animation.
         tweenTo(s.need(s.c.stage.scenery().fortressbg, "fortressbg"), "alpha", 1, s.beats(2),
                 VxEase::quadOut);
     }},
    {376, sideChange},
    {377,
     [](EventScene& s) {
         s.c.stage.camZooming = false;
         // First of four growing steps inwards: 0.105 here, then 0.075, 0.055 and 0.055 on the
         // next three beats, 0.29 added in all.
         addZoom(game(), 0.105);
     }},
    {378,
     [](EventScene& s) {
         PlayHud& h = s.c.hud;
         addZoom(game(), 0.075);
         if (SaveValue::flag("songPosition")) {
             if (s.c.dad) bossBarSkin(s, s.c.dad->barPrefix);
             tweenTo(s.c.songPosBar, "alpha", 1, s.beats(1.5), VxEase::quadOut);
         }
         if (h.iconP1) h.iconP1->reloadIcon("bf-terravox", false, "bf-terravox");
         if (h.iconP2) h.iconP2->reloadIcon("piglin", true, "piglin");
         if (h.iconP1 && h.iconP2 && h.iconP1->ogPos && h.iconP2->ogPos) {
             // Completes the exchange of places begun in sideChange. With iconP1 at 700 and iconP2
             // at 600, that left 750 and 550; the swap makes them 550 and 750, and the tweens end
             // at 600 and 700. The 50 must be the same in both places for this to come out even.
             std::swap(h.iconP1->ogPos->x, h.iconP2->ogPos->x);
             vexel::VxTweenOptions o;
             o.ease = VxEase::quadOut;
             vexel::VxTween::tween(h.iconP1, {{"ogPos.x", h.iconP1->ogPos->x + 50}, {"alpha", 1}},
                                   s.beats(1.5), &o);
             vexel::VxTween::tween(h.iconP2, {{"ogPos.x", h.iconP2->ogPos->x - 50}, {"alpha", 1}},
                                   s.beats(1.5), &o);
         }
     }},
    {379, [](EventScene&) { addZoom(game(), 0.055); }},
    {380,
     [](EventScene& s) {
         SongEventFlags& e = s.ev;
         s.c.vitals.canDieFromResetButton = true;
         addZoom(game(), 0.055);
         s.c.stage.camZooming = true;
         e.dadcanDance = true;
         e.bfcanDance = true;
         // The cast gives both entries one type, which the braced list needs.
         for (Character* c : {static_cast<Character*>(s.c.boyfriend.get()), s.c.dad.get()})
             if (c) {
                 c->altDanceAnim = "-ALT";
                 c->altSingAnim = "-ALT";
             }
         // fortressBeat appends this to "idle", so the backdrop plays "idle-ALT" from this same
         // beat on.
         e.pigosALT = "-ALT";
         e.pigsDoTheDanceyDance = true;
         s.c.stage.bfCamPosX = 1500;
         s.c.stage.dadCamPosX = 850;
         tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(1), VxEase::quadOut);
     }},
    {442,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         tweenTo(s.need(st.scenery().blackLow, "blackLow"), "alpha", 1, s.beats(2), VxEase::quadOut);
         tweenTo(s.need(st.scenery().blackTop, "blackTop"), "alpha", 1, s.beats(2), VxEase::quadOut);
         // Placed at 2400 first so that it has a way to travel to -300. Row 508 sends it back to
         // 2400 and the top bar to -2400.
         if (st.scenery().blackLow) st.scenery().blackLow->x = 2400;
         tweenTo(st.scenery().blackTop, "x", 0, 1.5, VxEase::quartOut);
         tweenTo(st.scenery().blackLow, "x", -300, 1.3, VxEase::quartOut);
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, s.beats(2));
         darkTitleBar(true);
     }},
    {444,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOffHUD();
         flash(s, s.beats(1), VxEase::quadOut);
         tweenTo(s.need(st.scenery().fortressbg, "fortressbg"), "alpha", 0.6, s.beats(2), VxEase::quadOut);
         if (st.camHUD()) st.camHUD()->set_alpha(0);
         // Holds the "silly" animation until row 460 lets him dance again.
         s.ev.bfcanDance = false;
         blocks::play(s.c.boyfriend.get(), "silly", true);
     }},
    {458, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(2), VxEase::quadOut); }},
    {460, [](EventScene& s) { s.ev.bfcanDance = true; }},
    {508,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOnHUD();
         alpha(s.need(st.scenery().whiteStuff, "whiteStuff"), 1);
         // The sway in fortressBeat stops after beat 507, whose odd beat ends at x -10; this
         // brings the HUD camera back to 0.
         tweenTo(st.camHudStatic(), "x", 0, s.beats(1), VxEase::quadOut);
         tweenTo(st.scenery().whiteStuff, "alpha", 0, s.beats(1), VxEase::quadOut);
         tweenTo(s.need(st.scenery().fortressbg, "fortressbg"), "alpha", 1, s.beats(2), VxEase::quadOut);
         tweenTo(s.need(st.scenery().blackLow, "blackLow"), "alpha", 1, s.beats(2), VxEase::quadOut);
         tweenTo(s.need(st.scenery().blackTop, "blackTop"), "alpha", 1, s.beats(2), VxEase::quadOut);
         tweenTo(st.scenery().blackTop, "x", -2400, 1.5, VxEase::quartOut);
         tweenTo(st.scenery().blackLow, "x", 2400, 1.3, VxEase::quartOut);
         cinematicStrums(s, -s.c.judge.strumLineCinematicOffset, s.beats(2));
         darkTitleBar(false);
     }},
    {575, [](EventScene& s) { s.c.stage.camZooming = false; }},
    {576,
     [](EventScene& s) {
         // The step table does the same at step 2304, which is beat 576 at four steps to a beat,
         // and hides the HUD as well.
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         darkTitleBar(true);
     }},
};
// Stops the build when sortedRows rejects the table, so a new row has to go in at its place by
// beat.
static_assert(sortedRows(ROWS));

// Keyed by step, for moments that fall between beats: of the three zooms near the end, 2294 is
// beat 573.5. The chat rows pass no line number to nextChatLine, so the order alone decides which
// text appears; adding or removing one shifts the lines after it.
constexpr EventRow STEPS[] = {
    {8, chat},
    {16, chat},
    {126, chat},
    {144, chat},
    {160, chat},
    {176, chat},
    {252, chat},
    {272, chat},
    {304, chat},
    {560, chat},
    {636, chat},
    {712, chat},
    {768, chat},
    {1088, chat},
    {1120, chat},
    {1136, chat},
    {1512, chat},
    {1536, chat},
    {1556, chat},
    {1576, chat},
    {2032, chat},
    {2288, [](EventScene&) { addZoom(game(), 0.315); }},
    {2294, [](EventScene&) { addZoom(game(), 0.315); }},
    {2300, [](EventScene&) { addZoom(game(), 0.315); }},
    {2304,
     [](EventScene& s) {
         alpha(s.need(s.c.stage.scenery().blackStuff, "blackStuff"), 1);
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_alpha(0);
     }},
};
static_assert(sortedRows(STEPS));

}  // namespace

void blocks::fortressBeat(EventScene& s) {
    PlayStage& st = s.c.stage;
    const Int b = s.beat;
    vexel::VxCamera* hud = st.camHUD().get();
    // Pulls the cameras out on the third beat of each four. Row 11 turns camZooming on, so the
    // first such beat is 14 and the last is 142.
    if (st.camZooming && b % 4 == 2 && b < 144) {
        addZoom(game(), -0.03);
        addZoom(hud, -0.01);
    }
    if (st.camZooming && b >= 444 && b <= 507) {
        if (st.camHudStatic()) {
            vexel::VxTweenOptions o;
            o.ease = VxEase::quadOut;
            // Swings the HUD camera in an arc from where it is to x 10 on even beats and -10 on
            // odd ones, by way of a control point at y -20. Each swing takes one beat, so the next
            // starts as it ends.
            vexel::VxTween::quadMotion(st.camHudStatic(), st.camHudStatic()->x, 0, 0, -20,
                                       b % 2 != 0 ? -10 : 10, 0, s.beats(1), true, &o);
        }
        if (b % 4 != 0) {
            addZoom(game(), 0.06);
            addZoom(hud, 0.03);
        }
    }
    if (st.camZooming && b % 2 == 0 && b >= 312 && b <= 375) {
        // Beats 314, 318 and so on tilt one way with a bump, 312, 316 and so on the other way
        // without; row 312 adds its own. The return takes 1.5 beats and the tilts come every 2, so
        // each ends before the next.
        if (b % 4 == 2) {
            addZoom(game(), 0.06);
            addZoom(hud, 0.03);
            if (hud) hud->angle = 1;
            if (st.camHudStatic()) st.camHudStatic()->x = 10;
        } else {
            if (hud) hud->angle = -1;
            if (st.camHudStatic()) st.camHudStatic()->x = -10;
        }
        tweenTo(st.camHUD(), "angle", 0, s.beats(1.5), VxEase::quadOut);
        tweenTo(st.camHudStatic(), "x", 0, s.beats(1.5), VxEase::quadOut);
    }
    // The rows run after the bumps above, so a row that changes camZooming affects those from the
    // next beat on. The idle test below already sees what the rows have just set.
    runRows(ROWS, b, s);
    if (s.ev.pigsDoTheDanceyDance && b % 2 == 0)
        if (vexel::VxSprite* pigs = st.scenery().fortressbg.get())
            if (pigs->animation) pigs->animation->play("idle" + s.ev.pigosALT, true);
}

void blocks::fortressStep(EventScene& s) {
    runRows(STEPS, s.step, s);
    const Int b = s.beat;
    // In 64 steps the bumps fall at 6, 12, 22, 38 and 54: every sixteenth step from 6, and one
    // extra at 12. From step 1536, beat 384, these are 1542, 1548, 1558, 1574 and 1590. Beats 444
    // to 507 are left out because fortressBeat bumps the cameras there itself.
    if (s.c.stage.camZooming && (s.step % 16 == 6 || s.step % 64 == 12) &&
        ((b >= 381 && b <= 443) || b > 508)) {
        addZoom(game(), 0.06);
        addZoom(s.c.stage.camHUD().get(), 0.03);
    }
}

}  // namespace game
