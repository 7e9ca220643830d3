// The portal and raid songs: their openings, chat lines and scripted scenes, the portal
// opponent's dig pattern and raid's zoom, bars and reload steps.
#include "source/characters/Boyfriend.h"
#include "source/characters/Character.h"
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
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

// Gives nextChatLine the one-parameter shape of a row's action, so the chat rows can name it
// without a lambda.
void chat(EventScene& s) { nextChatLine(s); }

// Takes null, so a character or scenery sprite that isn't there is skipped.
void show(vexel::VxSprite* o, bool on) {
    if (o) o->set_visible(on);
}

// [SECTION] portal

constexpr EventRow PORTAL_BEATS[] = {
    {1,
     [](EventScene& s) {
         blocks::play(s.need(s.c.stage.scenery().batolomew, "batolomew"), "mid song event", true);
         cameraFollow(s, 0.1);
         fadeAwayBlackStuff(s, 1.0, VxEase::cubeInOut);
     }},
    {16,
     [](EventScene& s) {
         // The visible start of the song: both characters appear only now, while the row of beat 1
         // has already faded blackStuff away.
         s.c.flow.songStartLikeJukebox();
         cameraFollow(s, 0.1);
         show(s.c.boyfriend.get(), true);
         show(s.c.dad.get(), true);
         s.ev.gfcanDance = true;
         // The opponent must not dance here, because portalStep drives his animations by step and
         // a dance would cut into the digging.
         s.ev.dadcanDance = false;
         s.ev.bfcanDance = true;
         blocks::play(s.need(s.c.stage.scenery().batolomew, "batolomew"), "idle");
     }},
    {42, chat},
    {44, chat},
    {46, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, 1.0, VxEase::quadOut); }},
    {146, chat},
    {150, chat},
    {344,
     [](EventScene& s) {
         // Everything is hidden behind black for four beats. Of the characters, batolomew and the
         // HUD, beat 348 shows only the opponent again; no later row of this table brings back the
         // others.
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(1);
         show(s.c.boyfriend.get(), false);
         show(s.c.dad.get(), false);
         show(s.need(s.c.stage.scenery().batolomew, "batolomew"), false);
         s.ev.dadcanDance = false;
         s.ev.bfcanDance = false;
         if (s.c.stage.camHUD()) s.c.stage.camHUD()->set_visible(false);
     }},
    {348,
     [](EventScene& s) {
         show(s.c.dad.get(), true);
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(0);
         // Played on the beat that lifts the black, with the opponent's dancing still off, so that
         // a dance doesn't replace the outro.
         if (s.c.dad) blocks::play(s.c.dad.get(), "outro", true);
     }},
    {358, chat},
    {359, chat},
};
static_assert(sortedRows(PORTAL_BEATS));

// The opponent digs on the even steps of these passages, picks up at their ends and idles
// on every eighth step of the pauses.
constexpr EventRange DIGGING[] = {{66, 157},  {192, 287}, {320, 415},  {448, 543},   {608, 703},
                                  {736, 831}, {864, 959}, {990, 1087}, {1120, 1215}, {1248, 1345}};
static_assert(sortedRanges(DIGGING));
// Must be kept in ascending order, because portalStep finds the step by binary search.
constexpr Int PICKUPS[] = {160, 288, 416, 544, 704, 832, 960, 1088, 1216, 1344};
// Only multiples of 8 count, so {176, 187} idles on 176 and 184, and {1360, 1360} stands for a
// single step.
constexpr EventRange IDLING[] = {{176, 187}, {304, 315}, {432, 443},   {560, 603},   {720, 731},
                                 {848, 861}, {976, 987}, {1104, 1117}, {1232, 1245}, {1360, 1360}};
static_assert(sortedRanges(IDLING));

// [SECTION] raid

