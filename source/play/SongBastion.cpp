// The bastion song: the fade from black, the countdown inside the song, the scripted scene,
// the tilting main part, the cinematic stretch with the HUD hidden and the ending.
#include "platform/assets/AssetType.h"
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
#include "source/shell/Paths.h"
#include "vexel/VxCamera.h"
#include "vexel/VxCameraList.h"
#include "vexel/VxG.h"
#include "vexel/VxSprite.h"
#include "vexel/math/VxPoint.h"
#include "vexel/tweens/VxEase.h"
#include "vexel/tweens/misc/ColorTween.h"
#include "vexel/tweens/misc/NumTween.h"
#include "vexel/tweens/misc/VarTween.h"
#include "vexel/tweens/motion/QuadMotion.h"

namespace game {

using vexel::VxEase;
using vexel::VxG;

namespace {

void chat(EventScene& s) { nextChatLine(s); }

// Takes null, so the result of s.need can be passed in without a check.
void show(vexel::VxSprite* o, bool on) {
    if (o) o->set_visible(on);
}

// The flags stay down until a later row raises them: beat 71 frees bf and gf, beat 72 dad. The
// piglin's flag is not among them and has to be cleared separately.
void noDances(EventScene& s) {
    s.ev.gfcanDance = false;
    s.ev.dadcanDance = false;
    s.ev.bfcanDance = false;
}

// A word of the countdown inside the song, on the overlay camera, fading out over 2 beats.
void countdownWord(EventScene& s, const char* word) {
    auto sprite = platform::makeRef<vexel::VxSprite>();
    sprite->loadGraphic(
        Paths::getPath(String("images/") + word + ".png", platform::AssetType::IMAGE, std::nullopt));
    // Keeps the word in place on the screen however the camera scrolls.
    sprite->scrollFactor->set(0, 0);
    sprite->updateHitbox();
    // The cast drops the fraction: a picture 601 wide asks for 480, not 480.8.
    sprite->setGraphicSize(static_cast<Int>(sprite->width * 0.8));
    if (s.c.stage.camOther())
        sprite->set_cameras(platform::makeRef<vexel::VxCameraList>(
            std::initializer_list<Ref<vexel::VxCamera>>{s.c.stage.camOther()}));
    // Centres by the sprite's width: 500 wide on a screen of 1280 gives x = 390.
    sprite->x = 0.5 * (VxG::width - sprite->width);
    sprite->y = 0.5 * (VxG::height - sprite->height);
    s.c.screen.add(sprite);
    // The callback holds a plain pointer and keeps nothing alive by itself, so the sprite must
    // still be held elsewhere when the fade ends.
    vexel::VxSprite* raw = sprite.get();
    tweenTo(sprite, "alpha", 0, s.beats(2), VxEase::cubeInOut, 0, [raw](vexel::VxTween*) { raw->destroy(); });
}

// Both slides get the same distance, time and ease, so the strum line and the strums move
// together. Beat 232 passes the offset and beat 296 its negative, which cancels the first move.
void cinematicStrums(EventScene& s, Float dy, Float seconds) {
    strumLineSlide(s, dy, seconds, VxEase::quadOut);
    strumSlide(s, dy, seconds, VxEase::quadOut);
}

// Each row pairs a beat with its action. The static_assert after the table stops the build when
// sortedRows rejects the order, so a new row goes in at its place by beat. The lambdas capture
// nothing and reach everything through the scene they are given.
constexpr EventRow ROWS[] = {
    {1, [](EventScene& s) { show(s.need(s.c.stage.scenery().batolomewbastion, "batolomewbastion"), false); }},
    {3, chat},
    {6,
     [](EventScene& s) {
         // The black and the HUD fade over the same two beats, so the HUD comes up as the cover
         // goes.
         fadeAwayBlackStuff(s, s.beats(2), VxEase::cubeInOut);
         tweenTo(s.c.stage.camHUD(), "alpha", 1, s.beats(2), VxEase::cubeInOut);
     }},
    {8, chat},
    {14, chat},
    {18, chat},
    {26, [](EventScene& s) { countdownWord(s, "ready"); }},
    {27, chat},
    {28, [](EventScene& s) { countdownWord(s, "set"); }},
    {30, [](EventScene& s) { countdownWord(s, "go"); }},
    {58, noDances},
    {62,
     [](EventScene& s) {
         noDances(s);
         // Stops the idle that bastionBeat plays on even beats, until beat 72 sets the flag again.
         s.ev.piglinCanDance = false;
         show(s.need(s.c.stage.scenery().gfbastion, "gfbastion"), false);
         blocks::play(s.c.dad.get(), "mid song event", true);
         blocks::play(s.c.boyfriend.get(), "mid song event", true);
         // The list needs one element type, hence the cast of boyfriend to its base; either
         // pointer may be null. No later row takes the "-ALT" values back.
         for (Character* c : {static_cast<Character*>(s.c.boyfriend.get()), s.c.dad.get()})
             if (c) c->altDanceAnim = "-ALT";
         for (Character* c : {static_cast<Character*>(s.c.boyfriend.get()), s.c.dad.get()})
             if (c) c->altSingAnim = "-ALT";
     }},
    {71,
     [](EventScene& s) {
         // Damage and the reset button's death come on one beat before the tilting starts at 72,
         // and no later row turns them off.
         s.c.vitals.canTakeDamage = true;
         s.c.vitals.canDieFromResetButton = true;
         // Makes beatBlocks dance gfbastion and batolomewbastion with "left" and "right" in place
         // of "idle".
         s.ev.doAltAnimGF = true;
         s.ev.bfcanDance = true;
         s.ev.gfcanDance = true;
         tweenTo(s.c.hud.iconP2, "alpha", 1, 0.8, VxEase::quadOut);
     }},
    {72,
     [](EventScene& s) {
         show(s.need(s.c.stage.scenery().batolomewbastion, "batolomewbastion"), true);
         s.ev.gfcanDance = true;
         s.ev.dadcanDance = true;
         show(s.need(s.c.stage.scenery().gfbastion, "gfbastion"), true);
         s.ev.piglinCanDance = true;
     }},
    {102,
     [](EventScene& s) {
         if (Character* dad = s.c.dad.get()) {
             dad->specialAnim = 1;
             dad->playAnim("oink");
         }
     }},
    {104, [](EventScene& s) { s.ev.dadcanDance = true; }},
    {107, chat},
    {232,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOffHUD();
         flash(s, 1.0, VxEase::quadOut);
         tweenTo(s.need(st.scenery().piglingbg, "piglingbg"), "alpha", 0.4, 2.0, VxEase::quadOut);
         // Beat 231 was the last of the first tilt range. The tilts leave cameras turned and
         // shifted, so angles and offsets are put back to 0 by hand for the still, cinematic
         // stretch.
         if (st.camHUD()) st.camHUD()->angle = 0;
         if (VxG::get_camera()) VxG::get_camera()->angle = 0;
         st.defaultCamAngle = 0;
         if (st.camHUD()) st.camHUD()->x = 0;
         if (st.camHudStatic()) st.camHudStatic()->x = 0;
         if (VxG::get_camera()) VxG::get_camera()->x = 0;
         barsIn(s, 1.0, VxEase::quadOut, VxEase::quartOut);
         cinematicStrums(s, s.c.judge.strumLineCinematicOffset, 1.0);
     }},
    {234, chat},
    {240, chat},
    {266, chat},
    {280, chat},
    {286, chat},
    {292, chat},
    {296,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         s.events.turnOnHUD();
         flash(s, 1.0, VxEase::quadOut);
         // Set in one go as the flash starts, where beat 232 had eased it down to 0.4.
         if (vexel::VxSprite* p = s.need(st.scenery().piglingbg, "piglingbg")) p->set_alpha(1);
         tweenTo(s.need(st.scenery().blackLow, "blackLow"), "alpha", 0, 1.0, VxEase::quadOut);
         tweenTo(s.need(st.scenery().blackTop, "blackTop"), "alpha", 0, 1.0, VxEase::quadOut);
         cinematicStrums(s, -s.c.judge.strumLineCinematicOffset, 1.0);
     }},
    {302, chat},
    {308, chat},
    {360,
     [](EventScene& s) {
         PlayStage& st = s.c.stage;
         // The dance flags drop before "kill" and "death" start, so that a later dance does not
         // replace them. piglinCanDance stays set, so the idle goes on playing on the hidden
         // piglingbg.
         s.ev.dadcanDance = false;
         s.ev.bfcanDance = false;
         show(s.need(st.scenery().piglingbg, "piglingbg"), false);
         show(s.need(st.scenery().gfbastion, "gfbastion"), false);
         show(s.need(st.scenery().batolomewbastion, "batolomewbastion"), false);
         blocks::play(s.c.dad.get(), "kill", true);
         blocks::play(s.c.boyfriend.get(), "death", true);
         tweenTo(st.camHUD(), "alpha", 0, 1.0, VxEase::quadOut, 0.1);
     }},
    {363, chat},
    {364, chat},
};
static_assert(sortedRows(ROWS));

// The gap from 232 to 295 is the cinematic stretch; a tilt there would undo the cameras' reset at
// beat 232. Move these bounds together with the rows at 72, 232 and 296.
constexpr EventRange TILTS[] = {{72, 231}, {296, 363}};
static_assert(sortedRanges(TILTS));

}  // namespace

void blocks::bastionBeat(EventScene& s) {
    // The rows run before the tilt and the idle, so what a row changes already counts on its own
    // beat: at 72 piglinCanDance is set and, 72 being even, the idle starts at once.
    runRows(ROWS, s.beat, s);
    if (inRanges(TILTS, s.beat)) {
        BeatTilt t;
        t.gameZoom = 0.06;
        t.hudZoom = 0.04;
        t.hudAngle = 3;
        t.gameAngle = 3;
        t.staticX = 8;
        t.staticSeconds = 0.2;
        t.hudAngleSeconds = 0.3;
        t.scrollSeconds = 0.2;
        beatTilt(s, t);
    }
    if (s.ev.piglinCanDance && s.beat % 2 == 0) play(s.c.stage.scenery().piglingbg.get(), "idle", true);
}

}  // namespace game