constexpr EventRow RAID_BEATS[] = {
    {4,
     [](EventScene& s) {
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(0);
         // The same start call that portal makes on beat 16; raid makes it as soon as the black is
         // gone.
         s.c.flow.songStartLikeJukebox();
     }},
    {8, [](EventScene& s) { flash(s, 1.0, VxEase::quadOut); }},
    {136,
     [](EventScene& s) {
         Character* dad = s.c.dad.get();
         Boyfriend* bf = s.c.boyfriend.get();
         // Both characters are marked before their scene animation starts. The rows of beats 141
         // and 143 then allow dancing again, the opponent first and the player two beats later.
         if (dad) dad->specialAnim = 1;
         if (bf) bf->specialAnim = 1;
         blocks::play(dad, "mid song event", true);
         blocks::play(bf, "mid song event", true);
         // From here on the opponent's dances carry the "-ALT" suffix; no row of raid takes it off
         // again.
         if (dad) dad->altDanceAnim = "-ALT";
     }},
    {141, [](EventScene& s) { s.ev.dadcanDance = true; }},
    {143, [](EventScene& s) { s.ev.bfcanDance = true; }},
};
static_assert(sortedRows(RAID_BEATS));

// Changes the zoom by an amount and doesn't set it, so the steps of the opening build on each
// other.
void zoomBy(Float amount) { addZoom(VxG::get_camera().get(), amount); }

// Forced, so a reload restarts even when the previous one is still running. In the step table a
// danceAgain row follows 6 or 8 steps later, except after step 1306.
void reload(EventScene& s) {
    if (Character* dad = s.c.dad.get()) {
        dad->specialAnim = 1;
        blocks::play(dad, "reload", true);
    }
}

void danceAgain(EventScene& s) { s.ev.dadcanDance = true; }

// The receptors and the strum line marker by `dy`, all with one ease.
void cinematicStrums(EventScene& s, Float dy, Float seconds, Ease ease) {
    // Marker and receptors share distance, time and ease so that they stay together. Step 540
    // moves them by the cinematic offset, step 1152 takes that back and step 1304 applies it
    // again.
    strumLineSlide(s, dy, seconds, ease);
    strumSlide(s, dy, seconds, ease);
}

// Rows in ascending step order, checked by the static_assert below. The first seven add up to a
// zoom 1.625 above the starting one: 3 * 0.415 - 2 * 0.275 + 0.415 + 0.515.
constexpr EventRow RAID_STEPS[] = {
    {16, [](EventScene&) { zoomBy(0.415); }},
    {20, [](EventScene&) { zoomBy(0.415); }},
    {24, [](EventScene&) { zoomBy(0.415); }},
    {26, [](EventScene&) { zoomBy(-0.275); }},
    {28, [](EventScene&) { zoomBy(-0.275); }},
    {30, [](EventScene&) { zoomBy(0.415); }},
    {32,
     [](EventScene& s) {
         zoomBy(0.515);
         // Begins from the zoom just reached. With expoIn the camera hardly moves at first and
         // covers most of the way near the end of the 9.25 seconds. The target is read once, now.
         tweenTo(VxG::get_camera(), "zoom", s.c.screen.get_defaultCamZoom(), 9.25, VxEase::expoIn);
     }},
    {38, chat},
    {50, chat},
    {70, chat},
    {85, chat},
    {110, chat},
    {128, [](EventScene& s) { tweenTo(s.c.stage.camHUD(), "alpha", 1, 1.0, VxEase::quadOut); }},
    {129, chat},
    {139, chat},
    {145, chat},
    {164, chat},
    {184, chat},
    {200, chat},
    {285, chat},
    {320, chat},
    {339, chat},
    {410, chat},
    {540,
     [](EventScene& s) {
         // Two tweens run on each bar at once, on different properties: alpha is done after 0.5
         // seconds while the slide goes on for 1.5 or 1.3.
         tweenTo(s.need(s.c.stage.scenery().blackLow, "blackLow"), "alpha", 1, 0.5, VxEase::quadOut);
         tweenTo(s.need(s.c.stage.scenery().blackTop, "blackTop"), "alpha", 1, 0.5, VxEase::quadOut);
         tweenTo(s.c.stage.scenery().blackTop, "x", 0, 1.5, VxEase::quartOut);
         tweenTo(s.c.stage.scenery().blackLow, "x", -300, 1.3, VxEase::quartOut);
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 0.5, VxEase::quadOut);
     }},
    {550, chat},
    {559, chat},
    {575, chat},
    {584, reload},
    {592, danceAgain},
    {599, chat},
    {616, reload},
    {624, danceAgain},
    {636, chat},
    {642, reload},
    {648, danceAgain},
    {658, reload},
    {664, danceAgain},
    {674, chat},
    {682, reload},
    {688, danceAgain},
    {706, reload},
    {712, danceAgain},
    {722, reload},
    {728, danceAgain},
    {746, reload},
    {752, danceAgain},
    {834, reload},
    {840, danceAgain},
    {850, reload},
    {856, danceAgain},
    {866, reload},
    {872, danceAgain},
    {882, reload},
    {888, danceAgain},
    {1024,
     [](EventScene& s) {
         // Dims the background to 0.7; step 1152 restores it and step 1272 dims it again.
         tweenTo(s.need(s.c.stage.scenery().raidbg, "raidbg"), "alpha", 0.7, 0.5, VxEase::quadOut);
     }},
    {1152,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().raidbg, "raidbg"), "alpha", 1, 0.5, VxEase::quadOut);
         // The bars only fade and keep their x of 0 and -300, so step 1304 can bring them back by
         // alpha alone.
         tweenTo(s.need(s.c.stage.scenery().blackLow, "blackLow"), "alpha", 0, 0.5, VxEase::quadOut);
         tweenTo(s.need(s.c.stage.scenery().blackTop, "blackTop"), "alpha", 0, 0.5, VxEase::quadOut);
         cinematicStrums(s, -s.c.judge.strumLineCinematicOffset, 0.5, VxEase::quadOut);
     }},
    {1162, reload},
    {1168, danceAgain},
    {1178, reload},
    {1184, danceAgain},
    {1226, reload},
    {1234, danceAgain},
    {1242, reload},
    {1248, danceAgain},
    {1272,
     [](EventScene& s) {
         tweenTo(s.need(s.c.stage.scenery().raidbg, "raidbg"), "alpha", 0.7, 0.5, VxEase::quadOut);
     }},
    {1300, chat},
    {1304,
     [](EventScene& s) {
         for (vexel::VxSprite* bar : {s.need(s.c.stage.scenery().blackLow, "blackLow"),
                                      s.need(s.c.stage.scenery().blackTop, "blackTop")})
             if (bar) bar->set_alpha(1);
         // A thousandth of a second makes the slide a jump. blackStuff goes opaque in this same
         // row and stays so until step 1312.
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 0.001, VxEase::cubeOut);
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(1);
     }},
    {1306, reload},
    {1312,
     [](EventScene& s) {
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(0);
         // The HUD is turned off on the same step that lifts the black, so the scene opens without
         // it.
         s.events.turnOffHUD();
     }},
    {1536,
     [](EventScene& s) {
         // Stays black from here: the remaining rows hold only chat lines and one last reload with
         // its danceAgain.
         if (vexel::VxSprite* black = s.need(s.c.stage.scenery().blackStuff, "blackStuff"))
             black->set_alpha(1);
     }},
    {1552, chat},
    {1574, chat},
    {1578, reload},
    {1584, danceAgain},
    {1587, chat},
    {1590, chat},
    {1594, chat},
};
static_assert(sortedRows(RAID_STEPS));

}  // namespace

void blocks::portalBeat(EventScene& s) { runRows(PORTAL_BEATS, s.beat, s); }

// The checks are independent and the later one wins. Step 1344 is both a digging step and a
// pickup: "dig" is started first and "pickup" replaces it at once, so the two lines must keep this
// order.
void blocks::portalStep(EventScene& s) {
    const Int step = s.step;
    Character* dad = s.c.dad.get();
    if (step % 2 == 0 && inRanges(DIGGING, step)) play(dad, "dig", true);
    if (std::binary_search(std::begin(PICKUPS), std::end(PICKUPS), step)) play(dad, "pickup", true);
    if (step % 8 == 0 && inRanges(IDLING, step)) play(dad, "idle");
}

void blocks::raidBeat(EventScene& s) { runRows(RAID_BEATS, s.beat, s); }

// Answers false when the step was cut short and true once the rows have run. On difficulty 0 only
// the four listed steps are skipped; the reload at 1578 and the danceAgain at 1584 between them
// still happen.
bool blocks::raidStep(EventScene& s) {
    // On the easiest difficulty the last chat lines end the hook at once.
    if (s.c.storyDifficulty == 0 && (s.step == 1574 || s.step == 1587 || s.step == 1590 || s.step == 1594))
        return false;
    runRows(RAID_STEPS, s.step, s);
    return true;
}

}  // namespace game
